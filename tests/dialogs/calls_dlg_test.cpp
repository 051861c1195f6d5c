/*
 * Drives the yearly report, the list of calls behind one of its rows and the plan dialog against a
 * small log with known times, and checks the figures they show. The fixture writes the log to a
 * temporary directory that also serves as the configuration directory, so settings saved by a test
 * stay inside it. A test computes the year's report from the log, may attach a plan to the report
 * dialog, and then opens it modally. The plan decides which columns appear: none of its own
 * without a plan, the share used under an allowance, the charge under a tariff.
 */
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "dialogs/dialog_resources.h"
#include "dialogs/main_dlg.h"
#include "dialogs/plan_dlg.h"
#include "dialogs/report_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "modemlog/call_list.h"
#include "modemlog/charge.h"
#include "settings/plan_settings.h"
#include "settings/settings.h"
#include "support/dialogs/dialog_driver.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// May: one call over midnight; June: one call and one still open at the period's end.
std::string Log() {
    // The May call lasts 30:00, ten minutes of it before midnight. The first June call lasts
    // 1:30:15 (5415 s); the second has no closing line and is cut at 23:59:59, which gives 59:59
    // (3599 s). June's total is therefore 2:30:14, or 9014 s, and the expected values below rest
    // on these figures.
    return Sjis(u8"05-20-1998 23:50:00 - 接続が確立しました。\r\n"
                u8"05-21-1998 00:20:00 - ｾｯｼｮﾝの統計\r\n"
                u8"06-10-1998 21:00:00 - 接続を確立しました。\r\n"
                u8"06-10-1998 22:30:15 - セッションの統計\r\n"
                u8"06-30-1998 23:00:00 - 接続が確立しました。\r\n");
}

// Gives an empty list when the table is missing, so a comparison fails instead of a null pointer
// being followed. Each column must have a header item.
QStringList Titles(QWidget* window, int id) {
    auto* table = ControlAs<QTableWidget>(window, id);
    QStringList titles;
    for (int c = 0; table != nullptr && c < table->columnCount(); ++c)
        titles << table->horizontalHeaderItem(c)->text();
    return titles;
}

class CallsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication(DialogResources());
        std::filesystem::create_directories(m_dir.path() + "/dialtally");
        WriteFileBytes(m_log, Log());
    }

    // Opens the report's row, by `open`, and hands the calls' window to `look`.
    void OpenRow(CReportDlg& dlg, int row, const std::function<void(QTableWidget*)>& open,
                 const std::function<void(QWidget*)>& look) {
        // Two modal loops are nested here: the report's, and within it that of the calls' window,
        // which AnswerModal waits for while `open` acts on the table. Each is ended with Escape,
        // the inner one first.
        RunModal(dlg, [&](QDialog* report) {
            auto* table = ControlAs<QTableWidget>(report, IDC_REPORT_TABLE);
            ASSERT_NE(table, nullptr);
            // A key sent by `open` acts on the current row, so the focus and the current cell are
            // set before it runs. Rows count from 0: row 4 is May, row 12 the whole year.
            table->setFocus();
            table->setCurrentCell(row, 0);
            const bool opened = AnswerModal([&] { open(table); },
                                            [&](QWidget* calls) {
                                                look(calls);
                                                QTest::keyClick(calls, Qt::Key_Escape);
                                            });
            EXPECT_TRUE(opened);
            EXPECT_TRUE(report->isVisible()) << "Enter went on to the default button";
            QTest::keyClick(report, Qt::Key_Escape);
        });
    }

    // Declared first because the configuration path and the log's path are taken from it; being
    // destroyed last, it also outlives the environment setting that points to it.
    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    // A POSIX zone nine hours ahead of UTC with no summer time, so the results do not depend on
    // the machine's own zone.
    ScopedTimeZone m_zone{"JST-9"};
    const std::string m_log = m_dir.File("modem.txt");
    const PeriodRules m_rules = DefaultPeriodRules();
};

