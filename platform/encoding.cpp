#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace {

bool Convert(const char* to, const char* from, std::string_view in, std::string* out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out->assign(in.size() * 3 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out->data();
    size_t dstLeft = out->size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    out->resize(out->size() - dstLeft);
    return ok;
}

} // namespace

bool SjisToUtf8(std::string_view sjis, std::string* out) {
    return Convert("UTF-8", "CP932", sjis, out);
}

bool Utf8ToSjis(std::string_view utf8, std::string* out) {
    return Convert("CP932", "UTF-8", utf8, out);
}
