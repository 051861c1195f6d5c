/*
 * Drives the yearly report window with simulated keys and clicks and holds what it shows against
 * direct calls of Calculate. A fixture puts a Shift-JIS modem log and saved settings below a
 * temporary directory; the tests then reach the report through the main dialog or build it from
 * the result of ReportYear. ExpectYear is the shared check and works out each row anew, so the
 * table is never compared with itself. The test bodies run while a modal dialog is open, and so
 * they finish by sending a key that closes it.
 */
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/report_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "modemlog/calculate.h"
#include "period/period.h"
#include "settings/settings.h"
#include "support/dialogs/dialog_driver.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// The sessions sit on awkward edges: one runs over New Year from 1997 into 1998, one crosses
// midnight from 20 to 21 May, where the fixture's rules end one month's period and begin the next,
// and the last, on 31 December 2037, has a start but no end. The June session is an ordinary one
// of 1:30:15.
std::string Log() {
    return Sjis(u8"12-31-1997 23:00:00 - 接続が確立しました。\r\n"
                u8"01-01-1998 01:00:00 - ｾｯｼｮﾝの統計\r\n"
                u8"05-20-1998 23:50:00 - 接続が確立しました。\r\n"
                u8"05-21-1998 00:20:00 - セッションの統計\r\n"
                u8"06-10-1998 21:00:00 - 接続を確立しました。\r\n"
                u8"06-10-1998 22:30:15 - セッションの統計\r\n"
                u8"12-31-2037 23:00:00 - 接続が確立しました。\r\n");
}

// Goes through the keyboard, so the dialog sees the same edits as from a user. Typing inserts at
// the cursor, hence the old text is selected and deleted first; an empty text just leaves the edit
// empty. The focus stays in this edit afterwards, which callers build on.
void Retype(CWnd& dialog, int id, const std::string& text) {
    auto* edit = ControlAs<QLineEdit>(Control(dialog, id)->window(), id);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// Each row against Calculate of its own for the year and month, under the rules.
void ExpectYear(QWidget* report, const std::string& log, const std::string& year,
                const PeriodRules& rules) {
    EXPECT_EQ(ToSjis(ControlAs<QLabel>(report, IDC_REPORT_YEAR)->text()),
              year + Sjis(u8"年の接続時間"));
    // The count is asserted, not expected, because the loop below indexes 13 rows. A failed
    // assertion leaves this function but not the test that called it.
    const auto rows = CellsOf(report, IDC_REPORT_TABLE);
    ASSERT_EQ(rows.size(), 13u);
    // The empty month at index 12 asks Calculate for the whole year, which is the table's last
    // row.
    const char* const kMonths[] = {"1", "2", "3",  "4",  "5",  "6", "7",
                                   "8", "9", "10", "11", "12", ""};
    for (size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        // Appended, not added: GCC 12 at -O3 takes a string sum here for an overlapping copy.
        EXPECT_EQ(rows[i][0], i < 12 ? std::to_string(i + 1).append(Sjis(u8"月")) : Sjis(u8"年間"));
        EXPECT_EQ(rows[i][1], PeriodText(year, kMonths[i], rules));
        // Worked out per row, so a month that fails has its own message checked in the time cell
        // while its neighbours still show totals.
        const Outcome single = Calculate(log, year, kMonths[i], rules);
        if (single.succeeded) {
            // 合計接続時間はHHHH:MM:SSです。 holds the cell's HHHH:MM:SS.
            EXPECT_NE(single.text.find(rows[i][2]), std::string::npos) << rows[i][2];
            // The bar's cell carries the total as its text too, except in the year row, where it
            // is empty.
            EXPECT_EQ(rows[i][3], i < 12 ? rows[i][2] : "") << "a bar reads as its total";
        } else {
            EXPECT_EQ(rows[i][2], single.text);
        }
    }
}

// The order of the members matters: m_config and m_log are initialised from m_dir, so m_dir must
// be declared before them, and it is destroyed after them.
class ReportDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication(DialogResources());
        // XDG_CONFIG_HOME already points into the temporary directory here, since members are
        // built before SetUp runs; the folder is made before SaveSettings is asked to store
        // anything.
        std::filesystem::create_directories(m_dir.path() + "/dialtally");
        WriteFileBytes(m_log, Log());
        // The stored path, stored.txt, differs from m_log on purpose: a report read from the
        // settings instead of the screen would not match the expected rows.
        ASSERT_TRUE(SaveSettings(AfxGetAppName(), Settings{m_dir.File("stored.txt"), "", m_rules}));
    }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    // In the POSIX form the sign counts westward, so JST-9 is nine hours ahead of UTC. Fixing it
    // keeps the results the same on machines in other zones.
    ScopedTimeZone m_zone{"JST-9"};
    const std::string m_log = m_dir.File("modem.txt");
    const PeriodRules m_rules = Rules(0, 2, "21", 1, 2, "20");
};

