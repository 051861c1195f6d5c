#pragma once

#include <string>

#include "framework/cdialog.h"
#include "period/plan.h"

// The plan's texts live here, whether or not the dialog is on screen, as the rules do in the
// option dialog.
class CPlanDlg : public CDialog {
public:
    explicit CPlanDlg(CWnd* pParent = nullptr);
    ~CPlanDlg() override;

    PlanTexts Texts() const;
    void SetTexts(const PlanTexts& texts);
    // The plan of the texts; they were checked when the dialog was left with OK, and loaded ones
    // that cannot be read give no plan.
    Plan CurrentPlan() const;

    BOOL OnInitDialog() override;

    std::string m_strAllowance;
    std::string m_strUnitSeconds;
    std::string m_strUnitYen;
    std::string m_strBaseFee;
    std::string m_strFreeBand;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    PlanTexts m_saved; // as found on opening, put back by Cancel
};
