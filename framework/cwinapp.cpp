/*
 * Sets up the application object, which registers itself for AfxGetApp and derives its help path,
 * and its name if none is given, from the executable's path.
 */
#include "framework/cwinapp.h"

#include "framework/message_box.h"
#include "platform/module_file_name.h"
#include "platform/path_split.h"
#include "platform/sjis_text.h"

namespace {

CWinApp* g_app = nullptr;

} // namespace

std::string AfxHelpFilePath(const std::string& modulePath) {
    const PathParts parts = SplitPath(modulePath);
    return parts.drive + parts.dir + parts.fname + ".HLP";
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
    const std::string modulePath = GetModuleFileNameA();
    m_appName = appName != nullptr ? appName : AppNameFromModulePath(modulePath);
    m_helpFilePath = AfxHelpFilePath(modulePath);
    // The public pointers look into the member strings, which must therefore stay unchanged while
    // the pointers are in use.
    m_pszAppName = m_appName.c_str();
    m_pszHelpFilePath = m_helpFilePath.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
    // An object that a later one has replaced must not clear the later one's registration.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::OnHelp() {
    AfxMessageBox(SjisText<u8"ヘルプファイル "> + m_helpFilePath +
                      SjisText<u8" が見つかりません。">,
                  MB_ICONEXCLAMATION); // ヘルプファイル <path> が見つかりません。
}

CWinApp* AfxGetApp() {
    return g_app;
}
