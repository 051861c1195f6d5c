#pragma once

#include <string>

#include "framework/cwinthread.h"
#include "framework/win_types.h"

// The one application object. Declared as a static object; AfxWinMain finds it and runs it.
class CWinApp : public CWinThread {
public:
    // Without a name the application is named after the executable, without directory and
    // extension.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    // FALSE: there is no application to run and the process ends.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Controls are drawn three-dimensionally by the system itself: nothing to do.
    BOOL Enable3dControlsStatic() { return TRUE; }

    // The standard help command: there is no help viewer and no help file, so it says so.
    void OnHelp();

    const char* m_pszHelpFilePath = nullptr; // Shift_JIS: the executable's path with ".HLP"

    DECLARE_MESSAGE_MAP()

private:
    std::string m_appName;
    std::string m_helpFilePath;
};

// The help file of an executable: its path with the file name's extension replaced by ".HLP".
std::string AfxHelpFilePath(const std::string& modulePath);

CWinApp* AfxGetApp();
