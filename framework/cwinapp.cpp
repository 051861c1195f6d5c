#include "framework/cwinapp.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <fontconfig/fontconfig.h>
#include <thread>

#include "framework/dialog_units.h"
#include "framework/message_box.h"
#include "platform/module_file_name.h"
#include "platform/path_split.h"
#include "platform/sjis_text.h"

namespace {

CWinApp* g_app = nullptr;

// Without a bus address libdbus forks to try starting a bus. AddressSanitizer's allocator is not
// safe across a fork while another thread allocates: the child can hang before it execs.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIALTALLY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(DIALTALLY_ASAN)
constexpr bool kForkSafeAllocator = false;
#else
constexpr bool kForkSafeAllocator = true;
#endif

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
    m_pszAppName = m_appName.c_str();
    m_pszHelpFilePath = m_helpFilePath.c_str();
    g_app = this;
}

CWinApp::~CWinApp() {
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

CWnd* AfxGetMainWnd() {
    return g_app != nullptr ? g_app->m_pMainWnd : nullptr;
}

const char* AfxGetAppName() {
    return g_app != nullptr ? g_app->m_pszAppName : nullptr;
}

void AfxWinInit() {
    // The system speaks Japanese whatever the desktop's language, Qt's own dialogs included.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    QApplication::setFont(SystemFont());
}

int AfxWinMain(int argc, char** argv) {
    // The first dialog needs its font's metrics before it can be laid out, and reading the font
    // configuration takes about as long as connecting to the display: do both at once.
    std::thread fontConfiguration([] { FcInit(); });
    QApplication application(argc, argv);
    fontConfiguration.join();
    // Qt fills its font database on a thread of its own, overlapping the first dialog's
    // preparation; the first text waits, under Qt's lock, only for what is left. Meanwhile Qt's
    // accessibility bridge, which it would set up at the first control text and which waits for
    // the session bus (or for a failed attempt to start one), is set up now. Where a fork is not
    // safe beside the font thread, a bus-less attempt stays with the first control text, which
    // comes once the database is filled. The thread is joined before the application object goes.
    std::jthread fontDatabase([] { QFontDatabase::families(); });
    if (kForkSafeAllocator || qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        QAccessible::isActive();
    AfxWinInit();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    if (app->InitInstance() == FALSE)
        return app->ExitInstance();
    application.exec();
    return app->ExitInstance();
}
