#include "framework/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <cmath>

#include "framework/dialog_template.h"
#include "framework/text_codec.h"

namespace {

const char kSubstituteFace[] = "IPAPGothic";

// Rounds half away from zero, as the platform's scaling does.
int MulDiv(int number, int numerator, int denominator) {
    return static_cast<int>(
        std::lround(static_cast<double>(number) * numerator / static_cast<double>(denominator)));
}

} // namespace

QFont TemplateFont(const DialogTemplate& tmpl) {
    // The stand-in follows the template's face in the family list, so the font matcher takes it
    // only where the face is missing, without enumerating every installed family at start-up.
    QStringList families;
    const QString face = ToQString(tmpl.faceName != nullptr ? tmpl.faceName : "");
    if (!face.isEmpty())
        families << face;
    families << QString::fromLatin1(kSubstituteFace);
    QFont font;
    font.setFamilies(families);
    font.setPointSize(tmpl.pointSize > 0 ? tmpl.pointSize : 9);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

BaseUnits ComputeBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int extent = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnits{(extent / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const BaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4),
                 MulDiv(cy, units.y, 8));
}
