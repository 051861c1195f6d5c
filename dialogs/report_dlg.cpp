/*
 * Shows a year's report as a table with bars, and lets the user step to the years beside it, copy
 * it, edit the plan or open the calls of a row. m_report holds the year on screen and m_figures
 * what the plan makes of it, matched row by row. ShowReport renews the figures before it fills the
 * table, so a change of year or plan goes through it, and copying uses the figures it left.
 */
#include "dialogs/report_dlg.h"

#include <algorithm>
#include <vector>

#include "dialogs/calls_dlg.h"
#include "dialogs/plan_dlg.h"
#include "dialogs/resource.h"
#include "framework/clipboard.h"
#include "framework/report_table.h"
#include "modemlog/call_list.h"
#include "modemlog/messages.h"
#include "modemlog/plan_report.h"
#include "platform/sjis_text.h"

namespace {

// Dialog units; the four fill the table's 304 less its frame. The totals' column holds the
// longest reason a row can have instead of a total.
constexpr int kLabelWidth = 24;
// The four widths come to 24 + 124 + 84 + 68 = 300.
constexpr int kPeriodWidth = 124;
constexpr int kTotalWidth = 84;
constexpr int kBarWidth = 68;
// Under a plan the totals' column holds a total, and the charge and the share take the room.
constexpr int kPlanTotalWidth = 52;
constexpr int kYenWidth = 36;
constexpr int kShareWidth = 36;

} // namespace

YearReport ReportWithWaitCursor(CWnd* wnd, const std::string& logPath, const std::string& yearText,
                                const PeriodRules& rules) {
    // Tells whether the callback ran, so that a report which fails before its scan does not end a
    // wait cursor it had not begun.
    bool waiting = false;
    YearReport report = ReportYear(logPath, yearText, rules, [wnd, &waiting] {
        wnd->BeginWaitCursor();
        waiting = true;
    });
    if (waiting)
        wnd->EndWaitCursor();
    return report;
}

CReportDlg::CReportDlg(const std::string& logPath, const PeriodRules& rules, YearReport report,
                       CWnd* pParent)
    : CDialog(IDD_REPORT, pParent), m_strLogFile(logPath), m_rules(rules),
      m_report(std::move(report)) {}

CReportDlg::~CReportDlg() = default;

BEGIN_MESSAGE_MAP(CReportDlg, CDialog)
ON_BN_CLICKED(IDC_REPORT_PREV, OnPrevYear)
ON_BN_CLICKED(IDC_REPORT_NEXT, OnNextYear)
ON_BN_CLICKED(IDC_REPORT_COPY, OnCopy)
ON_BN_CLICKED(IDC_REPORT_PLAN, OnPlan)
ON_CONTROL(TN_ROWOPENED, IDC_REPORT_TABLE, OnOpenCalls)
END_MESSAGE_MAP()

BOOL CReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowReport();
    return TRUE;
}

