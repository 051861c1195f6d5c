// Writes the program icon's two images as PNG files for the desktop's icon theme.
#include <QImage>
#include <cstdio>

#include "dialogs/resource.h"
#include "framework/dialog_template.h"

namespace {

// Pixels are numbered through the whole image with no padding between rows. Pixel 5 has its mask
// in byte 0, bit 0x80 >> 5 = 0x04, and its colour in the low half of byte 2; even pixels use the
// high half.
QImage ToImage(const IconImage& icon) {
    QImage image(icon.size, icon.size, QImage::Format_ARGB32);
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            const int at = y * icon.size + x;
            const bool transparent = icon.mask[at / 8] & (0x80 >> (at % 8));
            const int index = at % 2 ? icon.pixels[at / 2] & 0x0F : icon.pixels[at / 2] >> 4;
            image.setPixel(x, y, transparent ? 0 : 0xFF000000u | icon.palette[index]);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <32x32.png> <16x16.png>\n", argv[0]);
        return 2;
    }
    const IconResource* icon = FindIconResource(IDR_MAINFRAME);
    // The first failed save stops the rest, so the small image may be unwritten.
    if (!icon || !ToImage(icon->large).save(argv[1], "PNG") ||
        !ToImage(icon->small).save(argv[2], "PNG"))
        return 1;
    return 0;
}
