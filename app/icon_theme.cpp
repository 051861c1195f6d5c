// Writes the program icon for the desktop's icon theme into the folder named on the command line:
// <size>x<size>/dialtally.png for 16 to 256 pixels and scalable/dialtally.svg. Every file shows
// the icon resource's own pixels, each an exact square, so no size is a blurred enlargement; the
// program draws its icon on screen the same way.
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>

#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "framework/icon_handle.h"
#include "framework/icon_pictures.h"

namespace {

// One rectangle for each run of like pixels in a row, on a grid of the image's own pixels.
QByteArray ToSvg(const QImage& image) {
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                     "viewBox=\"0 0 " +
                     QByteArray::number(image.width()) + " " + QByteArray::number(image.height()) +
                     "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour)
                ++end;
            if (qAlpha(colour) != 0)
                svg += "<rect x=\"" + QByteArray::number(x) + "\" y=\"" + QByteArray::number(y) +
                       "\" width=\"" + QByteArray::number(end - x) + "\" height=\"1\" fill=\"#" +
                       QByteArray::number(colour & 0xFFFFFF, 16).rightJustified(6, '0') + "\"/>\n";
            x = end;
        }
    }
    return svg + "</svg>\n";
}

bool SavePng(const QDir& root, const IconResource& icon, int size) {
    const QString folder = QStringLiteral("%1x%1").arg(size);
    return root.mkpath(folder) &&
           IconPicture(icon, size)
               .save(root.filePath(folder + QStringLiteral("/dialtally.png")), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon theme folder>\n", argv[0]);
        return 2;
    }
    const IconResource* icon = IconById(IDR_MAINFRAME);
    if (!icon)
        return 1;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QImage large = IconImageToQImage(icon->large);
    bool saved = true;
    for (const int size : kIconSizes)
        saved = saved && SavePng(root, *icon, size);
    QFile svg(root.filePath(QStringLiteral("scalable/dialtally.svg")));
    saved = saved && root.mkpath(QStringLiteral("scalable")) && svg.open(QIODevice::WriteOnly) &&
            svg.write(ToSvg(large)) > 0;
    return saved ? 0 : 1;
}
