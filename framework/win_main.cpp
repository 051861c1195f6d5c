#include "framework/win_main.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <fontconfig/fontconfig.h>
#include <thread>

#include "framework/cwinapp.h"
#include "framework/dialog_units.h"
#include "framework/window_states.h"

namespace {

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

void AfxWinInit() {
    // The system speaks Japanese whatever the desktop's language, Qt's own dialogs included.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    QApplication::setFont(SystemFont());
    HoldBackCompositorSizeStates();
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
