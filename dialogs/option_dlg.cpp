#include "dialogs/option_dlg.h"

#include <tuple>

#include "dialogs/focus_and_select.h"
#include "dialogs/resource.h"
#include "framework/half_width_digits.h"
#include "framework/input_method.h"
#include "period/period.h"

COptionDlg::COptionDlg(CWnd* pParent) : CDialog(IDD_OPTION, pParent) {}

COptionDlg::~COptionDlg() = default;

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
END_MESSAGE_MAP()

namespace {

// The six rules in one order, of a PeriodRules or of the dialog, whose members have the same
// names; every copy between them is then one assignment.
template <class Rules> auto Tie(Rules& rules) {
    return std::tie(rules.m_nStartMonth, rules.m_nStartDay, rules.m_strStartDay, rules.m_nEndMonth,
                    rules.m_nEndDay, rules.m_strEndDay);
}

} // namespace

PeriodRules COptionDlg::Rules() const {
    PeriodRules rules;
    Tie(rules) = Tie(*this);
    return rules;
}

void COptionDlg::SetRules(const PeriodRules& rules) {
    Tie(*this) = Tie(rules);
}

void COptionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_START_FIRST, m_nStartDay);
    DDX_Radio(pDX, IDC_START_PREV, m_nStartMonth);
    DDX_Radio(pDX, IDC_END_FIRST, m_nEndDay);
    DDX_Radio(pDX, IDC_END_PREV, m_nEndMonth);
    DDX_Text(pDX, IDC_END_DAY, m_strEndDay);
    DDX_Text(pDX, IDC_START_DAY, m_strStartDay);
}

BOOL COptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const int id : {IDC_START_DAY, IDC_END_DAY}) {
        DisableInputMethod(GetDlgItem(id));
        TypeHalfWidthDigits(GetDlgItem(id));
    }
    m_savedRules = Rules();
    return TRUE;
}

void COptionDlg::OnOK() {
    // The screen goes into the rules before the check, which is why Cancel restores them.
    UpdateData(TRUE);
    const Outcome check = CheckSpecifiedDays(Rules());
    if (!check.succeeded) {
        ShowOutcome(this, check);
        return;
    }
    CDialog::OnOK();
}

void COptionDlg::OnCancel() {
    SetRules(m_savedRules);
    CDialog::OnCancel();
}