TEST_F(CallsDlgTest, EnterOnAMonthShowsItsCallsAndDays) {
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, "1998", m_rules));
    OpenRow(
        dlg, 4, [](QTableWidget* table) { QTest::keyClick(table, Qt::Key_Return); },
        [&](QWidget* calls) {
            EXPECT_TRUE(calls->isModal());
            EXPECT_EQ(ToSjis(calls->windowTitle()), Sjis(u8"接続の一覧"));
            EXPECT_EQ(ToSjis(ControlAs<QLabel>(calls, IDC_CALLS_TITLE)->text()),
                      Sjis(u8"5月  1998年05月01日～1998年05月31日  合計 0000:30:00"));
            EXPECT_EQ(Titles(calls, IDC_CALLS_TABLE),
                      QStringList({U(u8"開始"), U(u8"終了"), U(u8"接続時間"), U(u8"区切り")}));
            // The call over midnight stays one row here, with its full 30 minutes; only the days
            // below split it.
            EXPECT_EQ(CellsOf(calls, IDC_CALLS_TABLE),
                      (std::vector<std::vector<std::string>>{
                          {"1998-05-20 23:50:00", "1998-05-21 00:20:00", "0000:30:00", ""}}));
            // A bar per day, the call split at midnight; each bar reads as its total.
            const auto days = CellsOf(calls, IDC_CALLS_DAYS);
            // One row for each day of May, with or without calls, so the index is the day less
            // one: days[19] is the 20th.
            ASSERT_EQ(days.size(), 31u);
            EXPECT_EQ(days[0], (std::vector<std::string>{"5/1", "0000:00:00", "0000:00:00"}));
            EXPECT_EQ(days[19], (std::vector<std::string>{"5/20", "0000:10:00", "0000:10:00"}));
            EXPECT_EQ(days[20], (std::vector<std::string>{"5/21", "0000:20:00", "0000:20:00"}));

            // The mnemonic reaches the window once the platform has made it active.
            ASSERT_TRUE(Eventually(
                [&] { return Focused() != nullptr && Focused()->window() == calls; }, 5000));
            QTest::keyClick(Focused(), Qt::Key_C, Qt::AltModifier);
            // The copy carries the headings and ends each row with a line break. The empty mark of
            // the last column still leaves its tab before it.
            EXPECT_TRUE(Eventually(
                [&] {
                    return ToSjis(QApplication::clipboard()->text()) ==
                           Sjis(u8"開始\t終了\t接続時間\t区切り\n"
                                u8"1998-05-20 23:50:00\t1998-05-21 00:20:00\t0000:30:00\t\n");
                },
                5000));
        });
}

TEST_F(CallsDlgTest, ADoubleClickOpensTheRowWithTheCutMarksAndCharges) {
    CPlanDlg plan;
    // The texts are, in order, the allowance, the seconds in a unit, the yen for a unit, the base
    // fee and the free band. Here a unit of 180 seconds costs 10 yen.
    plan.SetTexts(PlanTexts{"", "180", "10", "", ""});
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, "1998", m_rules));
    dlg.SetPlanDialog(&plan);
    OpenRow(
        dlg, 5,
        [](QTableWidget* table) {
            // visualItemRect is in the viewport's coordinates, so the double click must go to the
            // viewport and not to the table itself.
            const QRect cell = table->visualItemRect(table->item(5, 0));
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        },
        [&](QWidget* calls) {
            EXPECT_EQ(Titles(calls, IDC_CALLS_TABLE),
                      QStringList(
                          {U(u8"開始"), U(u8"終了"), U(u8"接続時間"), U(u8"区切り"), U(u8"料金")}));
            // Each call is charged in whole units, rounded up: 5415 / 180 is just over 30, so 31
            // units make 310 yen, and 3599 / 180 is just under 20, so 20 units make 200.
            EXPECT_EQ(CellsOf(calls, IDC_CALLS_TABLE),
                      (std::vector<std::vector<std::string>>{
                          {"1998-06-10 21:00:00", "1998-06-10 22:30:15", "0001:30:15", "", "310"},
                          {"1998-06-30 23:00:00", "1998-06-30 23:59:59", "0000:59:59",
                           Sjis(u8"期間終了"), "200"}}));
        });
}

