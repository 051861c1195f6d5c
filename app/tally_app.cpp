#include "app/tally_app.h"

#include <QGuiApplication>

#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"

CTallyApp theApp;

CTallyApp::CTallyApp() {
    // Wayland compositors match the window to its desktop entry, and so to its icon, by this name,
    // which would otherwise follow the executable's.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DIALTALLY_DESKTOP_ID));
}

CTallyApp::~CTallyApp() = default;

BEGIN_MESSAGE_MAP(CTallyApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CTallyApp::InitInstance() {
    AfxSetResources(DialogResources());
    Enable3dControlsStatic();

    CMainDlg dlg;
    m_pMainWnd = &dlg;
    if (dlg.DoModal() == IDOK)
        dlg.SaveSettings();

    // The dialog was the whole application: no message loop follows.
    return FALSE;
}
