#include "dialogs/option_dlg.h"

#include "dialogs/focus_and_select.h"
#include "dialogs/resource.h"
#include "framework/input_method.h"
#include "period/period.h"

COptionDlg::COptionDlg(CWnd* pParent) : CDialog(IDD_OPTION, pParent) {}

COptionDlg::~COptionDlg() = default;

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
END_MESSAGE_MAP()

PeriodRules COptionDlg::Rules() const {
    PeriodRules rules;
    rules.m_nStartMonth = m_nStartMonth;
    rules.m_nStartDay = m_nStartDay;
    rules.m_strStartDay = m_strStartDay;
    rules.m_nEndMonth = m_nEndMonth;
    rules.m_nEndDay = m_nEndDay;
    rules.m_strEndDay = m_strEndDay;
    return rules;
}

void COptionDlg::SetRules(const PeriodRules& rules) {
    m_nStartMonth = rules.m_nStartMonth;
    m_nStartDay = rules.m_nStartDay;
    m_strStartDay = rules.m_strStartDay;
    m_nEndMonth = rules.m_nEndMonth;
    m_nEndDay = rules.m_nEndDay;
    m_strEndDay = rules.m_strEndDay;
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
    DisableInputMethod(GetDlgItem(IDC_START_DAY));
    DisableInputMethod(GetDlgItem(IDC_END_DAY));
    m_strSavedEndDay = m_strEndDay;
    m_strSavedStartDay = m_strStartDay;
    m_nSavedEndDay = m_nEndDay;
    m_nSavedEndMonth = m_nEndMonth;
    m_nSavedStartDay = m_nStartDay;
    m_nSavedStartMonth = m_nStartMonth;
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
    m_strEndDay = m_strSavedEndDay;
    m_strStartDay = m_strSavedStartDay;
    m_nEndDay = m_nSavedEndDay;
    m_nEndMonth = m_nSavedEndMonth;
    m_nStartDay = m_nSavedStartDay;
    m_nStartMonth = m_nSavedStartMonth;
    CDialog::OnCancel();
}