TEST_F(CallsDlgTest, UnderAnAllowanceTheBarsShowItAndTheMonthsOverIt) {
    CPlanDlg plan;
    plan.SetTexts(PlanTexts{"1:00", "", "", "", ""});
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, "1998", m_rules));
    dlg.SetPlanDialog(&plan);
    RunModal(dlg, [&](QDialog* report) {
        auto* table = ControlAs<QTableWidget>(report, IDC_REPORT_TABLE);
        ASSERT_NE(table, nullptr);
        // The share used beside each total, then the bars: June's 2:30:14 is the scale, the
        // allowance's line at 1:00 of it; May's half hour is within it.
        const int barColumn = table->columnCount() - 1;
        EXPECT_EQ(
            Titles(report, IDC_REPORT_TABLE),
            QStringList({U(u8"月"), U(u8"計算期間"), U(u8"接続時間"), U(u8"使用率"), U(u8"ｸﾞﾗﾌ")}));
        // 1800 of 3600 seconds for May; for June 9014 / 3600 = 2.5039, shown as 250.4%.
        EXPECT_EQ(ToSjis(table->item(4, 3)->text()), "50.0%");
        EXPECT_EQ(ToSjis(table->item(5, 3)->text()), "250.4%");
        // The connection of June 30th is still up at the year's end; the year has twelve
        // allowances.
        EXPECT_EQ(ToSjis(table->item(12, 3)->text()),
                  PercentText(dlg.Report().rows[12].seconds, 12 * 3600) + "%");
        const QTableWidgetItem* may = table->item(4, barColumn);
        const QTableWidgetItem* june = table->item(5, barColumn);
        ASSERT_TRUE(may && june);
        EXPECT_EQ(ToSjis(may->data(Qt::AccessibleTextRole).toString()), "0000:30:00");
        EXPECT_EQ(ToSjis(june->data(Qt::AccessibleTextRole).toString()),
                  Sjis(u8"0002:30:14 上限超過"));
        // UserRole + 1 holds the total and UserRole + 2 the allowance, both as fractions of the
        // largest month, June's 9014 seconds. The accessible text gives the same total in words,
        // with a note when it is over the allowance.
        EXPECT_DOUBLE_EQ(june->data(Qt::UserRole + 1).toDouble(), 1.0);
        EXPECT_DOUBLE_EQ(may->data(Qt::UserRole + 1).toDouble(), 1800.0 / 9014);
        EXPECT_DOUBLE_EQ(may->data(Qt::UserRole + 2).toDouble(), 3600.0 / 9014);
        EXPECT_FALSE(table->item(12, barColumn) &&
                     table->item(12, barColumn)->data(Qt::UserRole + 2).isValid())
            << "the whole year has no bar";
        // 1998 holds no today: no estimate.
        EXPECT_EQ(ToSjis(ControlAs<QLabel>(report, IDC_REPORT_YEAR)->text()),
                  Sjis(u8"1998年の接続時間"));
        QTest::keyClick(report, Qt::Key_Escape);
    });
}

TEST_F(CallsDlgTest, UnderATariffEachMonthHasItsCharge) {
    CPlanDlg plan;
    plan.SetTexts(PlanTexts{"", "180", "10", "1000", "23:00-08:00"});
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, "1998", m_rules));
    dlg.SetPlanDialog(&plan);
    RunModal(dlg, [&](QDialog* report) {
        auto* table = ControlAs<QTableWidget>(report, IDC_REPORT_TABLE);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(
            Titles(report, IDC_REPORT_TABLE),
            QStringList({U(u8"月"), U(u8"計算期間"), U(u8"接続時間"), U(u8"料金"), U(u8"ｸﾞﾗﾌ")}));
        // May's call lies in the free band; June's first costs 31 units, its second none.
        EXPECT_EQ(ToSjis(table->item(0, 3)->text()), "1000");
        EXPECT_EQ(ToSjis(table->item(4, 3)->text()), "1000");
        EXPECT_EQ(ToSjis(table->item(5, 3)->text()), "1310");
        // The whole year: its own calls, twelve base fees.
        const CallList year = ListCalls(m_log, "1998", "", m_rules);
        const PeriodFigures figures =
            FigurePeriod(year.calls, year.seconds, plan.CurrentPlan(), 12, std::nullopt);
        EXPECT_EQ(ToSjis(table->item(12, 3)->text()), std::to_string(figures.charge->yen));
        // Twelve base fees of 1000 make 12000, so a larger sum shows that the calls themselves
        // were charged too.
        EXPECT_GT(figures.charge->yen, 12000);

        // ｺﾋﾟｰ takes the plan's columns along.
        QTest::keyClick(Control(report, IDC_REPORT_COPY), Qt::Key_Space);
        EXPECT_TRUE(Eventually([] {
            const QStringList lines = QApplication::clipboard()->text().split(u'\n');
            return lines.size() == 15 &&
                   lines[0] == U(u8"月\t計算期間\t接続時間\t課金時間\t料金") &&
                   lines[6] == U(u8"6月\t1998年06月01日～1998年06月30日\t0002:30:14\t"
                                 u8"0001:30:15\t1310");
        })) << QApplication::clipboard()->text().toStdString();
        QTest::keyClick(report, Qt::Key_Escape);
    });
}

