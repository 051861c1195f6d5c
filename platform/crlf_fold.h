#pragma once

#include <cstddef>
#include <string_view>

// The C runtime's text-mode reading, each CR LF read as one LF, over bytes that come in parts:
// a CR that ends a part is held until the next part's first byte tells whether an LF follows it.
class CrLfFold {
public:
    // The text of `size` bytes at `data`, made in place. Where the CR held from the last part is a
    // byte of its own, the text begins with it at data[-1], which must be free for it.
    std::string_view Part(char* data, size_t size);

    // At the end of the input: the CR still held, which nothing follows, or nothing.
    std::string_view End();

private:
    bool m_heldCr = false;
};
