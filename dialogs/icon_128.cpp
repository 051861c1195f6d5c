/*
 * Draws the application's icon in two sizes from text and packs it on first request. Pack turns
 * the rows of characters into 4-bit colour indexes and a 1-bit transparency mask, View wraps these
 * with the palette, and IconById keeps the results for the rest of the run.
 */
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"

namespace {

// A handset resting on a modem, with a clock: the connection time it adds up. One character a
// pixel, a hexadecimal palette index; "." is transparent.
constexpr std::string_view kLarge[32] = {
    "................................", ".....................00000......",
    "...................00FF8FF00....", ".................00FFFFFFFFF00..",
    ".................0FFFFF4FFFFF0..", "................0FFFFFF4FFFFFF0.",
    "................0FFFFFF4FFFFFF0.", "...............0FFFFFFF4FFFFFFF0",
    "...............0FFFFFFF4FFFFFFF0", "...............08FFFFFF94444FF80",
    ".....00000000..0FFFFFFFFFFFFFFF0", "...0088888888000FFFFFFFFFFFFFFF0",
    "..000000000000000FFFFFFFFFFFFF0.", "..000000000000000FFFFFFFFFFFFF0.",
    "..0000......0000.0FFFFFFFFFFF0..", ".00000......0000000FFFFFFFFF00..",
    ".888880....088888..00FF8FF00....", "0000000....0000000...00000......",
    "0000000....0000000..............", ".00000000000000000000000000000..",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFF0..", ".0F777777777777777777777777780..",
    ".0F777777777777777777777777780..", ".0F777777777777777777777777780..",
    ".0F788AA8AA8AA8998880000008780..", ".0F788888888888888888888888780..",
    ".0F777777777777777777777777780..", ".0F888888888888888888888888880..",
    ".00000000000000000000000000000..", "...888888888888888888888888888..",
    "................................", "................................",
};

constexpr std::string_view kSmall[16] = {
    ".........00000..", "........00F4F00.", ".......00FF4FF00", ".......0FFF4FFF0",
    ".......0FFFF44F0", "..000000FFFFFFF0", ".00000000FFFFF00", "000...0000FFF00.",
    "000...00000000..", "000...000.......", "000000000000000.", "0FFFFFFFFFFFFF0.",
    "077A7A797777770.", "088888888888880.", "000000000000000.", ".88888888888888.",
};

// The platform's standard 16 colours.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Two pixels a byte and eight mask bits a byte, row after row without padding.
struct PackedImage {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> mask;
};

// Needs size rows of size characters each, drawn with ".", 0-9 and capital A-F only. A size of 32
// gives 512 bytes of pixels and 128 of mask; 16 gives 128 and 32.
PackedImage Pack(const std::string_view* rows, int size) {
    PackedImage image;
    image.pixels.assign(size * size / 2, 0);
    image.mask.assign(size * size / 8, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const char c = rows[y][x];
            const int at = y * size + x;
            if (c == '.') {
                // The leftmost pixel is the highest bit. A set bit means transparent, and the
                // pixel's colour index stays 0.
                image.mask[at / 8] |= 0x80 >> (at % 8);
                continue;
            }
            // Digits sort before letters in ASCII, so "8" gives 8 and "F" gives 15.
            const int index = c <= '9' ? c - '0' : c - 'A' + 10;
            // The even pixel takes the high half of the byte. In kLarge, row 2, column 21 is
            // number 85, so its 15 goes into the low half of byte 42.
            image.pixels[at / 2] |= at % 2 ? index : index << 4;
        }
    }
    return image;
}

// Passes raw pointers into the vectors, so packed must outlive their use and must not be resized.
IconImage View(const PackedImage& packed, int size) {
    return IconImage{size, kPalette, packed.pixels.data(), packed.mask.data()};
}

} // namespace

const IconResource* IconById(UINT id) {
    if (id != IDR_MAINFRAME)
        return nullptr;
    // Static because the views point into these two; they must be built before icon.
    static const PackedImage large = Pack(kLarge, 32);
    static const PackedImage small = Pack(kSmall, 16);
    static const IconResource icon{View(large, 32), View(small, 16)};
    return &icon;
}
