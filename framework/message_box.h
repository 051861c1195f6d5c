#pragma once

#include <string>

#include "framework/win_types.h"

// A modal box over the active dialog with an OK button, the icon that type names and the
// application name as its caption. Returns IDOK.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// The same with an explicit caption (nullptr: the application name).
int AfxShowMessageBox(const std::string& text, const char* caption, UINT type);
