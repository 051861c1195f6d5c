#pragma once

#include <string>
#include <vector>

#include "framework/cdialog.h"
#include "modemlog/charge.h"
#include "modemlog/year_report.h"
#include "period/period_rules.h"

class CPlanDlg;

// The year's report of a window's log and rules, with the wait cursor on `wnd` during the scan.
YearReport ReportWithWaitCursor(CWnd* wnd, const std::string& logPath, const std::string& yearText,
                                const PeriodRules& rules);

// A year's report: each month's period, total and bar, then the whole year's; the previous and
// the next year; the table copied as tab-separated text.
class CReportDlg : public CDialog {
public:
    // `report` is a succeeded report of the log under the rules.
    CReportDlg(const std::string& logPath, const PeriodRules& rules, YearReport report,
               CWnd* pParent = nullptr);
    ~CReportDlg() override;

    BOOL OnInitDialog() override;

    const YearReport& Report() const { return m_report; }
    // The plan that the calls are charged by, and that 料金ﾌﾟﾗﾝ edits; none when not given.
    void SetPlanDialog(CPlanDlg* plan) { m_plan = plan; }

protected:
    DECLARE_MESSAGE_MAP()

    void OnPrevYear();
    void OnNextYear();
    void OnCopy();
    void OnOpenCalls();
    void OnPlan();

private:
    void ShowYear(int64_t year);
    void ShowReport();
    std::vector<PeriodFigures> PlanFigures();

    std::string m_strLogFile;
    PeriodRules m_rules;
    YearReport m_report;
    CPlanDlg* m_plan = nullptr;
    std::vector<PeriodFigures> m_figures; // of the rows shown, under the plan; none without one
};
