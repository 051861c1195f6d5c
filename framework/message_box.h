#pragma once

#include <string>

#include "framework/win_types.h"

// A modal box over the active dialog with the buttons and the icon that type names (MB_OK, or
// MB_RETRYCANCEL) and the application name as its caption. Returns the button pressed: IDOK, or
// IDRETRY or IDCANCEL (also for Escape and the close box).
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// The same with an explicit caption (nullptr: the application name).
int AfxShowMessageBox(const std::string& text, const char* caption, UINT type);
