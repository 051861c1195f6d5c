#pragma once

#include "framework/cmenu.h"

// The platform's standard window menu: restore, move, size, minimise, maximise, close.
void AppendStandardSystemMenu(CMenu* menu);
// Grays what the window's styles and state rule out, as the platform does before it opens.
void UpdateSystemMenuStates(CMenu* menu, DWORD style, bool minimized);
