/*
 * Converts between Shift_JIS and Qt strings by way of UTF-8, trying the whole text first and
 * single characters only when that fails.
 */
#include "framework/text_codec.h"

#include "platform/encoding.h"

namespace {

QString FromUtf8(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

QString ToQString(const std::string& sjis) {
    std::string utf8;
    if (SjisExactToUtf8(sjis, &utf8))
        return FromUtf8(utf8);
    QString text;
    for (size_t i = 0; i < sjis.size();) {
        const size_t n = SjisCharLength(sjis, i);
        // Only the character that does not convert is replaced; the text around it survives.
        if (SjisExactToUtf8(std::string_view(sjis).substr(i, n), &utf8))
            text += FromUtf8(utf8);
        else
            text += QChar(0xFFFD);
        i += n;
    }
    return text;
}

std::string FromQString(const QString& text) {
    // toUtf8 writes a lone surrogate as U+FFFD, so the text is always UTF-8.
    const QByteArray utf8 = text.toUtf8();
    std::string sjis;
    Utf8ToSjisExact(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &sjis);
    return sjis;
}

int SjisOffsetToPosition(const std::string& sjis, int byteOffset) {
    if (byteOffset < 0)
        return -1;
    size_t end = 0;
    // An offset inside a two-byte character counts as its end: if such a character comes first,
    // offset 1 moves to byte 2 and gives position 1.
    while (end < sjis.size() && end < static_cast<size_t>(byteOffset))
        end += SjisCharLength(sjis, end);
    return static_cast<int>(ToQString(sjis.substr(0, end)).size());
}
