#pragma once

#include <string>

#include "framework/cdialog.h"
#include "modemlog/call_list.h"
#include "period/plan.h"

// The calls of one period: a bar for each of its days, then each call with its cut marks and,
// under a tariff, its charge; the list copied as tab-separated text.
class CCallsDlg : public CDialog {
public:
    // `list` is a succeeded list; `title` names its period.
    CCallsDlg(std::string title, CallList list, const Plan& plan, CWnd* pParent = nullptr);
    ~CCallsDlg() override;

    BOOL OnInitDialog() override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnCopy();

private:
    const Tariff* TariffOrNull() const { return m_plan.tariff ? &*m_plan.tariff : nullptr; }

    std::string m_strTitle;
    CallList m_list;
    Plan m_plan;
};
