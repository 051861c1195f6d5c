#pragma once

#include "framework/gdi.h"

class CWnd;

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
