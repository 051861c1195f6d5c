/*
 * Decodes icon images for Qt and gives out icons as handles that can be painted on a device
 * context. LoadIcon returns the address of a cached IconHandle as the HICON, IconFromHandle casts
 * it back, and DrawIcon paints the icon found there. IconImageToQImage works on a single image and
 * needs no handle.
 */
#include "framework/gdi.h"

#include <QImage>
#include <QPainter>
#include <map>
#include <memory>

#include "framework/device_context.h"
#include "framework/icon_handle.h"
#include "framework/icon_pictures.h"
#include "framework/resources.h"

namespace {

constexpr int kIconSize = 32;

} // namespace

QImage IconImageToQImage(const IconImage& image) {
    QImage out(image.size, image.size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (image.pixels == nullptr || image.size <= 0)
        return out;
    for (int y = 0; y < image.size; ++y) {
        for (int x = 0; x < image.size; ++x) {
            // Rows follow each other without padding, and the high half of a byte is the left
            // pixel. In a 32 pixel image, x 5 and y 1 give n = 37: the low half of byte 18, and
            // mask bit 0x04 of byte 4.
            const int n = y * image.size + x;
            const bool transparent =
                image.mask != nullptr && (image.mask[n / 8] & (0x80 >> (n % 8))) != 0;
            if (transparent)
                continue;
            const std::uint8_t pair = image.pixels[n / 2];
            const int index = n % 2 == 0 ? pair >> 4 : pair & 0x0F;
            out.setPixel(x, y,
                         0xFF000000u | (image.palette[static_cast<size_t>(index)] & 0xFFFFFFu));
        }
    }
    return out;
}

const IconHandle* IconFromHandle(HICON icon) {
    return reinterpret_cast<const IconHandle*>(icon);
}

HICON LoadIcon(UINT id) {
    // The map owns the handles, so callers must not free them, and an id keeps its pointer.
    static std::map<UINT, std::unique_ptr<IconHandle>> loaded;
    auto found = loaded.find(id);
    if (found == loaded.end()) {
        const IconResource* resource = FindIconResource(id);
        if (resource == nullptr)
            return nullptr;
        auto handle = std::make_unique<IconHandle>();
        handle->icon = ResourceIcon(*resource);
        found = loaded.emplace(id, std::move(handle)).first;
    }
    return reinterpret_cast<HICON>(found->second.get());
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    QPainter* painter = PainterFromHdc(dc);
    const IconHandle* handle = IconFromHandle(icon);
    if (painter == nullptr || handle == nullptr)
        return FALSE;
    handle->icon.paint(painter, QRect(x, y, kIconSize, kIconSize));
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return kIconSize;
    default:
        return 0;
    }
}