void CReportDlg::ShowReport() {
    m_figures = PlanFigures();
    const std::vector<PeriodFigures>& figures = m_figures;
    const std::string year = std::to_string(m_report.year);
    std::string title = year + SjisText<u8"年の接続時間">;
    SetTableName(GetDlgItem(IDC_REPORT_TABLE), year + SjisText<u8"年の年間集計">);
    // The months' bars share one scale, their largest total; the whole year's would dwarf them.
    // Under an allowance the scale holds it too, and a line across each bar shows where it lies.
    int64_t largest = 0;
    // Month 0 marks the whole year's row. A row that is not totaled carries a reason instead of a
    // time and is passed over too.
    for (const ReportRow& row : m_report.rows)
        if (row.month != 0 && row.totaled)
            largest = std::max(largest, row.seconds);
    std::optional<int64_t> allowance;
    // The first row is a month's, so this is the allowance of one month; PlanFigures figures the
    // whole year's row with 12.
    if (!figures.empty())
        allowance = figures.front().allowanceSeconds;
    if (allowance)
        largest = std::max(largest, *allowance);
    const bool charged = !figures.empty() && figures.front().charge.has_value();
    const bool shared = allowance.has_value();
    std::vector<TableColumn> columns = {{kMonthHeader, kLabelWidth, false},
                                        {kPeriodHeader, kPeriodWidth, false}};
    if (!charged && !shared) {
        columns.push_back({kTotalHeader, kTotalWidth, true});
        columns.push_back({SjisText<u8"ｸﾞﾗﾌ">, kBarWidth, false});
    } else {
        columns.push_back({kTotalHeader, kPlanTotalWidth, true});
        // The bar gets what the narrower total frees, 68 + 84 - 52 = 100, and gives up 36 for each
        // extra column. With both it keeps 28, and the columns still come to 300.
        int bar = kBarWidth + kTotalWidth - kPlanTotalWidth;
        if (charged) {
            columns.push_back({kYenHeader, kYenWidth, true});
            bar -= kYenWidth;
        }
        if (shared) {
            columns.push_back({kShareHeader, kShareWidth, true});
            bar -= kShareWidth;
        }
        columns.push_back({SjisText<u8"ｸﾞﾗﾌ">, bar, false});
    }
    SetTableColumns(GetDlgItem(IDC_REPORT_TABLE), columns);
    std::vector<std::vector<TableCell>> rows;
    for (size_t r = 0; r < m_report.rows.size(); ++r) {
        const ReportRow& row = m_report.rows[r];
        const std::string total = row.totaled ? DurationText(row.seconds) : row.reason;
        // -1 means no bar at all and stays only on the whole year's row. A month without a total
        // or without any time gets 0, which keeps the cell and its text. With a largest of 36000
        // seconds, a month of 9000 gets 0.25.
        double share = -1;
        if (row.month != 0)
            share = row.totaled && largest > 0 && row.seconds > 0
                        ? static_cast<double>(row.seconds) / static_cast<double>(largest)
                        : 0;
        TableCell bar{total, share};
        if (allowance && row.month != 0) {
            // The largest was raised to the allowance above, so the mark does not pass 1: an
            // allowance of 54000 seconds beside a month of 72000 stands at 0.75. The test avoids
            // dividing by zero when both are 0.
            bar.mark =
                largest > 0 ? static_cast<double>(*allowance) / static_cast<double>(largest) : 0;
            // A month that uses exactly its allowance is not over it.
            if (row.totaled && row.seconds > *allowance)
                bar.text += std::string(" ") + SjisText<u8"上限超過">;
        }
        // The cells must follow the order in which the columns were chosen above, with the same
        // two conditions for the extra ones.
        rows.push_back({{RowLabel(row.month)}, {row.periodText}, {total}});
        // The charge of the calls, the base fee in it, and the share of the allowance used.
        if (charged)
            rows.back().push_back(
                {row.totaled ? std::to_string(figures[r].charge->yen) : std::string()});
        if (shared)
            rows.back().push_back(
                {row.totaled && figures[r].allowanceSeconds
                     ? PercentText(row.seconds, *figures[r].allowanceSeconds) + "%"
                     : std::string()});
        rows.back().push_back(share < 0 ? TableCell{} : bar);
        if (!figures.empty() && row.month != 0 && row.totaled && figures[r].estimateSeconds) {
            title += "  " + RowLabel(row.month) + SjisText<u8"の見込み"> + " " +
                     DurationText(*figures[r].estimateSeconds);
            if (figures[r].dailyBudgetSeconds)
                title += std::string(SjisText<u8"、1日あたり">) + " " +
                         DurationText(*figures[r].dailyBudgetSeconds);
        }
    }
    // Set after the loop, since the rows add their estimates to the title.
    GetDlgItem(IDC_REPORT_YEAR)->SetWindowText(title);
    SetTableRows(GetDlgItem(IDC_REPORT_TABLE), rows);
}

