#include "app/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/encoding.h"

namespace {

// The C and POSIX locales (cron's) name ASCII, which holds none of the program's texts; a
// terminal or a mail that shows them reads UTF-8.
bool IsUtf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0 ||
           std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

// iconv between UTF-8 and the locale's character set; `lossy` writes "?" for what the target
// lacks, else such a text fails.
bool Recode(std::string_view text, const char* to, const char* from, bool lossy, std::string* out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out->clear();
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    bool ok = true;
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out->append(buffer, static_cast<size_t>(o - buffer));
        if (r != static_cast<size_t>(-1))
            continue;
        // A full buffer is no error: its bytes are already in out, and iconv has moved in and
        // inLeft on.
        if (errno == E2BIG)
            continue;
        // What remains is input that is invalid, cut short or lacking in the target.
        if (!lossy || inLeft == 0) {
            ok = false;
            break;
        }
        // Skips one UTF-8 character of the input.
        size_t skip = 1;
        // Continuation bytes 10xxxxxx go with their lead byte, so a three-byte character gives one
        // "?", not three.
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
            ++skip;
        in += skip;
        inLeft -= skip;
        out->push_back('?');
    }
    iconv_close(cd);
    return ok;
}

} // namespace

void UseTerminalLocale() {
    std::setlocale(LC_ALL, "");
}

bool MessagesAreJapanese() {
    // A locale's name is language[_territory][.codeset][@modifier].
    const char* name = std::setlocale(LC_MESSAGES, nullptr);
    return name != nullptr && std::strncmp(name, "ja", 2) == 0 &&
           std::strchr("_.@", name[2]) != nullptr;
}

std::string ToTerminal(std::string_view sjis) {
    std::string utf8;
    if (!SjisExactToUtf8(sjis, &utf8))
        SjisToUtf8(sjis, &utf8);
    if (IsUtf8Codeset())
        return utf8;
    std::string local;
    Recode(utf8, nl_langinfo(CODESET), "UTF-8", true, &local);
    return local;
}

bool FromTerminal(std::string_view text, std::string* sjis) {
    std::string utf8(text);
    if (!IsUtf8Codeset() && !Recode(text, "UTF-8", nl_langinfo(CODESET), false, &utf8))
        return false;
    return Utf8ToSjisExact(utf8, sjis);
}
