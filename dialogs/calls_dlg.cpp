/*
 * Shows a list of calls in two tables: a total with a bar for each day, and the calls one by one
 * with their charges when there is a tariff. OnInitDialog fills both from the list and plan given
 * to the constructor. Copying formats that same list again instead of reading the tables.
 */
#include "dialogs/calls_dlg.h"

#include <algorithm>
#include <vector>

#include "dialogs/resource.h"
#include "framework/clipboard.h"
#include "framework/report_table.h"
#include "modemlog/call_days.h"
#include "modemlog/charge.h"
#include "modemlog/messages.h"
#include "modemlog/standard_reading.h"
#include "platform/sjis_text.h"

namespace {

// Dialog units, within the tables' 304 less their frames and scroll bars.
constexpr int kDayWidth = 40;
// The columns of each table add up to 284: 40 + 60 + 184 for the days, and 78 + 78 + 50 + 38 + 40
// for the calls with the yen column. A column can only grow much at another's cost.
constexpr int kDayTotalWidth = 60;
constexpr int kDayBarWidth = 184;
constexpr int kTimeWidth = 78;
constexpr int kDurationWidth = 50;
constexpr int kCutWidth = 38;
constexpr int kYenWidth = 40;

} // namespace

CCallsDlg::CCallsDlg(std::string title, CallList list, const Plan& plan, CWnd* pParent)
    : CDialog(IDD_CALLS, pParent), m_strTitle(std::move(title)), m_list(std::move(list)),
      m_plan(plan) {}

CCallsDlg::~CCallsDlg() = default;

BEGIN_MESSAGE_MAP(CCallsDlg, CDialog)
ON_BN_CLICKED(IDC_CALLS_COPY, OnCopy)
END_MESSAGE_MAP()

BOOL CCallsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItem(IDC_CALLS_TITLE)
        ->SetWindowText(m_strTitle + "  " + kCallsTotalLabel + " " + DurationText(m_list.total));

    const std::vector<DayTotal> days = DaySeconds(m_list.calls, m_list.seconds);
    int64_t largest = 0;
    for (const DayTotal& day : days)
        largest = std::max(largest, day.seconds);
    SetTableColumns(GetDlgItem(IDC_CALLS_DAYS), {{SjisText<u8"日">, kDayWidth, false},
                                                 {kTotalHeader, kDayTotalWidth, true},
                                                 {SjisText<u8"ｸﾞﾗﾌ">, kDayBarWidth, false}});
    std::vector<std::vector<TableCell>> dayRows;
    for (const DayTotal& day : days) {
        const std::string total = DurationText(day.seconds);
        // Bars are relative to the busiest day: with a largest day of 7200 seconds, one of 1800
        // gets 0.25. The checks give 0 when no day has any time, instead of dividing by zero.
        const double share = largest > 0 && day.seconds > 0
                                 ? static_cast<double>(day.seconds) / static_cast<double>(largest)
                                 : 0;
        dayRows.push_back({{DayLabel(day.day)}, {total}, {total, share}});
    }
    SetTableRows(GetDlgItem(IDC_CALLS_DAYS), dayRows);

    const Tariff* tariff = TariffOrNull();
    std::vector<TableColumn> columns = {{kCallStartHeader, kTimeWidth, false},
                                        {kCallEndHeader, kTimeWidth, false},
                                        {kTotalHeader, kDurationWidth, true},
                                        {kCutHeader, kCutWidth, false}};
    // Null means no charges can be shown. The same pointer decides the yen cell of each row below,
    // which keeps the cells in step with the columns.
    if (tariff)
        columns.push_back({kYenHeader, kYenWidth, true});
    SetTableColumns(GetDlgItem(IDC_CALLS_TABLE), columns);
    std::vector<std::vector<TableCell>> rows;
    StandardClock clock;
    for (const Call& call : m_list.calls) {
        rows.push_back({{ReadingText(call.start, ' ')},
                        {ReadingText(call.end, ' ')},
                        {DurationText(call.seconds)},
                        {CutText(call)}});
        if (tariff)
            rows.back().push_back({std::to_string(ChargeOf(call, *tariff, clock).yen)});
    }
    SetTableRows(GetDlgItem(IDC_CALLS_TABLE), rows);
    // By MFC's convention, TRUE leaves the initial focus to the dialog.
    return TRUE;
}

void CCallsDlg::OnCopy() {
    SetClipboardText(CallsTsv(m_list.calls, TariffOrNull()));
}
