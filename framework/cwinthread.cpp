/*
 * Remembers the thread object constructed last, through which windows reach the main window and
 * application name; without one both are null.
 */
#include "framework/cwinthread.h"

namespace {

CWinThread* g_thread = nullptr;

} // namespace

CWinThread::CWinThread() {
    g_thread = this;
}

CWinThread::~CWinThread() {
    if (g_thread == this)
        g_thread = nullptr;
}

CWnd* AfxGetMainWnd() {
    return g_thread != nullptr ? g_thread->m_pMainWnd : nullptr;
}

const char* AfxGetAppName() {
    return g_thread != nullptr ? g_thread->m_pszAppName : nullptr;
}
