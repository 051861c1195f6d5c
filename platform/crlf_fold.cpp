#include "platform/crlf_fold.h"

#include <cstring>

std::string_view CrLfFold::Part(char* data, size_t size) {
    if (size == 0)
        return {};
    char* begin = data;
    if (m_heldCr && data[0] != '\n')
        *--begin = '\r';
    m_heldCr = data[size - 1] == '\r';
    const char* const end = data + size - (m_heldCr ? 1 : 0);
    // Runs up to each CR that an LF follows move down over the CRs dropped before them.
    char* out = data;
    for (const char* in = data; in < end;) {
        const char* cr = static_cast<const char*>(std::memchr(in, '\r', size_t(end - in)));
        const char* const runEnd = cr ? cr : end;
        if (out != in)
            std::memmove(out, in, size_t(runEnd - in));
        out += runEnd - in;
        in = runEnd;
        if (!cr)
            break;
        if (cr + 1 < end && cr[1] == '\n') {
            ++in; // the CR of a CR LF
        } else {
            *out++ = '\r';
            ++in;
        }
    }
    return std::string_view(begin, size_t(out - begin));
}

std::string_view CrLfFold::End() {
    const bool held = m_heldCr;
    m_heldCr = false;
    return held ? std::string_view("\r", 1) : std::string_view();
}
