#pragma once

#include <QFont>
#include <QRect>

struct DialogTemplate;

// Horizontal and vertical base units of a dialog font: a dialog unit is a quarter of the average
// character width across and an eighth of the character height down. The height holds every
// glyph of a Japanese text and a mnemonic underline, as the platform's font height does; where
// glyphs rise above the face's ascent, a static draws its text `textTop` pixels lower.
struct BaseUnits {
    int x = 0;
    int y = 0;
    int textTop = 0;
};

// The template's face and point size; a Linux desktop rarely has the Windows face, so its usual
// stand-in takes its place.
QFont TemplateFont(const DialogTemplate& tmpl);
// The system font for message boxes and Qt's own dialogs: 10-point ＭＳ Ｐゴシック, the main
// dialog's font, so that one font engine serves them both.
QFont SystemFont();
BaseUnits ComputeBaseUnits(const QFont& font);
QRect MapDialogRect(const BaseUnits& units, int x, int y, int cx, int cy);
