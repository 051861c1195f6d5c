// `dialtally calc` gives, for the same settings, year and month, exactly what the window's
// Calculate shows: the same text, on standard output for a result and on standard error for a
// failure.

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "settings/settings.h"
#include "support/child_process.h"
#include "support/dialogs/dialog_driver.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// The first connection crosses into 1998 and the last has no end line, so January and the whole
// year each cut through an open connection. The one of 20 May 23:50 to 21 May 00:20 straddles the
// start of a period that begins on the 21st.
std::string Log() {
    return Sjis(u8"12-31-1997 23:00:00 - 接続が確立しました。\r\n"
                u8"01-01-1998 01:00:00 - ｾｯｼｮﾝの統計\r\n"
                u8"05-20-1998 23:50:00 - 接続が確立しました。\r\n"
                u8"05-21-1998 00:20:00 - セッションの統計\r\n"
                u8"06-10-1998 21:00:00 - 接続を確立しました。\r\n"
                u8"06-10-1998 22:30:15 - セッションの統計\r\n"
                u8"12-31-1998 23:00:00 - 接続が確立しました。\r\n");
}

// Backspace after select-all is what empties the edit when the text is "", as for a month left
// blank; keyClicks then sends nothing.
void Retype(CWnd& dialog, int id, const std::string& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(Control(dialog, id));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

class CommandLineCalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication(DialogResources());
        std::filesystem::create_directories(m_dir.path() + "/dialtally");
        WriteFileBytes(m_log, Log());
    }

    // The window reads the settings under this test program's name, the command line under its
    // own.
    void StoreSettings(const std::string& logFile, const PeriodRules& rules) {
        ASSERT_TRUE(SaveSettings(AfxGetAppName(), Settings{logFile, "", rules}));
        ASSERT_TRUE(SaveSettings("dialtally", Settings{logFile, "", rules}));
    }

    // Declared before the members built from its path: members are initialised in declaration
    // order and destroyed in reverse, so the directory outlives them.
    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    ScopedTimeZone m_zone{"JST-9"};
    const std::string m_log = m_dir.File("modem.txt");
};

TEST_F(CommandLineCalcTest, SameTextAsTheWindow) {
    struct Case {
        const char* name;
        PeriodRules rules;
        std::string logFile;
        const char* year;
        const char* month;
    };
    const PeriodRules kDefault = DefaultPeriodRules();
    // For June this is 21 May to 20 June: month 0 is the previous one, 1 the same, and day kind 2
    // takes the day from the text beside it.
    const PeriodRules k21st = Rules(0, 2, "21", 1, 2, "20");
    const Case kCases[] = {
        {"June", kDefault, m_log, "1998", "6"},
        {"January, from a session begun the year before", kDefault, m_log, "1998", "1"},
        {"the whole year, open at its end", kDefault, m_log, "1998", ""},
        {"21st to 20th, June", k21st, m_log, "1998", "6"},
        {"21st to 20th, the whole year", k21st, m_log, "1998", ""},
        {"overlapping months", Rules(0, 0, "", 2, 1, ""), m_log, "1998", "5"},
        {"start after end", Rules(2, 0, "", 0, 1, ""), m_log, "1998", "6"},
        {"bad year", kDefault, m_log, "abc", "6"},
        {"empty year", kDefault, m_log, "", "6"},
        {"month 13", kDefault, m_log, "1998", "13"},
        {"bad specified day", Rules(1, 2, "0", 1, 1, ""), m_log, "1998", "6"},
        {"2038", kDefault, m_log, "2038", "1"},
        {"missing log", kDefault, m_dir.File("none.txt"), "1998", "6"},
        {"log is a directory", kDefault, m_dir.path(), "1998", "6"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StoreSettings(c.logFile, c.rules);
        SeenBox box;
        CMainDlg dlg;
        RunModal(dlg, [&] {
            Retype(dlg, IDC_YEAR, c.year);
            Retype(dlg, IDC_MONTH, c.month);
            box = AnswerBox([&] { QTest::mouseClick(Control(dlg, IDC_CALC), Qt::LeftButton); });
            // Escape closes the dialog without saving, so the child process reads the settings
            // stored above and not values the window wrote back.
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
        ASSERT_TRUE(box.shown);

        std::vector<std::string> args = {DIALTALLY_BINARY, "calc", c.year};
        // A blank month is left out of the arguments, which asks for the whole year. A blank year
        // is still passed, as an empty argument, since its failure is one of the cases.
        if (*c.month)
            args.push_back(c.month);
        const ChildResult child =
            RunChild(args, {"PATH=/usr/bin:/bin", "HOME=" + m_dir.path(),
                            "XDG_CONFIG_HOME=" + m_dir.path(), "LC_ALL=C.UTF-8", "TZ=JST-9"});
        ASSERT_TRUE(child.started);
        // The box's icon decides which outcome the child must match: information means status 0
        // and standard output, any other icon means status 1 and standard error.
        const bool result = box.icon == QMessageBox::Information;
        EXPECT_EQ(child.status, result ? 0 : 1);
        // A failure's message comes on standard error after the program's name.
        // The message comes first, what the system said of it after.
        std::string printed =
            result ? child.out : child.err.substr(child.err.starts_with("dialtally: ") ? 11 : 0);
        // The box shows the message without the system's reason, so "message (reason)\n" is cut at
        // the last " (" and gets its newline back, giving "message\n". A result is left whole.
        if (const size_t reason = printed.rfind(" ("); !result && reason != std::string::npos)
            printed = printed.substr(0, reason) + "\n";
        EXPECT_EQ((result ? child.err : child.out), "");
        EXPECT_TRUE(result || child.err.starts_with("dialtally: ")) << child.err;
        // back() and the substr below need at least one character, so an empty output has to stop
        // the test here.
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), '\n');
        // The child prints UTF-8 and the box text is held in Shift_JIS, so the output is
        // converted, less its newline, before the two are compared.
        EXPECT_EQ(Sjis(printed.substr(0, printed.size() - 1).c_str()), box.text);
    }
}

} // namespace
