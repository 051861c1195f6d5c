/*
 * Drives the main dialog with keys and clicks, as a user would, and checks its readouts, message
 * boxes, focus, menu and icon, and what reaches the log and the settings file. Each fixture test
 * has its own settings directory and a fixed time zone, and writes its log and settings before the
 * dialog opens, because they are read at that point. Tests of the window alone run a CMainDlg and
 * close it with Escape. Tests of loading and saving start the application itself, with their steps
 * queued on a timer beforehand, since InitInstance returns after the dialog has closed.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "dialogs/dialog_resources.h"
#include "dialogs/icon_position.h"
#include "dialogs/main_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "framework/gdi.h"
#include "framework/message_box.h"
#include "settings/settings.h"
#include "support/dialogs/dialog_driver.h"
#include "support/dialogs/option_steps.h"
#include "support/lock_holder.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

struct Today {
    int year;
    int month;
};

// The current local year and month, to compare with what the dialog fills in. tm_year counts from
// 1900 and tm_mon from 0, hence the two additions; the zone is the one the fixture sets.
Today Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

// Takes a month from 1 to 12. February has 29 days in 2000, which 400 divides, and 28 in 1900,
// which 100 divides but 400 does not.
int LastDay(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The readout as the user expects it for a run of whole months.
std::string PeriodReadout(int startYear, int startMonth, int startDay, int endYear, int endMonth,
                          int endDay) {
    // Years are padded to four digits, so the year 198 reads "0198年01月01日～0198年12月31日". The text
    // is built in UTF-8 and then converted, as the dialog's texts are compared in Shift_JIS.
    char text[128];
    std::snprintf(text, sizeof text, "%04d年%02d月%02d日～%04d年%02d月%02d日", startYear,
                  startMonth, startDay, endYear, endMonth, endDay);
    return Sjis(text);
}

// For example, 2000 and 2 give the first to the 29th of February.
std::string MonthReadout(int year, int month) {
    return PeriodReadout(year, month, 1, year, month, LastDay(year, month));
}

QLineEdit* Edit(CWnd& dialog, int id) {
    return qobject_cast<QLineEdit*>(Control(dialog, id));
}

// Replaces an edit's text by typing, as the user would: select all, then the keys.
void Retype(CWnd& dialog, int id, const QString& text) {
    QLineEdit* edit = Edit(dialog, id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // With text to type, the first key replaces the selection and the readout passes through every
    // prefix of it. Empty text sends no key, so Backspace has to clear the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Sent to whatever has the focus, as a real key press would be; it ends the dialog with IDCANCEL
// and saves nothing.
void PressEscape() {
    QTest::keyClick(Focused(), Qt::Key_Escape);
}

// A log with one connection of 1:30:15 on 10 June 1998 and nothing else inside June.
std::string JuneLog() {
    // The connection begun ten minutes before June has no end line, and the end line forty minutes
    // into July has no start of its own. Neither may add to June, whose total is 22:30:15 less
    // 21:00:00. The AT line is there for compaction to remove.
    return Sjis(u8"05-31-1998 23:50:00 - 接続が確立しました。\r\n"
                u8"06-10-1998 21:00:00 - 接続を確立しました。\r\n"
                u8"06-10-1998 21:20:00 - AT コマンド\r\n"
                u8"06-10-1998 22:30:15 - セッションの統計\r\n"
                u8"07-01-1998 00:40:00 - ｾｯｼｮﾝの統計\r\n");
}

class MainDlgTest : public ::testing::Test {
protected:
    // The application object must exist before any dialog. The directory is made here so that a
    // test can write a log or a settings file into it before the program has saved anything.
    void SetUp() override {
        EnsureApplication(DialogResources());
        std::filesystem::create_directories(ConfigDir());
    }

    std::string ConfigDir() const { return m_dir.path() + "/dialtally"; }
    // The path that the dialog shows when no settings are stored.
    std::string DefaultLog() const { return ConfigDir() + "/Modemlog.txt"; }
    // Named after the running test program, not after "dialtally", because the settings functions
    // are given AfxGetAppName().
    std::string IniFile() const { return ConfigDir() + "/" + AfxGetAppName() + ".INI"; }

    void StoreSettings(const std::string& logFile, const PeriodRules& rules) {
        ASSERT_TRUE(SaveSettings(AfxGetAppName(), Settings{logFile, "", rules}));
    }

    // First, because the environment variable below is set from its path and members are
    // initialised in declaration order.
    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    ScopedTimeZone m_zone{"JST-9"};
};

// This executable is main_dlg_test, yet the application object names the desktop entry that it
// belongs to, which the build installs under that name.
TEST(TallyAppTest, NamesItsDesktopEntryWhateverTheExecutableIsCalled) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Dialtally"));
    // Qt holds the name without its suffix, so ".desktop" is added before it is compared with the
    // file that the build provides.
    EXPECT_EQ(std::filesystem::path(DIALTALLY_DESKTOP_FILE).filename(),
              QGuiApplication::desktopFileName().toStdString() + ".desktop");
    EXPECT_TRUE(std::filesystem::exists(DIALTALLY_DESKTOP_FILE));
}

TEST_F(MainDlgTest, OpensOnTodayWithBothReadoutsAndTheFocusInThePathEdit) {
    // One byte over a kilobyte, so a size that rounds up shows 2KB and one that truncates would
    // show 1KB.
    WriteFileBytes(DefaultLog(), std::string(1025, 'x'));
    const Today today = Now();
    CMainDlg dlg;

    // What the dialog shows the first time it is painted: the placeholders must be gone.
    std::string firstPeriod, firstSize;
    // Watches every event of the application and calls `seen` at the first paint, then clears it,
    // so later paints do not overwrite the record and the test can tell that a paint has happened.
    // Returning false lets the event go on to its widget.
    struct FirstPaint : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && seen) {
                seen();
                seen = nullptr;
            }
            return false;
        }
    } firstPaint;
    firstPaint.seen = [&] {
        firstPeriod = TextOf(dlg, IDC_PERIOD);
        firstSize = TextOf(dlg, IDC_LOGSIZE);
    };
    // Installed before the dialog runs, or the first paint would be missed, and removed below
    // because the filter is a local object.
    qApp->installEventFilter(&firstPaint);

    const int result = RunModal(dlg, [&] {
        EXPECT_TRUE(Eventually([&] { return firstPaint.seen == nullptr; })) << "never painted";
        EXPECT_EQ(TextOf(dlg, IDC_YEAR), std::to_string(today.year));
        EXPECT_EQ(TextOf(dlg, IDC_MONTH), std::to_string(today.month));
        EXPECT_EQ(TextOf(dlg, IDC_LOGFILE), DefaultLog());
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(today.year, today.month));
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "2KB");
        EXPECT_EQ(Focused(), Control(dlg, IDC_LOGFILE));

        // The focus starts in the path edit, so eight Tabs pass through the seven other controls
        // and come back to it.
        const int tabOrder[] = {IDC_BROWSE, IDC_COMPRESS, IDC_YEAR, IDC_MONTH,
                                IDC_OPTION, IDC_CALC,     IDOK,     IDC_LOGFILE};
        for (const int id : tabOrder) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            EXPECT_EQ(Focused(), Control(dlg, id)) << "Tab should reach " << id;
        }
        PressEscape();
    });
    qApp->removeEventFilter(&firstPaint);

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(firstPeriod, MonthReadout(today.year, today.month));
    EXPECT_EQ(firstSize, "2KB");
}

// Message boxes speak in the main dialog's font: the same font, so one font engine serves both.
TEST_F(MainDlgTest, MessageBoxesUseTheMainDialogsFont) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        QWidget* window = Control(dlg, IDC_LOGFILE)->window();
        EXPECT_EQ(QApplication::font(), window->font());
        // AfxMessageBox blocks until the box is closed, so the font is compared in the callback
        // while the box is still open.
        bool seen = AnswerModal([] { AfxMessageBox("x", MB_ICONINFORMATION); },
                                [&](QWidget* box) {
                                    EXPECT_EQ(box->font(), window->font());
                                    static_cast<QDialog*>(box)->accept();
                                });
        EXPECT_TRUE(seen);
        PressEscape();
    });
}

TEST_F(MainDlgTest, PeriodReadoutFollowsEveryKeystrokeAndTheCaretStays) {
    const Today today = Now();
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Retype(dlg, IDC_MONTH, "6");
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(today.year, 6));

        QLineEdit* year = Edit(dlg, IDC_YEAR);
        Retype(dlg, IDC_YEAR, "");
        // An empty year gives an empty readout, not an error box; faults are reported when
        // Calculate is pressed.
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), "");
        // Each prefix of 1998 is a year of its own: after "19" the readout covers June of the year
        // 19, written 0019.
        const struct {
            char key;
            const char* text;
            int year;
        } kKeys[] = {{'1', "1", 1}, {'9', "19", 19}, {'9', "199", 199}, {'8', "1998", 1998}};
        for (const auto& k : kKeys) {
            SCOPED_TRACE(k.text);
            QTest::keyClick(year, k.key);
            EXPECT_EQ(TextOf(dlg, IDC_YEAR), k.text);
            // Were the edit's text set again after a key, the caret could not be relied on to stay
            // behind the character just typed.
            EXPECT_EQ(year->cursorPosition(), static_cast<int>(std::strlen(k.text)));
            EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(k.year, 6));
        }

        // An edit in the middle of the text: a push that rewrote the edit would move the caret.
        QTest::keyClick(year, Qt::Key_Left);
        // The caret goes from 4 back to 2, and Backspace then removes the first 9 of "1998",
        // leaving "198" with the caret at 1.
        QTest::keyClick(year, Qt::Key_Left);
        QTest::keyClick(year, Qt::Key_Backspace);
        EXPECT_EQ(TextOf(dlg, IDC_YEAR), "198");
        EXPECT_EQ(year->cursorPosition(), 1);
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(198, 6));

        // An empty month means the whole year, whereas 13 is no month and empties the readout.
        Retype(dlg, IDC_MONTH, "");
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), PeriodReadout(198, 1, 1, 198, 12, 31));
        Retype(dlg, IDC_MONTH, "13");
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), "");
        Retype(dlg, IDC_MONTH, "2");
        // February of a leap year, so the last day has to come out as the 29th.
        Retype(dlg, IDC_YEAR, "2000");
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(2000, 2));
        PressEscape();
    });
}

// Full-width digits copied from a page or a document, or typed with a full-width keyboard
// layout, look like the year; the edit shows the digits that the number is read from.
TEST_F(MainDlgTest, FullWidthDigitsTypedOrPastedBecomeAsciiInYearAndMonth) {
    // `id` is the edit under test; the other one keeps the 1998 or 6 that is typed before each
    // case.
    const struct Case {
        const char* name;
        int id;
        const char8_t* input;
        bool paste;
        const char* shown;
    } kCases[] = {
        {"year pasted", IDC_YEAR, u8"１９９７", true, "1997"},
        {"year typed", IDC_YEAR, u8"１９９７", false, "1997"},
        {"month pasted", IDC_MONTH, u8"６", true, "6"},
        {"month typed", IDC_MONTH, u8"１２", false, "12"},
        {"mixed widths", IDC_YEAR, u8"19９８", true, "1998"},
        {"other full-width text stays", IDC_YEAR, u8"１９９８年", true, "1998年"},
    };
    CMainDlg dlg;
    RunModal(dlg, [&] {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            Retype(dlg, IDC_YEAR, "1998");
            Retype(dlg, IDC_MONTH, "6");
            QLineEdit* edit = Edit(dlg, c.id);
            if (c.paste)
                PasteOver(edit, U(c.input));
            else
                TypeOver(edit, U(c.input));
            // The digits of "１９９８年" turn to ASCII while 年 stays, so text that is not a digit
            // passes through unchanged.
            EXPECT_EQ(edit->text(), U(reinterpret_cast<const char8_t*>(c.shown)));
            EXPECT_EQ(edit->cursorPosition(), edit->text().size());
            // atoi stops at the first character that is not a digit: "1998年" gives 1998, and the
            // dialog's readout is expected to read the same number from it.
            const int year = c.id == IDC_YEAR ? std::atoi(c.shown) : 1998;
            const int month = c.id == IDC_MONTH ? std::atoi(c.shown) : 6;
            EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(year, month));
        }
        PressEscape();
    });
}

TEST_F(MainDlgTest, CalculateReportsTheFirstFaultAndPutsTheUserOnTheEdit) {
    const std::string log = m_dir.File("june.txt");
    WriteFileBytes(log, JuneLog());
    // Faults in what was typed give a warning, and a log that cannot be found gives the critical
    // icon. 98 and 2038 are numbers and so pass the year check, then fail as a period, with a
    // different message. Three spaces are not an empty path: they are looked up as a file name.
    const struct Case {
        const char* name;
        std::string path;
        const char* year;
        const char* month;
        const char* startDayText;
        const char8_t* message;
        QMessageBox::Icon icon;
        int focus; // 0: the focus stays on the Calculate button
    } kCases[] = {
        {"empty path", "", "1998", "6", "", u8"ログファイルを指定してください。",
         QMessageBox::Warning, IDC_LOGFILE},
        {"empty year", log, "", "6", "", u8"集計年が不正です。", QMessageBox::Warning, IDC_YEAR},
        {"year of letters", log, "abc", "6", "", u8"集計年が不正です。", QMessageBox::Warning,
         IDC_YEAR},
        {"month 13", log, "1998", "13", "", u8"集計月が不正です。", QMessageBox::Warning,
         IDC_MONTH},
        {"bad day text", log, "1998", "6", "x", u8"集計日が不正です。", QMessageBox::Warning, 0},
        {"two-digit year", log, "98", "6", "", u8"集計期間が不正です。", QMessageBox::Warning,
         IDC_YEAR},
        {"past 2038", log, "2038", "1", "", u8"集計期間が不正です。", QMessageBox::Warning,
         IDC_YEAR},
        {"missing log", m_dir.File("none.txt"), "1998", "6", "", u8"ログファイルがみつかりません。",
         QMessageBox::Critical, IDC_LOGFILE},
        {"blank path", "   ", "1998", "6", "", u8"ログファイルがみつかりません。",
         QMessageBox::Critical, IDC_LOGFILE},
        {"the total", log, "1998", "6", "", u8"合計接続時間は0001:30:15です。",
         QMessageBox::Information, 0},
        {"nothing in the period", log, "1999", "6", "", u8"合計接続時間は0000:00:00です。",
         QMessageBox::Information, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PeriodRules rules = DefaultPeriodRules();
        // Changes the text alone and leaves the other default rules as they are; "x" is still
        // expected to stop the calculation.
        rules.m_strStartDay = c.startDayText;
        // Stored before the dialog is built below, so that it opens with the rules of this case.
        StoreSettings(log, rules);
        CMainDlg dlg;
        RunModal(dlg, [&] {
            Retype(dlg, IDC_LOGFILE, QString::fromStdString(c.path));
            Retype(dlg, IDC_YEAR, c.year);
            Retype(dlg, IDC_MONTH, c.month);
            const SeenBox box = AnswerBox([&] { Click(dlg, IDC_CALC); });
            ASSERT_TRUE(box.shown);
            EXPECT_EQ(box.text, Sjis(c.message));
            EXPECT_EQ(box.icon, c.icon);
            EXPECT_EQ(box.caption, AfxGetAppName());
            // Checked for failures as well as results, since every way out of the calculation must
            // restore the cursor.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor was left on";
            // A fault that belongs to an edit leaves the user there with the whole text selected,
            // so the next key replaces it. The day text is not among this dialog's edits, so that
            // fault leaves the focus on the button, as a result does.
            if (c.focus) {
                EXPECT_EQ(box.focusAfter, Control(dlg, c.focus));
                QLineEdit* edit = Edit(dlg, c.focus);
                EXPECT_EQ(edit->selectedText(), edit->text());
            } else {
                EXPECT_EQ(box.focusAfter, Control(dlg, IDC_CALC));
            }
            EXPECT_TRUE(dlg.GetWidget()->isVisible());
            PressEscape();
        });
    }
}

TEST_F(MainDlgTest, EnterInTheYearEditRunsCalculateAndTheDialogStaysOpen) {
    const std::string log = m_dir.File("june.txt");
    WriteFileBytes(log, JuneLog());
    StoreSettings(log, DefaultPeriodRules());
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Retype(dlg, IDC_MONTH, "6");
        // The year is typed last, which leaves the focus in its edit for the Enter key.
        Retype(dlg, IDC_YEAR, "1998");
        const SeenBox box =
            AnswerBox([&] { QTest::keyClick(Edit(dlg, IDC_YEAR), Qt::Key_Return); });
        EXPECT_EQ(box.text, Sjis(u8"合計接続時間は0001:30:15です。"));
        // Enter presses the button without moving the focus, so it returns to the edit and not to
        // Calculate.
        EXPECT_EQ(box.focusAfter, Control(dlg, IDC_YEAR));
        EXPECT_TRUE(dlg.GetWidget()->isVisible());
        PressEscape();
    });
}

TEST_F(MainDlgTest, CompactLogKeepsTheMarkerLinesAndRefreshesTheSize) {
    const std::string noise(2100, 'n');
    const std::string before = JuneLog() + noise + "\r\n";
    WriteFileBytes(DefaultLog(), before);
    CMainDlg dlg;
    RunModal(dlg, [&] {
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "3KB");
        Retype(dlg, IDC_YEAR, "1998");
        const SeenBox box = AnswerBox([&] { Click(dlg, IDC_COMPRESS); });
        EXPECT_EQ(box.text, Sjis(u8"ログファイルを圧縮しました。"));
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.focusAfter, Control(dlg, IDC_COMPRESS));
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "1KB");
        // The size is refreshed without the other edits being loaded again, so a year that was
        // typed and never saved is still there.
        EXPECT_EQ(TextOf(dlg, IDC_YEAR), "1998");
        PressEscape();
    });
    // The backup takes the log's name with the extension replaced and holds the original bytes,
    // noise included.
    EXPECT_EQ(ReadFileBytes(ConfigDir() + "/Modemlog.BAK"), before);
    EXPECT_EQ(ReadFileBytes(DefaultLog()).find("AT"), std::string::npos);
}

TEST_F(MainDlgTest, CompactLogUsesTheTypedPathAndReportsAMissingOne) {
    WriteFileBytes(DefaultLog(), std::string(1025, 'x'));
    CMainDlg dlg;
    RunModal(dlg, [&] {
        // The default log exists throughout, so the failure shows that compaction took the path
        // from the edit. The checks after the dialog show that the default log was neither
        // rewritten nor backed up.
        Retype(dlg, IDC_LOGFILE, QString::fromStdString(m_dir.File("gone.txt")));
        const SeenBox box = AnswerBox([&] { Click(dlg, IDC_COMPRESS); });
        EXPECT_EQ(box.text, Sjis(u8"ログファイルがみつかりません。"));
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.focusAfter, Control(dlg, IDC_LOGFILE));
        EXPECT_EQ(Edit(dlg, IDC_LOGFILE)->selectedText(), Edit(dlg, IDC_LOGFILE)->text());
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "2KB") << "a failure leaves the readout";
        PressEscape();
    });
    EXPECT_EQ(ReadFileBytes(DefaultLog()), std::string(1025, 'x'));
    EXPECT_FALSE(FileExists(ConfigDir() + "/Modemlog.BAK"));
}

TEST_F(MainDlgTest, BrowseOkShowsTheChosenPathSelectedWithItsSize) {
    // A Japanese name crosses from the file system's UTF-8 into the system's Shift_JIS.
    std::filesystem::create_directories(m_dir.File("logs"));
    const std::string picked = m_dir.File(reinterpret_cast<const char*>(u8"logs/ﾓﾃﾞﾑ記録.log"));
    WriteFileBytes(picked, std::string(3000, 'p'));
    const Today today = Now();
    CMainDlg dlg;
    RunModal(dlg, [&] {
        // No default log has been written in this test, and a missing file shows as dashes.
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "---");
        const bool opened = AnswerModal(
            [&] { Click(dlg, IDC_BROWSE); },
            [&](QWidget* modal) {
                auto* files = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(files, nullptr);
                // With no other path known, the file dialog opens in the directory of the default
                // log.
                EXPECT_EQ(files->directory().absolutePath().toStdString(), ConfigDir());
                EXPECT_EQ(files->nameFilters().size(), 3);
                EXPECT_TRUE(files->nameFilters().value(0).contains("*.txt"));
                // The first filter, the one for text files, has to be the one selected on opening.
                EXPECT_TRUE(files->nameFilters().value(0).startsWith(files->selectedNameFilter()));
                files->selectFile(QString::fromUtf8(picked.c_str()));
                static_cast<QDialog*>(files)->accept();
            });
        EXPECT_TRUE(opened);
        // The path comes back from Qt as Unicode and is held by the dialog in Shift_JIS, so the
        // expected UTF-8 path is converted as well.
        EXPECT_EQ(TextOf(dlg, IDC_LOGFILE), Sjis(picked.c_str()));
        EXPECT_EQ(Focused(), Control(dlg, IDC_LOGFILE));
        EXPECT_EQ(Edit(dlg, IDC_LOGFILE)->selectedText(), Edit(dlg, IDC_LOGFILE)->text());
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "3KB");
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), MonthReadout(today.year, today.month));
        PressEscape();
    });
    EXPECT_FALSE(FileExists(IniFile())) << "Browse writes no setting";
}

TEST_F(MainDlgTest, BrowseCancelChangesNothingAndGivesTheFocusBack) {
    WriteFileBytes(DefaultLog(), std::string(10, 'x'));
    CMainDlg dlg;
    RunModal(dlg, [&] {
        const QString typed = QString::fromStdString(m_dir.File("typed.txt"));
        Retype(dlg, IDC_LOGFILE, typed);
        Edit(dlg, IDC_YEAR)->setFocus();
        // click() does not move the focus as a mouse press would, so the year edit still has it
        // when the file dialog opens and must get it back.
        const bool opened =
            AnswerModal([&] { qobject_cast<QAbstractButton*>(Control(dlg, IDC_BROWSE))->click(); },
                        [&](QWidget* modal) {
                            auto* files = qobject_cast<QFileDialog*>(modal);
                            ASSERT_NE(files, nullptr);
                            EXPECT_EQ(files->selectedFiles().value(0), typed)
                                << "opens on the typed name";
                            files->reject();
                        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(Edit(dlg, IDC_LOGFILE)->text(), typed);
        // The 10 bytes of the default log round up to 1KB. Neither typing a path nor cancelling
        // measures the typed file, which does not exist.
        EXPECT_EQ(TextOf(dlg, IDC_LOGSIZE), "1KB");
        EXPECT_EQ(Focused(), Control(dlg, IDC_YEAR));
        PressEscape();
    });
}

TEST_F(MainDlgTest, OptionsOkShowsTheNewPeriodAndKeepsATypedPath) {
    const Today today = Now();
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Retype(dlg, IDC_MONTH, "6");
        // A path that has not been saved or used yet; closing the option dialog must not replace
        // it with the stored one.
        Retype(dlg, IDC_LOGFILE, "unconfirmed.txt");
        AnswerModal([&] { Click(dlg, IDC_OPTION); },
                    [&](QWidget*) {
                        // The start moves to the previous month while the end stays, so June now
                        // runs from 1 May to 30 June.
                        Click(dlg.m_dlgOption, IDC_START_PREV);
                        Click(dlg.m_dlgOption, IDOK);
                    });
        EXPECT_EQ(dlg.m_dlgOption.m_nStartMonth, 0);
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), PeriodReadout(today.year, 5, 1, today.year, 6, 30));
        EXPECT_EQ(TextOf(dlg, IDC_LOGFILE), "unconfirmed.txt");

        AnswerModal([&] { Click(dlg, IDC_OPTION); },
                    [&](QWidget*) {
                        // Next month is chosen as the end and then cancelled, so the member must
                        // keep 1, the same month, and the readout must not move.
                        Click(dlg.m_dlgOption, IDC_END_NEXT);
                        Click(dlg.m_dlgOption, IDCANCEL);
                    });
        EXPECT_EQ(dlg.m_dlgOption.m_nEndMonth, 1);
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), PeriodReadout(today.year, 5, 1, today.year, 6, 30));
        PressEscape();
    });
}

TEST_F(MainDlgTest, MnemonicsMoveTheFocusToTheEditsThatTheLabelsName) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        const struct {
            Qt::Key key;
            // The path edit comes last because it has the focus when the dialog opens; first in
            // the list, it would pass without the key doing anything.
            int edit;
        } kMnemonics[] = {{Qt::Key_Y, IDC_YEAR}, {Qt::Key_M, IDC_MONTH}, {Qt::Key_L, IDC_LOGFILE}};
        for (const auto& m : kMnemonics) {
            QTest::keyClick(Focused(), m.key, Qt::AltModifier);
            EXPECT_EQ(Focused(), Control(dlg, m.edit)) << "Alt+" << char(m.key);
        }
        PressEscape();
    });
}

TEST_F(MainDlgTest, OnlyExitSavesTheSettings) {
    const std::string typed = m_dir.File("typed.txt");
    const struct Case {
        const char* name;
        // How this case leaves the dialog. It runs from inside the dialog's event loop, after a
        // path and new rules have been entered.
        std::function<void(CWnd&)> leave;
        bool saved;
    } kCases[] = {
        {"exit button", [](CWnd& main) { Click(main, IDOK); }, true},
        {"Alt+E", [](CWnd&) { QTest::keyClick(Focused(), Qt::Key_E, Qt::AltModifier); }, true},
        {"Escape", [](CWnd&) { PressEscape(); }, false},
        {"close box", [](CWnd& main) { main.GetWidget()->close(); }, false},
        {"system menu Close", [](CWnd& main) { main.Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A case that saves leaves a file behind, which would make the next case look as if it had
        // saved too.
        std::filesystem::remove(IniFile());
        // Queued before InitInstance, which does not return until the dialog has been left; the
        // main window exists by the time the timer fires.
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            Retype(main, IDC_LOGFILE, QString::fromStdString(typed));
            ChangeTheRulesThroughTheOptionDialog(main);
            c.leave(main);
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        if (c.saved) {
            // Path and rules are both read back, since they are entered through different dialogs
            // and saved together by Exit.
            const Settings saved = LoadSettings(AfxGetAppName());
            EXPECT_EQ(saved.logFile, typed);
            EXPECT_EQ(saved.rules.m_nStartMonth, 2);
        } else {
            EXPECT_FALSE(FileExists(IniFile()));
        }
    }
}

// Another program holds the settings folder's lock for longer than a save waits: 終了 then says
// that the settings were not saved and offers to try again or to end without saving.
class ExitWhileTheLockIsHeld : public MainDlgTest {
protected:
    void SetUp() override {
        MainDlgTest::SetUp();
        // The settings are stored and read before the lock is taken, because a save cannot get
        // through while another process holds it.
        StoreSettings(m_dir.File("old.txt"), DefaultPeriodRules());
        m_before = ReadFileBytes(IniFile());
        m_other.emplace(ConfigDir());
        ASSERT_TRUE(m_other->holding());
    }

    // Runs the program to its end through 終了 with the rules changed; `answer` closes the box.
    void ExitAndAnswer(const std::function<void(QMessageBox*)>& answer) {
        // Must be in place before the program starts and last until it ends, as the box opens
        // while Exit is being handled inside InitInstance. It records the text of each box it
        // answers.
        MessageBoxAnswerer boxes([&](QMessageBox* box) {
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8(AfxGetAppName()));
            EXPECT_EQ(BoxButtonTexts(box),
                      (std::vector<QString>{U(u8"再試行(&R)"), U(u8"キャンセル")}));
            answer(box);
        });
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            // Gives the save something to change: the stored rules are the defaults, and a start
            // month of 2 in the file later proves that it was written.
            ChangeTheRulesThroughTheOptionDialog(main);
            Click(main, IDOK);
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        // Copied out because the answerer ends with this function and the tests compare the texts
        // afterwards.
        m_asked = boxes.texts;
    }

    const QString kNotSaved = U(u8"設定ファイルが保存できません。\nもう一度保存するときは再試行を、"
                                u8"保存せずに終了するときはキャンセルを押してください。");
    // Optional so that the lock can be taken in SetUp, after the directory and the old settings
    // exist, and not when the fixture is constructed.
    std::optional<DirectoryLockHolder> m_other;
    std::string m_before;
    std::vector<QString> m_asked;
};

TEST_F(ExitWhileTheLockIsHeld, TryAgainSavesOnceTheLockIsFree) {
    ExitAndAnswer([&](QMessageBox* box) {
        // Read while the box is open, that is, after the first save has failed and before the lock
        // is released.
        EXPECT_EQ(ReadFileBytes(IniFile()), m_before) << "saved while the lock was held";
        m_other->Release();
        ClickBoxButton(box, U(u8"再試行(&R)"));
    });
    // Exactly one box: the second attempt succeeded and did not ask again.
    EXPECT_EQ(m_asked, std::vector<QString>{kNotSaved});
    EXPECT_EQ(LoadSettings(AfxGetAppName()).rules.m_nStartMonth, 2) << "the save was not made";
}

TEST_F(ExitWhileTheLockIsHeld, EndWithoutSavingLeavesTheFileAsItWas) {
    ExitAndAnswer([&](QMessageBox* box) { ClickBoxButton(box, U(u8"キャンセル")); });
    // Released before the file is read back, so the comparison is made after both the program and
    // the lock holder are done with it.
    m_other->Release();
    EXPECT_EQ(m_asked, std::vector<QString>{kNotSaved});
    EXPECT_EQ(ReadFileBytes(IniFile()), m_before);
}

// A file from the Windows program as a tool of another system left it: CR line ends, quotes of
// both kinds, the ^Z of a DOS editor.
TEST_F(MainDlgTest, ExitKeepsEveryValueOfAFileWrittenTheWindowsWay) {
    const std::string section = "[" + std::string(AfxGetAppName()) + "]";
    WriteFileBytes(IniFile(),
                   section +
                       "\rLogFile=\"/logs/modem log.txt\"\rStartMonth=0\rStartDay=2\r"
                       "StartDaySpecified=' 21'\rEndMonth=2\rEndDay=2\rEndDaySpecified=20\x1A");
    // In the order start month, day kind and day text, then the same for the end. The quotes are
    // taken off but the space inside them stays, so ' 21' gives " 21", and the ^Z is not part of
    // "20".
    const PeriodRules rules = {0, 2, " 21", 2, 2, "20"};
    // The first run reads the file above and saves it on Exit; the second reads what the program
    // itself wrote. A value that loads but is written back differently, such as the leading space
    // in " 21", would show there.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QTimer::singleShot(0, [&] {
            CWnd& main = *AfxGetMainWnd();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.GetWidget()));
            EXPECT_EQ(Edit(main, IDC_LOGFILE)->text(), "/logs/modem log.txt");
            EXPECT_EQ(static_cast<CMainDlg&>(main).m_dlgOption.Rules(), rules);
            Click(main, IDOK);
        });
        EXPECT_FALSE(AfxGetApp()->InitInstance());
        const Settings saved = LoadSettings(AfxGetAppName());
        EXPECT_EQ(saved.logFile, "/logs/modem log.txt");
        EXPECT_EQ(saved.rules, rules);
    }
}

TEST_F(MainDlgTest, SystemMenuEndsWithTheVersionItemAndGraysMaximizeAndSize) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        CMenu* menu = dlg.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        const auto& items = menu->Items();
        // After the standard items, a separator, the year's report and the plan beside the
        // version item.
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items[items.size() - 4].flags & MF_SEPARATOR, MF_SEPARATOR);
        EXPECT_EQ(items[items.size() - 3].id, IDM_REPORT);
        EXPECT_EQ(items[items.size() - 3].text, Sjis(u8"年間集計(&Y)...\tCtrl+R"));
        EXPECT_EQ(items[items.size() - 2].id, IDM_PLAN);
        EXPECT_EQ(items[items.size() - 2].text, Sjis(u8"料金ﾌﾟﾗﾝ(&L)..."));
        EXPECT_EQ(items.back().id, IDM_ABOUTBOX);
        EXPECT_EQ(items.back().text, Sjis(u8"ﾊﾞｰｼﾞｮﾝ情報(&A)..."));

        // Opened twice, because the two items must be grey at every opening and not just at the
        // first.
        for (int opening = 0; opening < 2; ++opening) {
            // TRUE in the high word marks the popup as the window's system menu.
            dlg.Dispatch(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELONG(0, TRUE));
            EXPECT_EQ(menu->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
            EXPECT_EQ(menu->GetMenuState(SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
            EXPECT_EQ(menu->GetMenuState(SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
            EXPECT_EQ(menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
        }
        PressEscape();
    });
}

TEST_F(MainDlgTest, VersionCommandsOpenTheAboutBoxAndLeaveTheDialogAsItWas) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        Retype(dlg, IDC_YEAR, "1998");
        const std::string period = TextOf(dlg, IDC_PERIOD);
        const struct {
            UINT id;
            bool opens;
        } kCommands[] = {
            {0x0010, true}, {0x0011, true}, {0x001F, true}, {0x0010, true}, {0x0020, false}};
        for (const auto& c : kCommands) {
            SCOPED_TRACE(c.id);
            std::string caption;
            const bool opened = AnswerModal([&] { dlg.Dispatch(WM_SYSCOMMAND, c.id, 0); },
                                            [&](QWidget* modal) {
                                                caption = ToSjis(modal->windowTitle());
                                                // Escape closes the version box alone; the dialog
                                                // behind it must still be open for the next command.
                                                QTest::keyClick(modal, Qt::Key_Escape);
                                            });
            EXPECT_EQ(opened, c.opens);
            if (c.opens) {
                EXPECT_EQ(caption, Sjis(u8"Dialtally のﾊﾞｰｼﾞｮﾝ情報"));
            }
        }
        EXPECT_EQ(TextOf(dlg, IDC_YEAR), "1998");
        EXPECT_EQ(TextOf(dlg, IDC_PERIOD), period);
        PressEscape();
    });
}

TEST_F(MainDlgTest, TheProgramIconIsTheWindowIconAndTheDragIcon) {
    CMainDlg dlg;
    ASSERT_NE(dlg.m_hIcon, nullptr);
    // Loading the icon again is expected to give the same handle, so the handles here can be
    // compared directly.
    EXPECT_EQ(dlg.m_hIcon, LoadIcon(IDR_MAINFRAME));
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.GetIcon(TRUE), dlg.m_hIcon);
        EXPECT_EQ(dlg.GetIcon(FALSE), dlg.m_hIcon);
        EXPECT_EQ(dlg.Dispatch(WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(dlg.m_hIcon));
        PressEscape();
    });
}

// Minimised, the dialog paints its own icon in the middle of the client area.
TEST_F(MainDlgTest, AMinimisedDialogPaintsTheProgramIconInTheMiddle) {
    CMainDlg dlg;
    RunModalAndEnd(dlg, [&](QDialog* w) {
        // The dialog's own painting, without the controls over it.
        const auto own = [w] {
            QImage image(w->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // The flags leave out DrawChildren, so the controls do not cover the place where the
            // icon is painted.
            w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            return image;
        };
        // Taken before the dialog is minimised, as the picture without an icon for the comparison
        // further down.
        const QImage normal = own();
        dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // The window state may change after the message has been handled, so the test waits for it
        // before it renders.
        ASSERT_TRUE(Eventually([&] { return dlg.IsIconic() != FALSE; }));
        const QImage image = own();
        RECT rect;
        dlg.GetClientRect(&rect);
        // The position is worked out from the client area of the minimised dialog, with the
        // function that has its own table of values below.
        const int x = CenteredIconOffset(rect.right, 32);
        const int y = CenteredIconOffset(rect.bottom, 32);
        // Row 20 of the icon: transparent, then its black frame and white face.
        EXPECT_EQ(image.pixelColor(x, y + 20), w->palette().window().color());
        EXPECT_EQ(image.pixelColor(x + 1, y + 20), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(x + 2, y + 20), QColor(Qt::white));
        // The pixel that is black in the minimised picture must have the plain window colour in
        // the normal one.
        EXPECT_EQ(normal.pixelColor(x + 1, y + 20), w->palette().window().color())
            << "the icon is painted while the dialog is not minimised";
        dlg.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(Eventually([&] { return dlg.IsIconic() == FALSE; }));
    });
}

// The values follow (client - icon + 1) / 2 in integer arithmetic: 33 and 32 give 2 / 2 = 1, and
// 20 and 32 give -11 / 2 = -5. Rounding down would give -6 there, and -1 in place of 0 for 30, so
// the negative cases fix the direction.
TEST(IconPositionTest, CentresTheIconTruncatingTowardZero) {
    const struct {
        int client;
        int icon;
        int offset;
    } kCases[] = {{36, 32, 2}, {30, 32, 0},  {31, 32, 0},  {32, 32, 0}, {33, 32, 1},
                  {35, 32, 2}, {20, 32, -5}, {0, 32, -15}, {48, 16, 16}};
    for (const auto& c : kCases)
        EXPECT_EQ(CenteredIconOffset(c.client, c.icon), c.offset) << c.client << " " << c.icon;
}

} // namespace
