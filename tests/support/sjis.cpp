/*
 * Converts UTF-8 text to CP932 with iconv, opening a converter for each call.
 */
#include "support/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string Sjis(const char* utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP932");
        std::abort();
    }
    // CP932 needs at most two bytes a character, so this is always enough.
    std::string out(std::strlen(utf8) * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8);
    size_t inLeft = std::strlen(utf8);
    char* dst = out.data();
    size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
        std::fprintf(stderr, "not convertible to CP932: %s\n", utf8);
        std::abort();
    }
    iconv_close(cd);
    // Cuts the unused tail: "abc" gets 7 bytes, 4 stay unused and 3 remain.
    out.resize(out.size() - outLeft);
    return out;
}

std::string Sjis(const char8_t* utf8) {
    return Sjis(reinterpret_cast<const char*>(utf8));
}
