/*
 * Ties BeginPaint and EndPaint to one object's lifetime, sharing m_ps.
 */
#include "framework/paint_dc.h"

#include "framework/cwnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd) {
    m_wnd->BeginPaint(&m_ps);
}

CPaintDC::~CPaintDC() {
    m_wnd->EndPaint(&m_ps);
}