TEST_F(CallsDlgTest, TheMonthOfTodayHasItsEstimateInTheTitle) {
    // The clock is read once, so that the log's date, the report's year and the month expected in
    // the title come from the same moment.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char lines[256];
    std::snprintf(lines, sizeof lines, "%02d-%02d-%04d 00:00:00 - ", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900);
    std::string log = lines + Sjis(u8"接続が確立しました。\r\n");
    std::snprintf(lines, sizeof lines, "%02d-%02d-%04d 00:00:10 - ", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900);
    log += lines + Sjis(u8"ｾｯｼｮﾝの統計\r\n");
    // Replaces the fixture's log with one ten-second call of today; this has to come before
    // ReportYear reads the file.
    WriteFileBytes(m_log, log);
    CPlanDlg plan;
    plan.SetTexts(PlanTexts{"10:00", "", "", "", ""});
    const std::string year = std::to_string(local.tm_year + 1900);
    CReportDlg dlg(m_log, m_rules, ReportYear(m_log, year, m_rules));
    dlg.SetPlanDialog(&plan);
    RunModal(dlg, [&](QDialog* report) {
        const std::string title = ToSjis(ControlAs<QLabel>(report, IDC_REPORT_YEAR)->text());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The estimate itself changes with the day of the month and is not compared.
        EXPECT_EQ(title.rfind(year + Sjis(u8"年の接続時間  ") + std::to_string(local.tm_mon + 1) +
                                  Sjis(u8"月の見込み "),
                              0),
                  0u)
            << title;
        EXPECT_NE(title.find(Sjis(u8"、1日あたり ")), std::string::npos) << title;
        QTest::keyClick(report, Qt::Key_Escape);
    });
}

TEST_F(CallsDlgTest, ThePlanIsEditedFromTheSystemMenuAndKeptOnExit) {
    CMainDlg dlg;
    RunModal(dlg, [&] {
        // The command is dispatched straight to the dialog, as a choice in the system menu would
        // arrive, without opening that menu.
        const bool opened =
            AnswerModal([&] { dlg.Dispatch(WM_SYSCOMMAND, IDM_PLAN, 0); },
                        [&](QWidget* plan) {
                            EXPECT_EQ(ToSjis(plan->windowTitle()), Sjis(u8"料金プラン"));
                            TypeOver(Control(plan, IDC_PLAN_ALLOWANCE), "40:00");
                            TypeOver(Control(plan, IDC_PLAN_UNIT_SECONDS), "180");
                            TypeOver(Control(plan, IDC_PLAN_UNIT_YEN), "10");
                            // A band without its end is refused: a message box appears, the plan
                            // dialog stays open and the focus returns to the field at fault.
                            TypeOver(Control(plan, IDC_PLAN_FREE_BAND), "23:00");
                            const SeenBox box =
                                AnswerBox([&] { QTest::keyClick(plan, Qt::Key_Return); });
                            EXPECT_EQ(box.text, Sjis(u8"無料時間帯が不正です。"));
                            EXPECT_EQ(box.focusAfter, Control(plan, IDC_PLAN_FREE_BAND));
                            // Full-width digits are accepted, and the texts read back below have
                            // them in plain ASCII.
                            TypeOver(Control(plan, IDC_PLAN_FREE_BAND), U(u8"２３:00-08:00"));
                            QTest::keyClick(plan, Qt::Key_Return);
                        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(dlg.m_dlgPlan.Texts(), (PlanTexts{"40:00", "180", "10", "", "23:00-08:00"}));

        // Cancel puts back what was there on opening.
        AnswerModal([&] { dlg.Dispatch(WM_SYSCOMMAND, IDM_PLAN, 0); },
                    [&](QWidget* plan) {
                        TypeOver(Control(plan, IDC_PLAN_UNIT_YEN), "99");
                        QTest::keyClick(plan, Qt::Key_Escape);
                    });
        EXPECT_EQ(dlg.m_dlgPlan.Texts().unitYen, "10");
        // The accepted plan lives only in the dialog object so far; the settings still give an
        // empty one.
        EXPECT_EQ(LoadPlan(AfxGetAppName()), PlanTexts{}) << "nothing is written before the exit";
        dlg.SaveSettings(); // as an exit with OK does
        QTest::keyClick(Control(dlg, IDC_YEAR)->window(), Qt::Key_Escape);
    });
    EXPECT_EQ(LoadPlan(AfxGetAppName()), (PlanTexts{"40:00", "180", "10", "", "23:00-08:00"}));
    // A new main dialog has the saved plan as soon as it is constructed, before any window is
    // shown.
    CMainDlg next;
    EXPECT_EQ(next.m_dlgPlan.Texts(), (PlanTexts{"40:00", "180", "10", "", "23:00-08:00"}));
}

} // namespace