// The path typed but not taken in, the year typed: the report takes them as they are on screen.
TEST_F(ReportDlgTest, OpensFromTheSystemMenuAndByCtrlRForTheYearOnScreen) {
    const struct {
        const char* name;
        std::function<void(CMainDlg&)> open;
    } kWays[] = {
        {"system menu item", [](CMainDlg& main) { main.Dispatch(WM_SYSCOMMAND, IDM_REPORT, 0); }},
        {"Ctrl+R in the year edit",
         [](CMainDlg&) { QTest::keyClick(Focused(), Qt::Key_R, Qt::ControlModifier); }},
        {"Ctrl+R on a button",
         [](CMainDlg& main) {
             // The focus is moved off the edits first, to show that the shortcut does not depend
             // on an edit having it.
             Control(main, IDC_CALC)->setFocus();
             QTest::keyClick(Focused(), Qt::Key_R, Qt::ControlModifier);
         }},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        CMainDlg dlg;
        RunModal(dlg, [&] {
            Retype(dlg, IDC_LOGFILE, m_log);
            // The year is typed last, which leaves the focus in its edit for the second way of
            // opening.
            Retype(dlg, IDC_YEAR, "1998");
            QWidget* main = Control(dlg, IDC_YEAR)->window();
            // The call that opens the report blocks until the report closes, so the checks are
            // handed over as a second function that runs while it is open.
            bool opened = AnswerModal(
                [&] { way.open(dlg); },
                [&](QWidget* report) {
                    EXPECT_NE(report, main);
                    EXPECT_TRUE(report->isModal());
                    EXPECT_EQ(ToSjis(report->windowTitle()), Sjis(u8"年間集計"));
                    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stayed";
                    // The focus comes with the window's activation, which the platform reports
                    // after the window itself.
                    EXPECT_TRUE(Eventually(
                        [&] { return Focused() != nullptr && Focused()->window() == report; },
                        5000));
                    EXPECT_EQ(Focused(), Control(report, IDC_REPORT_TABLE));
                    auto* table = ControlAs<QTableWidget>(report, IDC_REPORT_TABLE);
                    ASSERT_NE(table, nullptr);
                    QStringList titles;
                    for (int c = 0; c < table->columnCount(); ++c)
                        titles << table->horizontalHeaderItem(c)->text();
                    EXPECT_EQ(titles, QStringList({U(u8"月"), U(u8"計算期間"), U(u8"接続時間"),
                                                   U(u8"ｸﾞﾗﾌ")}));
                    ExpectYear(report, m_log, "1998", m_rules);
                    // Closing the report lets way.open return, and with it AnswerModal.
                    QTest::keyClick(report, Qt::Key_Escape);
                });
            EXPECT_TRUE(opened);
            // The main dialog is as it was: the path still typed, not stored.
            EXPECT_EQ(TextOf(dlg, IDC_LOGFILE), m_log);
            EXPECT_TRUE(dlg.GetWidget()->isVisible());
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
    }
}

// Each case is put to the Calculate button first and to the report afterwards, in one dialog, so
// the two messages can be compared directly.
TEST_F(ReportDlgTest, WhatEndsCalculateEndsTheReportWithTheSameMessageAndFocus) {
    const struct {
        const char* name;
        std::string log;
        const char* year;
        int focus;
    } kCases[] = {
        {"empty year", m_log, "", IDC_YEAR},
        {"year of letters", m_log, "abc", IDC_YEAR},
        {"no month representable", m_log, "2038", IDC_YEAR},
        {"empty path", "", "1998", IDC_LOGFILE},
        {"missing log", m_dir.File("none.txt"), "1998", IDC_LOGFILE},
        {"log is a directory", m_dir.path(), "1998", IDC_LOGFILE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CMainDlg dlg;
        RunModal(dlg, [&] {
            Retype(dlg, IDC_LOGFILE, c.log);
            Retype(dlg, IDC_YEAR, c.year);
            const SeenBox calc =
                AnswerBox([&] { QTest::mouseClick(Control(dlg, IDC_CALC), Qt::LeftButton); });
            // An empty month makes the expected result the one for the whole year. It also moves
            // the focus to the month edit, so the focus checked below must have been set by the
            // report command and not left over from the button.
            Retype(dlg, IDC_MONTH, "");
            const SeenBox report = AnswerBox([&] { dlg.Dispatch(WM_SYSCOMMAND, IDM_REPORT, 0); });
            ASSERT_TRUE(report.shown) << "no message, so maybe a report window";
            EXPECT_EQ(report.text, Calculate(c.log, c.year, "", m_rules).text);
            EXPECT_EQ(report.text, calc.text);
            EXPECT_EQ(report.icon, calc.icon);
            EXPECT_EQ(report.focusAfter, Control(dlg, c.focus));
            QTest::keyClick(Focused(), Qt::Key_Escape);
        });
    }
}

TEST_F(ReportDlgTest, PreviousAndNextYearAndCopy) {
    // The dialog is given a finished report to start with; the other years are reached with its
    // buttons: 2036, back to 2035, then forward twice to 2037.
    YearReport first = ReportYear(m_log, "2036", m_rules);
    ASSERT_TRUE(first.outcome.succeeded);
    CReportDlg dlg(m_log, m_rules, first);
    RunModal(dlg, [&](QDialog* report) {
        ExpectYear(report, m_log, "2036", m_rules);
        QTest::mouseClick(Control(report, IDC_REPORT_PREV), Qt::LeftButton);
        ExpectYear(report, m_log, "2035", m_rules);
        QTest::mouseClick(Control(report, IDC_REPORT_NEXT), Qt::LeftButton);
        QTest::mouseClick(Control(report, IDC_REPORT_NEXT), Qt::LeftButton);
        ExpectYear(report, m_log, "2037", m_rules);

        QTest::mouseClick(Control(report, IDC_REPORT_COPY), Qt::LeftButton);
        EXPECT_EQ(ToSjis(QApplication::clipboard()->text()), ReportTsv(dlg.Report()));
        // 28 tabs are what 14 lines with two tabs each come to, as a heading and 13 rows of three
        // columns would give.
        EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\t')), 28);

        // No month of 2038 can be represented: the message, and 2037 stays.
        const SeenBox box =
            AnswerBox([&] { QTest::mouseClick(Control(report, IDC_REPORT_NEXT), Qt::LeftButton); });
        EXPECT_EQ(box.text, Sjis(u8"集計期間が不正です。"));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        ExpectYear(report, m_log, "2037", m_rules);

        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

TEST_F(ReportDlgTest, KeyboardReachesEveryButtonAndTheArrowsMoveInTheTable) {
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, "1998", m_rules));
    RunModal(dlg, [&](QDialog* report) {
        auto* table = ControlAs<QTableWidget>(report, IDC_REPORT_TABLE);
        ASSERT_EQ(Focused(), table);
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Down);
        // Two presses end on row 2 only if the table opened with row 0 current.
        EXPECT_EQ(table->currentRow(), 2);
        EXPECT_EQ(Focused(), table) << "an arrow left the table";
        // One Tab per entry, starting from the table: it must leave the table at once instead of
        // walking its cells, and the last one closes the circle. The int{} gives the braced list a
        // single element type, which the loop needs to deduce it.
        for (const int id : {IDC_REPORT_PREV, IDC_REPORT_NEXT, IDC_REPORT_COPY, IDC_REPORT_PLAN,
                             int{IDCANCEL}, IDC_REPORT_TABLE}) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            EXPECT_EQ(Focused(), Control(report, id)) << id;
        }
        // A mnemonic clicks its button as the platform does, after showing it pressed.
        QTest::keyClick(Focused(), Qt::Key_P, Qt::AltModifier);
        EXPECT_TRUE(Eventually(
            [&] {
                return ToSjis(ControlAs<QLabel>(report, IDC_REPORT_YEAR)->text()) ==
                       Sjis(u8"1997年の接続時間");
            },
            5000));
        ExpectYear(report, m_log, "1997", m_rules);
        QTest::keyClick(Focused(), Qt::Key_Return); // the default button closes
    });
}

// The bar of the selected row stands out from the selection as the others do from the table: a
// month whose bar fills its cell is drawn in another colour than the row around it.
TEST_F(ReportDlgTest, TheSelectedRowsBarStaysVisible) {
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, "1998", m_rules));
    RunModal(dlg, [&](QDialog* report) {
        auto* table = ControlAs<QTableWidget>(report, IDC_REPORT_TABLE);
        ASSERT_NE(table, nullptr);
        // June 1998, 21 May to 20 June under these rules, has a bar past its cell's middle.
        constexpr int kJune = 5;
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "selected" : "not selected");
            // Each pass starts without a selection, so the first really shows the plain row
            // whatever the dialog selected on opening.
            table->clearSelection();
            if (selected)
                table->selectRow(kJune);
            // Column 3 holds the bar. visualRect counts in the viewport's coordinates, so the
            // viewport is grabbed and not the table, whose headers would shift the picture.
            const QRect cell = table->visualRect(table->model()->index(kJune, 3));
            const QImage shot = table->viewport()->grab(cell).toImage();
            // A pixel near the corner stands for the row's background and the centre for the bar,
            // which is why the month must have a bar reaching past the middle.
            const QColor around = shot.pixelColor(1, 1);
            const QColor bar = shot.pixelColor(shot.width() / 2, shot.height() / 2);
            EXPECT_NE(bar, around) << "the bar is drawn in " << bar.name().toStdString()
                                   << " on its row's " << around.name().toStdString();
        }
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
}

} // namespace