// Gives one entry for each row of m_report in the same order, or none at all, so callers test for
// empty and then index by row.
std::vector<PeriodFigures> CReportDlg::PlanFigures() {
    const Plan plan = m_plan ? m_plan->CurrentPlan() : Plan{};
    // Without a plan the log is not scanned again, and the table and the copied text take their
    // plain form.
    if (plan.empty())
        return {};
    bool waiting = false;
    const YearCalls calls =
        ListYearCalls(m_strLogFile, std::to_string(m_report.year), m_rules, [this, &waiting] {
            BeginWaitCursor();
            waiting = true;
        });
    if (waiting)
        EndWaitCursor();
    // The log is read afresh here and may have changed since the report was made. Figures are
    // matched to rows by index, so a different number of rows gives none.
    if (!calls.report.outcome.succeeded || calls.report.rows.size() != m_report.rows.size())
        return {};
    // Read once, so that all the rows are figured against the same day.
    const std::optional<Today> today = ClockToday();
    std::vector<PeriodFigures> figures;
    for (size_t r = 0; r < calls.report.rows.size(); ++r) {
        const ReportRow& row = calls.report.rows[r];
        // A month's row counts as 1 month and the whole year's as 12; a row without a total gets
        // no today.
        figures.push_back(FigurePeriod(calls.calls[r], PeriodTimeValues(row.period), plan,
                                       row.month ? 1 : 12, row.totaled ? today : std::nullopt));
    }
    return figures;
}

void CReportDlg::ShowYear(int64_t year) {
    YearReport report = ReportWithWaitCursor(this, m_strLogFile, std::to_string(year), m_rules);
    if (!report.outcome.succeeded) {
        // The year shown stays; the message is the one Calculate gives for that year.
        MessageBox(report.outcome.text, nullptr, report.outcome.icon);
        return;
    }
    // The new report must be in place before ShowReport, because PlanFigures lists the calls of
    // m_report.year and compares the number of rows.
    m_report = std::move(report);
    ShowReport();
}

void CReportDlg::OnPrevYear() {
    // Widened before the step, so that it cannot overflow a narrower type.
    ShowYear(int64_t{m_report.year} - 1);
}

void CReportDlg::OnNextYear() {
    ShowYear(int64_t{m_report.year} + 1);
}

void CReportDlg::OnCopy() {
    // The choice follows the figures behind the table on screen, so the copy needs no scan of its
    // own.
    SetClipboardText(m_figures.empty() ? ReportTsv(m_report) : ReportPlanTsv(m_report, m_figures));
}

void CReportDlg::OnOpenCalls() {
    const int r = GetTableCurrentRow(GetDlgItem(IDC_REPORT_TABLE));
    // The negative test comes first, because -1 cast to size_t would be a huge index. A row
    // showing a reason instead of a total has no calls to open.
    if (r < 0 || static_cast<size_t>(r) >= m_report.rows.size() || !m_report.rows[r].totaled)
        return;
    const ReportRow& row = m_report.rows[static_cast<size_t>(r)];
    bool waiting = false;
    // The whole year's row passes an empty month text, while the row of month 3 passes "3".
    CallList list =
        ListCalls(m_strLogFile, std::to_string(m_report.year),
                  row.month ? std::to_string(row.month) : std::string(), m_rules, [this, &waiting] {
                      BeginWaitCursor();
                      waiting = true;
                  });
    if (waiting)
        EndWaitCursor();
    if (!list.outcome.succeeded) {
        MessageBox(list.outcome.text, nullptr, list.outcome.icon);
        return;
    }
    CCallsDlg dlg(RowLabel(row.month) + "  " + row.periodText, std::move(list),
                  m_plan ? m_plan->CurrentPlan() : Plan{}, this);
    dlg.DoModal();
}

void CReportDlg::OnPlan() {
    // Only OK redraws, as Cancel has put the old texts back. A new plan can change the columns as
    // well as the figures, so the whole table is made again.
    if (m_plan && m_plan->DoModal() == IDOK)
        ShowReport();
}
