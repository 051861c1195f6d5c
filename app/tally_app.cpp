#include "app/tally_app.h"

#include "dialogs/main_dlg.h"

CTallyApp theApp;

CTallyApp::CTallyApp() = default;

CTallyApp::~CTallyApp() = default;

BEGIN_MESSAGE_MAP(CTallyApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CTallyApp::InitInstance() {
    Enable3dControlsStatic();

    CMainDlg dlg;
    m_pMainWnd = &dlg;
    if (dlg.DoModal() == IDOK)
        dlg.SaveSettings();

    // The dialog was the whole application: no message loop follows.
    return FALSE;
}
