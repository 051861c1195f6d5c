#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

// One conversion descriptor, reused for every piece of a text.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Appends the converted text to *out; false (with *out unspecified) on any character that
    // has no counterpart.
    bool Append(std::string_view in, std::string* out) {
        if (!IsOpen())
            return false;
        const size_t start = out->size();
        out->resize(start + in.size() * 3 + 4);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out->data() + start;
        size_t dstLeft = out->size() - start;
        const bool ok = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) &&
                        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
        out->resize(out->size() - dstLeft);
        if (!ok)
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return ok;
    }

private:
    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

// Single bytes of code page 932 that iconv's table leaves out, with the UTF-8 of the code points
// that the code page's own table gives them.
struct ExtraByte {
    char byte;
    std::string_view utf8;
};
constexpr ExtraByte kExtraBytes[] = {
    {'\x80', "\xC2\x80"},     // U+0080
    {'\xA0', "\xEF\xA3\xB0"}, // U+F8F0
    {'\xFD', "\xEF\xA3\xB1"}, // U+F8F1
    {'\xFE', "\xEF\xA3\xB2"}, // U+F8F2
    {'\xFF', "\xEF\xA3\xB3"}, // U+F8F3
};

const ExtraByte* ExtraByteOf(char byte) {
    for (const ExtraByte& extra : kExtraBytes) {
        if (extra.byte == byte)
            return &extra;
    }
    return nullptr;
}

const ExtraByte* ExtraByteAt(std::string_view utf8, size_t i) {
    for (const ExtraByte& extra : kExtraBytes) {
        if (utf8.substr(i).starts_with(extra.utf8))
            return &extra;
    }
    return nullptr;
}

// Code page 932 to UTF-8 through iconv, and the extra bytes around it; a second byte of a
// double-byte character is never taken for one.
bool AppendSjisAsUtf8(Converter& toUtf8, std::string_view sjis, std::string* out) {
    size_t start = 0;
    for (size_t i = 0; i < sjis.size();
         i += IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1) {
        const ExtraByte* extra = ExtraByteOf(sjis[i]);
        if (!extra)
            continue;
        if (!toUtf8.Append(sjis.substr(start, i - start), out))
            return false;
        out->append(extra->utf8);
        start = i + 1;
    }
    return toUtf8.Append(sjis.substr(start), out);
}

bool AppendUtf8AsSjis(Converter& toSjis, std::string_view utf8, std::string* out) {
    size_t start = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const ExtraByte* extra = ExtraByteAt(utf8, i);
        if (!extra)
            continue;
        if (!toSjis.Append(utf8.substr(start, i - start), out))
            return false;
        out->push_back(extra->byte);
        start = i + extra->utf8.size();
        i = start - 1;
    }
    return toSjis.Append(utf8.substr(start), out);
}

// The user-defined area: lead bytes F0 to F9, each with 188 trail bytes, 1880 characters.
constexpr unsigned kAreaSize = 1880;
constexpr unsigned kTrailCount = 188;
constexpr char32_t kAreaFirstPrivateUse = 0xE000;
constexpr char32_t kAreaLastPrivateUse = kAreaFirstPrivateUse + kAreaSize - 1;

bool IsAreaLead(unsigned char c) {
    return c >= 0xF0 && c <= 0xF9;
}

