// The promise seen from the main dialog: whichever file operation of a compaction fails, the box
// tells the truth and the size readout changes only with a compacted log; a settings save at exit
// that cannot be made says so, whatever stands in its way, and ended without saving leaves the
// old file whole.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compaction_scene.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "held_call.h"
#include "settings/settings.h"
#include "settings_scene.h"
#include "support/dialogs/dialog_driver.h"
#include "support/dialogs/option_steps.h"
#include "support/fault_plan.h"
#include "support/lock_holder.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "sync_tool.h"

namespace {

namespace fs = std::filesystem;

const QString kNotSaved = U(u8"設定ファイルが保存できません。\nもう一度保存するときは再試行を、"
                            u8"保存せずに終了するときはキャンセルを押してください。");
const QString kTryAgain = U(u8"再試行(&R)");
const QString kEndWithoutSaving = U(u8"キャンセル");

class DialogFaults : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication(DialogResources());
        std::filesystem::create_directories(m_dir.File("dialtally"));
    }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
};

TEST_F(DialogFaults, CompactButtonTellsTheTruthWhicheverOperationFails) {
    const std::string directory = m_dir.File("dialtally");
    const CompactionScene scene(directory, true);
    ASSERT_TRUE(SaveSettings(AfxGetAppName(), Settings{scene.log(), "", DefaultPeriodRules()}));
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

TEST_F(DialogFaults, ExitOnADiskThatRefusesEveryWriteSaysSoAndKeepsTheOldSettings) {
    const SettingsScene scene(m_dir.path(), true);
    for (const int error : {ENOSPC, EIO, EACCES}) {
        SCOPED_TRACE(ErrorName(error));
        scene.Reset();
        MessageBoxAnswerer boxes([](QMessageBox* box) { ClickBoxButton(box, kEndWithoutSaving); });
        std::optional<FaultPlan> plan;
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            ChangeTheRulesThroughTheOptionDialog(main);
            // Every file operation fails from here on: only the save at exit is left to run.
            plan.emplace(1, true, error);
            Click(main, IDOK);
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        EXPECT_TRUE(plan && plan->failures() > 0) << "the save was never tried";
        plan.reset();
        EXPECT_EQ(boxes.texts, std::vector<QString>{kNotSaved}) << "the failure was not told";
        EXPECT_EQ(scene.DiskProblems(false), "");
    }
}

// What other programs and the file system put in the way of the save at exit, for real: each time
// the box says that the settings were not saved, 再試行 tries again (and asks again while the
// obstacle stands), キャンセル ends the program, and the file is left as it was.
TEST_F(DialogFaults, ExitThatCannotSaveSaysSoWhateverStandsInTheWay) {
    const std::string directory = m_dir.File("dialtally");
    const std::string ini = directory + "/" + AfxGetAppName() + ".INI";
    struct Obstacle {
        const char* name;
        // Puts the obstacle in place, returns what takes it away again.
        std::function<std::function<void()>()> put;
        int triesAgain; // 再試行 pressed this many times, then キャンセル
        bool linkLoop = false;
    };
    const Obstacle kObstacles[] = {
        {"the settings file a link in a loop",
         [&] {
             fs::remove(ini);
             fs::create_symlink("loop.INI", ini);
             fs::create_symlink(fs::path(ini).filename(), directory + "/loop.INI");
             return std::function<void()>([] {});
         },
         1, true},
        {"another program holding the directory's lock longer than a save waits",
         [&] {
             auto holder = std::make_shared<DirectoryLockHolder>(directory);
             EXPECT_TRUE(holder->holding());
             return std::function<void()>([holder] { holder->Release(); });
         },
         0},
        {"a syncing tool rewriting the file without end",
         [&] {
             auto tool = std::make_shared<SyncTool>(ini, ReadFileBytes(ini));
             EXPECT_TRUE(tool->started());
             // One rewrite at least between each reading of the save's and its swap.
             auto hook = std::make_shared<ScopedHook>(
                 [tool, directory](sys::Op op, const std::string& path) {
                     if (IsRenameOrExchange(op) && path.starts_with(directory + "/")) {
                         EXPECT_TRUE(tool->WaitForRewrite()) << "the tool stopped";
                     }
                     return 0;
                 });
             return std::function<void()>([tool, hook]() mutable {
                 hook.reset();
                 tool->Stop();
             });
         },
         2},
    };
    for (const Obstacle& o : kObstacles) {
        SCOPED_TRACE(o.name);
        fs::remove_all(directory);
        fs::create_directories(directory);
        ASSERT_TRUE(
            SaveSettings(AfxGetAppName(), Settings{"/logs/old.txt", "", DefaultPeriodRules()}));
        const std::string before = ReadFileBytes(ini);
        std::function<void()> takeAway;
        int asked = 0;
        MessageBoxAnswerer boxes([&](QMessageBox* box) {
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(BoxButtonTexts(box), (std::vector<QString>{kTryAgain, kEndWithoutSaving}));
            EXPECT_TRUE(
                ClickBoxButton(box, asked++ < o.triesAgain ? kTryAgain : kEndWithoutSaving));
        });
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            ChangeTheRulesThroughTheOptionDialog(main);
            takeAway = o.put();
            Click(main, IDOK);
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        if (takeAway)
            takeAway();
        EXPECT_EQ(boxes.texts, std::vector<QString>(o.triesAgain + 1, kNotSaved))
            << "the failure was not told, or an answer was not taken";
        if (o.linkLoop) {
            EXPECT_EQ(fs::read_symlink(ini), "loop.INI");
        } else {
            EXPECT_EQ(ReadFileBytes(ini), before) << "the file is not as it was";
            EXPECT_EQ(LoadSettings(AfxGetAppName()).rules, DefaultPeriodRules());
        }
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
