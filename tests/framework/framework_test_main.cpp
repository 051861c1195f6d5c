/*
 * Runs the tests inside one QApplication, with a global CWinApp object in place before main
 * starts. A listener checks after each test that no top-level window is still visible.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "framework/cwinapp.h"

namespace {

class CTestApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CTestApp theApp;

// After every test no window may be left open.
class NoWindowLeft : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        // Handles events still queued, so that a window about to close is not reported.
        QApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << "left open: " << widget->metaObject()->className();
    }
};

} // namespace

int main(int argc, char** argv) {
    // QApplication reads this variable when it is constructed, so it must be set before; a value
    // given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // The listener list takes ownership of the object.
    testing::UnitTest::GetInstance()->listeners().Append(new NoWindowLeft);
    return RUN_ALL_TESTS();
}