bool IsTrail(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// The index in the user-defined area of the character at i, or -1 when none starts there.
int AreaIndex(std::string_view sjis, size_t i) {
    if (i + 1 >= sjis.size())
        return -1;
    const auto lead = static_cast<unsigned char>(sjis[i]);
    const auto trail = static_cast<unsigned char>(sjis[i + 1]);
    if (!IsAreaLead(lead) || !IsTrail(trail))
        return -1;
    const unsigned t = trail < 0x80 ? trail - 0x40u : trail - 0x80u + 63u;
    return static_cast<int>((lead - 0xF0u) * kTrailCount + t);
}

void AppendAreaChar(unsigned index, std::string* out) {
    const unsigned t = index % kTrailCount;
    out->push_back(static_cast<char>(0xF0 + index / kTrailCount));
    out->push_back(static_cast<char>(t < 63 ? 0x40 + t : 0x80 + t - 63));
}

void AppendUtf8(char32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code point whose UTF-8 form starts at *i, advancing *i past it; false on anything that is
// not the shortest form of a scalar value.
bool NextCodePoint(std::string_view utf8, size_t* i, char32_t* cp) {
    const auto c = static_cast<unsigned char>(utf8[*i]);
    size_t n;
    char32_t value;
    if (c < 0x80) {
        n = 1;
        value = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        value = c & 0x07;
    } else {
        return false;
    }
    if (*i + n > utf8.size())
        return false;
    for (size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(utf8[*i + k]);
        if ((next & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kShortest[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *i += n;
    *cp = value;
    return true;
}

// Both directions of code page 932 for one text at a time, with the test that decides which
// characters travel as code points.
class ExactCodec {
public:
    // The code page 932 bytes of the character when they read back as that character, else
    // empty: it then travels as a code point.
    std::string PlainBytes(char32_t cp) {
        if (cp >= kAreaFirstPrivateUse && cp <= kAreaLastPrivateUse)
            return {};
        std::string utf8, sjis, back;
        AppendUtf8(cp, &utf8);
        if (!AppendUtf8AsSjis(m_toSjis, utf8, &sjis) || !AppendSjisAsUtf8(m_toUtf8, sjis, &back) ||
            back != utf8)
            return {};
        return sjis;
    }
    bool AppendUtf8From(std::string_view sjis, std::string* out) {
        return AppendSjisAsUtf8(m_toUtf8, sjis, out);
    }

private:
    Converter m_toSjis{"CP932", "UTF-8"};
    Converter m_toUtf8{"UTF-8", "CP932"};
};

// True when no character of the text lies in the user-defined area.
bool HasNoAreaChar(std::string_view sjis) {
    for (size_t i = 0; i < sjis.size(); i += SjisCharLength(sjis, i)) {
        if (AreaIndex(sjis, i) >= 0)
            return false;
    }
    return true;
}

} // namespace

bool SjisToUtf8(std::string_view sjis, std::string* out) {
    Converter toUtf8("UTF-8", "CP932");
    out->clear();
    return AppendSjisAsUtf8(toUtf8, sjis, out);
}

bool Utf8ToSjis(std::string_view utf8, std::string* out) {
    Converter toSjis("CP932", "UTF-8");
    out->clear();
    return AppendUtf8AsSjis(toSjis, utf8, out);
}

bool Utf8ToSjisExact(std::string_view utf8, std::string* out) {
    // Most texts convert whole and read back unchanged.
    std::string back;
    if (Utf8ToSjis(utf8, out) && HasNoAreaChar(*out) && SjisToUtf8(*out, &back) && back == utf8)
        return true;
    ExactCodec codec;
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        if (!NextCodePoint(utf8, &i, &cp))
            return false;
        const std::string plain = codec.PlainBytes(cp);
        if (!plain.empty()) {
            out->append(plain);
        } else {
            AppendAreaChar(static_cast<unsigned>(cp / kAreaSize), out);
            AppendAreaChar(static_cast<unsigned>(cp % kAreaSize), out);
        }
    }
    return true;
}

bool SjisExactToUtf8(std::string_view sjis, std::string* out) {
    if (HasNoAreaChar(sjis))
        return SjisToUtf8(sjis, out);
    ExactCodec codec;
    out->clear();
    size_t plainStart = 0;
    for (size_t i = 0; i < sjis.size();) {
        const int high = AreaIndex(sjis, i);
        if (high < 0) {
            i += SjisCharLength(sjis, i);
            continue;
        }
        if (!codec.AppendUtf8From(sjis.substr(plainStart, i - plainStart), out))
            return false;
        const int low = AreaIndex(sjis, i + 2);
        if (low < 0)
            return false;
        const char32_t cp = static_cast<char32_t>(high) * kAreaSize + static_cast<char32_t>(low);
        // Only the one way of writing each text is read, so that no text names what another,
        // different text names, and none hides a "/" or a "\".
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || !codec.PlainBytes(cp).empty())
            return false;
        AppendUtf8(cp, out);
        i += 4;
        plainStart = i;
    }
    return codec.AppendUtf8From(sjis.substr(plainStart), out);
}

size_t SjisCharLength(std::string_view sjis, size_t i) {
    if (i + 1 >= sjis.size() || !IsSjisLeadByte(static_cast<unsigned char>(sjis[i])))
        return 1;
    return AreaIndex(sjis, i) >= 0 && AreaIndex(sjis, i + 2) >= 0 ? 4 : 2;
}

size_t SjisFindLastOf(std::string_view sjis, std::string_view bytes, size_t from) {
    size_t found = std::string_view::npos;
    for (size_t i = from; i < sjis.size();) {
        const size_t n = SjisCharLength(sjis, i);
        if (n == 1 && bytes.find(sjis[i]) != std::string_view::npos)
            found = i;
        i += n;
    }
    return found;
}

size_t SjisFind(std::string_view sjis, char byte, size_t from) {
    for (size_t i = from; i < sjis.size(); i += SjisCharLength(sjis, i)) {
        if (SjisCharLength(sjis, i) == 1 && sjis[i] == byte)
            return i;
    }
    return std::string_view::npos;
}
