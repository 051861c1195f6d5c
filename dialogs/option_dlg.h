#pragma once

#include <cstdint>
#include <string>

#include "framework/cdialog.h"
#include "period/period_rules.h"

// The period rules live here, whether or not the dialog is on screen.
class COptionDlg : public CDialog {
public:
    explicit COptionDlg(CWnd* pParent = nullptr);
    ~COptionDlg() override;

    PeriodRules Rules() const;
    void SetRules(const PeriodRules& rules);

    BOOL OnInitDialog() override;

    // The rules found on opening, put back by Cancel.
    PeriodRules m_savedRules;

    int32_t m_nStartDay = -1;
    int32_t m_nStartMonth = -1;
    int32_t m_nEndDay = -1;
    int32_t m_nEndMonth = -1;
    std::string m_strEndDay;
    std::string m_strStartDay;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
};
