#pragma once

#include <string>

// Puts a Shift_JIS text on the clipboard as plain text, which other programs paste.
void SetClipboardText(const std::string& text);
