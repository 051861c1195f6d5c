#pragma once

#include "framework/message_map.h"

class CWnd;

// The part of the application object that windows and message boxes ask for: its main window and
// its name. It sits below the application object, whose help command shows a message box.
class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName = nullptr; // Shift_JIS
};

CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
