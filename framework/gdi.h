#pragma once

#include "framework/win_types.h"

// The icon resource with this number, loaded once and shared; nullptr when there is none.
HICON LoadIcon(UINT id);
// Draws the icon at its standard size (SM_CXICON x SM_CYICON) with its top-left corner at x, y.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
int GetSystemMetrics(int index);

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    RECT rcPaint;
};
