/*
 * Edits and holds the five texts of a plan. They are kept as typed: ReadPlan turns them into a
 * Plan when OK checks them and again whenever CurrentPlan is asked. OK takes the screen into the
 * members before the check, so a rejected text is already there and Cancel has to put back the
 * copy made on opening.
 */
#include "dialogs/plan_dlg.h"

#include "dialogs/focus_and_select.h"
#include "dialogs/resource.h"
#include "framework/half_width_digits.h"
#include "framework/input_method.h"

namespace {

// In the order of PlanTexts.
constexpr int kEdits[] = {IDC_PLAN_ALLOWANCE, IDC_PLAN_UNIT_SECONDS, IDC_PLAN_UNIT_YEN,
                          IDC_PLAN_BASE_FEE, IDC_PLAN_FREE_BAND};

} // namespace

CPlanDlg::CPlanDlg(CWnd* pParent) : CDialog(IDD_PLAN, pParent) {}

CPlanDlg::~CPlanDlg() = default;

BEGIN_MESSAGE_MAP(CPlanDlg, CDialog)
END_MESSAGE_MAP()

PlanTexts CPlanDlg::Texts() const {
    // The values are matched by position and all are strings, so the compiler would not notice two
    // of them swapped.
    return PlanTexts{m_strAllowance, m_strUnitSeconds, m_strUnitYen, m_strBaseFee, m_strFreeBand};
}

void CPlanDlg::SetTexts(const PlanTexts& texts) {
    m_strAllowance = texts.allowance;
    m_strUnitSeconds = texts.unitSeconds;
    m_strUnitYen = texts.unitYen;
    m_strBaseFee = texts.baseFee;
    m_strFreeBand = texts.freeBand;
}

Plan CPlanDlg::CurrentPlan() const {
    return ReadPlan(Texts()).plan;
}

void CPlanDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PLAN_ALLOWANCE, m_strAllowance);
    DDX_Text(pDX, IDC_PLAN_UNIT_SECONDS, m_strUnitSeconds);
    DDX_Text(pDX, IDC_PLAN_UNIT_YEN, m_strUnitYen);
    DDX_Text(pDX, IDC_PLAN_BASE_FEE, m_strBaseFee);
    DDX_Text(pDX, IDC_PLAN_FREE_BAND, m_strFreeBand);
}

BOOL CPlanDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const int id : kEdits) {
        DisableInputMethod(GetDlgItem(id));
        TypeHalfWidthDigits(GetDlgItem(id));
    }
    m_saved = Texts();
    return TRUE;
}

void CPlanDlg::OnOK() {
    UpdateData(TRUE);
    const PlanCheck check = ReadPlan(Texts());
    if (!check.outcome.succeeded) {
        ShowOutcome(this, check.outcome);
        // wrongText is an index into kEdits, so the order there must be the one ReadPlan counts
        // in. This comes after ShowOutcome so that its choice of focus is the last.
        FocusAndSelect(this, kEdits[check.wrongText]);
        return;
    }
    CDialog::OnOK();
}

void CPlanDlg::OnCancel() {
    SetTexts(m_saved);
    CDialog::OnCancel();
}
