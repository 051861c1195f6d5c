// The promise seen from the main dialog: whichever file operation of a compaction fails, the box
// tells the truth and the size readout changes only with a compacted log; a settings save at exit
// on a disk that refuses every write ends the program as usual and leaves the old file whole.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compaction_scene.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "settings/settings.h"
#include "settings_scene.h"
#include "support/dialogs/dialog_driver.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

class DialogFaults : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication(DialogResources());
        std::filesystem::create_directories(m_dir.File("dialtally"));
    }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
};

void Click(CWnd& dialog, int id) {
    QTest::mouseClick(Control(dialog, id), Qt::LeftButton);
}

TEST_F(DialogFaults, CompactButtonTellsTheTruthWhicheverOperationFails) {
    const std::string directory = m_dir.File("dialtally");
    const CompactionScene scene(directory, true);
    SaveSettings(AfxGetAppName(), Settings{scene.log(), "", DefaultPeriodRules()});
    const std::string sizeBefore = std::to_string((scene.original().size() + 1023) / 1024) + "KB";
    const std::string sizeAfter = std::to_string((scene.compacted().size() + 1023) / 1024) + "KB";

    std::vector<FaultPlan::Call> counted;
    int measured = 0; // the call that opens the log for the size readout after the swap
    for (int n = 0; n == 0 || n <= static_cast<int>(counted.size()); ++n) {
        SCOPED_TRACE(n == 0 ? "counting" : "EIO at call " + std::to_string(n));
        scene.Reset();
        CMainDlg dlg;
        RunModal(dlg, [&] {
            ASSERT_EQ(TextOf(dlg, IDC_LOGSIZE), sizeBefore);
            SeenBox box;
            bool temporaryUndeletable;
            {
                std::optional<FaultPlan> plan;
                if (n == 0)
                    plan.emplace();
                else
                    plan.emplace(n, false, EIO);
                box = AnswerBox([&] { Click(dlg, IDC_COMPRESS); });
                if (n == 0) {
                    counted = plan->calls();
                    for (size_t i = 0; i < counted.size(); ++i) {
                        // The readout's open of the log is the last one.
                        const std::string& path = counted[i].path;
                        if (counted[i].op == sys::Op::Open && path.size() >= 13 &&
                            path.compare(path.size() - 13, 13, "/Modemlog.txt") == 0)
                            measured = static_cast<int>(i) + 1;
                    }
                }
                temporaryUndeletable = plan->FailedUnlinkOf("/$DIALTLY.TMP");
            }
            EXPECT_EQ(scene.DiskProblems(temporaryUndeletable), "");
            const bool compacted = scene.LogIsCompacted();
            EXPECT_EQ(box.text == Sjis(u8"ログファイルを圧縮しました。"), compacted);
            EXPECT_EQ(box.icon, compacted ? QMessageBox::Information : QMessageBox::Critical);
            // Opening the log to measure it failed; a failed close goes unnoticed.
            const bool sizeUnreadable = n >= measured && counted[n - 1].op != sys::Op::Close;
            EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), !compacted       ? sizeBefore
                                                : sizeUnreadable ? "---"
                                                                 : sizeAfter);
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
    }
    EXPECT_GT(measured, 1);
}

TEST_F(DialogFaults, ExitOnADiskThatRefusesEveryWriteKeepsTheOldSettings) {
    const SettingsScene scene(m_dir.path(), true);
    for (const int error : {ENOSPC, EIO, EACCES}) {
        SCOPED_TRACE(ErrorName(error));
        scene.Reset();
        std::optional<FaultPlan> plan;
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            AnswerModal([&] { Click(main, IDC_OPTION); },
                        [&](QWidget*) {
                            COptionDlg& option = static_cast<CMainDlg&>(main).m_dlgOption;
                            Click(option, IDC_START_NEXT);
                            Click(option, IDOK);
                        });
            // Every file operation fails from here on: only the save at exit is left to run.
            plan.emplace(1, true, error);
            Click(main, IDOK);
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        EXPECT_TRUE(plan && plan->failures() > 0) << "the save was never tried";
        plan.reset();
        EXPECT_EQ(scene.DiskProblems(false), "");
    }
}

// Values the user wrote by hand, which the program would not write so, survive a start and an
// exit through 終了 untouched: the path edit cannot show every byte, and nothing was edited.
TEST_F(DialogFaults, KeysNotEditedAreLeftAsTheyStandInTheFile) {
    struct Case {
        const char* name;
        std::string logFile;
        std::string startMonth;
    };
    const Case kCases[] = {
        {"a byte no Shift_JIS text holds", "/logs/\xFF.txt", "1"},
        {"a lead byte without its second byte", "/logs/a\x82", "1"},
        {"a lead byte before a byte that cannot follow it", "/logs/\x82\x20x.txt", "1"},
        {"a character of the user-defined area", "/logs/\xF0\x40.txt", "1"},
        {"a number written with a leading zero", "/logs/modem.txt", "01"},
    };
    const std::string ini = m_dir.File("dialtally/") + AfxGetAppName() + ".INI";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A std::string first: GCC 12 at -O3 takes "[" + std::string for an overlapping copy.
        const std::string bytes = std::string("[") + AfxGetAppName() + "]\r\nLogFile=" + c.logFile +
                                  "\r\nStartMonth=" + c.startMonth +
                                  "\r\nStartDay=0\r\nStartDaySpecified=\r\nEndMonth=1\r\n"
                                  "EndDay=1\r\nEndDaySpecified=\r\n";
        WriteFileBytes(ini, bytes);
        ASSERT_EQ(LoadSettings(AfxGetAppName()).logFile, c.logFile);
        bool exited = false;
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            Click(main, IDOK);
            exited = true;
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        EXPECT_TRUE(exited);
        EXPECT_TRUE(ReadFileBytes(ini) == bytes) << "the file was rewritten:\n"
                                                 << ReadFileBytes(ini);
        EXPECT_EQ(LoadSettings(AfxGetAppName()).logFile, c.logFile);
    }
}

} // namespace
