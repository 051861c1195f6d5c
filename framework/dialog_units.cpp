#include "framework/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <cmath>
#include <fontconfig/fontconfig.h>

#include "framework/dialog_template.h"
#include "framework/text_codec.h"

namespace {

const char kSubstituteFace[] = "IPAPGothic";
const char kSystemFace[] = // ＭＳ Ｐゴシック, in UTF-8
    "\xef\xbc\xad\xef\xbc\xb3 \xef\xbc\xb0\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf";

// Rounds half away from zero, as the platform's scaling does.
int MulDiv(int number, int numerator, int denominator) {
    return static_cast<int>(
        std::lround(static_cast<double>(number) * numerator / static_cast<double>(denominator)));
}

bool FamilyInstalled(const QString& family) {
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool installed = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return installed;
}

QFont DialogFont(const QString& face, int pointSize) {
    // The face where installed, else its stand-in, named alone: Qt resolves a missing family as
    // an alias and gathers fallbacks for a second one before the first text, which costs the
    // first dialog milliseconds. With neither installed Qt's matcher takes both.
    const QString substitute = QString::fromLatin1(kSubstituteFace);
    QStringList families;
    if (!face.isEmpty() && FamilyInstalled(face))
        families << face;
    else if (FamilyInstalled(substitute))
        families << substitute;
    else
        families << face << substitute;
    families.removeAll(QString());
    QFont font;
    font.setFamilies(families);
    font.setPointSize(pointSize > 0 ? pointSize : 9);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

} // namespace

QFont TemplateFont(const DialogTemplate& tmpl) {
    return DialogFont(ToQString(tmpl.faceName != nullptr ? tmpl.faceName : ""), tmpl.pointSize);
}

QFont SystemFont() {
    return DialogFont(QString::fromUtf8(kSystemFace), 10);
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
