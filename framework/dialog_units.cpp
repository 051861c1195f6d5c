#include "framework/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>

#include "framework/dialog_template.h"
#include "framework/text_codec.h"

namespace {

// Japanese proportional Gothic faces that Debian and Ubuntu desktops install, closest to the
// Windows face's widths first: IPA's is drawn to its metrics, VL's and Noto's run wider.
const char* const kStandInFaces[] = {"IPAPGothic", "VL PGothic", "Noto Sans CJK JP"};
// A kana averages 1.45 to 1.55 horizontal base units in IPAPGothic, which keeps the template
// face's metrics, and 1.6 to 1.7 in faces with full-width kana: a base unit of at least a kana
// over 1.65 leaves the former as they are and gives the latter the room that their texts need.
constexpr double kKanaPerBaseUnit = 1.65;

// In UTF-8, as the face names of Qt's font database are.
const char* const kSystemFace = reinterpret_cast<const char*>(u8"ＭＳ Ｐゴシック");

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

// The family that fontconfig gives Japanese sans-serif text, for a desktop with none of the
// usual faces.
QString JapaneseSansFamily() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8* name = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

const QString& StandInFamily() {
    static const QString family = [] {
        for (const char* face : kStandInFaces) {
            if (FamilyInstalled(QString::fromLatin1(face)))
                return QString::fromLatin1(face);
        }
        return JapaneseSansFamily();
    }();
    return family;
}

QFont DialogFont(const QString& face, int pointSize) {
    // One installed family, named alone: Qt resolves a missing family as an alias and gathers
    // fallbacks for a second one before the first text, which costs the first dialog
    // milliseconds. Worse, a family Qt cannot find leaves the Latin letters to the desktop's
    // Latin face and the kana to a Japanese one, so the base units measure one face while the
    // other, taller one is drawn and loses its descenders.
    QFont font;
    font.setFamilies({!face.isEmpty() && FamilyInstalled(face) ? face : StandInFamily()});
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
    // The templates were drawn for proportional kana; a face whose kana are full width would
    // overrun their texts under the Latin average alone.
    const QString kana =
        QStringLiteral(u"あいうえおかきくけこさしすせそたちつてとアイウエオカキクケコ");
    const double kanaWidth = metrics.horizontalAdvance(kana) / static_cast<double>(kana.size());
    const int x =
        std::max((extent / 26 + 1) / 2, static_cast<int>(std::ceil(kanaWidth / kKanaPerBaseUnit)));
    // Japanese faces often draw their kanji above the ascent they declare and their descenders
    // below its descent, which the platform's font height never lets happen.
    const QRect ink =
        metrics.boundingRect(QStringLiteral(u"集計期間無断転載禁止ﾊﾞｰｼﾞｮﾝ情報(Cgjpqy)"));
    const int above = std::max(metrics.ascent(), -ink.top());
    const int below = std::max(
        {metrics.descent(), ink.bottom() + 1, metrics.underlinePos() + metrics.lineWidth() + 1});
    return BaseUnits{x, std::max(metrics.height(), above + below), above - metrics.ascent()};
}

QRect MapDialogRect(const BaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4),
                 MulDiv(cy, units.y, 8));
}
