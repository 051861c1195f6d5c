#include "framework/text_codec.h"

#include <QList>

#include "platform/encoding.h"

namespace {

size_t CharLength(const std::string& sjis, size_t i) {
    return IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
}

} // namespace

QString ToQString(const std::string& sjis) {
    std::string utf8;
    if (SjisToUtf8(sjis, &utf8))
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString text;
    for (size_t i = 0; i < sjis.size();) {
        const size_t n = CharLength(sjis, i);
        if (SjisToUtf8(std::string_view(sjis).substr(i, n), &utf8))
            text += QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        else
            text += QChar(0xFFFD);
        i += n;
    }
    return text;
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::string sjis;
    if (Utf8ToSjis(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &sjis))
        return sjis;
    sjis.clear();
    const QList<uint> codePoints = text.toUcs4();
    for (uint cp : codePoints) {
        const QByteArray one =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
        std::string part;
        if (Utf8ToSjis(std::string_view(one.constData(), static_cast<size_t>(one.size())), &part))
            sjis += part;
        else
            sjis += '?';
    }
    return sjis;
}

int SjisOffsetToPosition(const std::string& sjis, int byteOffset) {
    if (byteOffset < 0)
        return -1;
    int position = 0;
    for (size_t i = 0; i < sjis.size() && i < static_cast<size_t>(byteOffset);
         i += CharLength(sjis, i))
        ++position;
    return position;
}
