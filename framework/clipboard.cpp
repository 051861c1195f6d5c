/*
 * Converts Shift_JIS text for Qt's clipboard; without a clipboard the call does nothing.
 */
#include "framework/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "framework/text_codec.h"

void SetClipboardText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(text));
}
