#pragma once

#include "framework/win_types.h"

class CWnd;

// The icon resource with this number, loaded once and shared; nullptr when there is none.
HICON LoadIcon(UINT id);
// Draws the icon at its standard size (SM_CXICON x SM_CYICON) with its top-left corner at x, y.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
int GetSystemMetrics(int index);

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    RECT rcPaint;
};

// Painting of a window from its paint handler: valid only while that handler runs.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_ps.hdc; }
    operator HDC() const { return m_ps.hdc; }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_ps.hdc, x, y, icon); }

    PAINTSTRUCT m_ps;

private:
    CWnd* m_wnd;
};
