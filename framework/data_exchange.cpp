#include "framework/data_exchange.h"

#include <QAbstractButton>

#include "framework/cwnd.h"
#include "framework/dialog_controls.h"
#include "framework/dialog_window.h"
#include "framework/text_codec.h"

namespace {

// Texts up to this length are compared before they are written.
constexpr size_t kComparedLength = 255;

} // namespace

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate != FALSE) {
        std::string text;
        control->GetWindowText(text);
        // A control that still shows the member leaves its bytes as they are: bytes that are no
        // Shift_JIS character show as U+FFFD, which would come back as other bytes.
        if (text != FromQString(ToQString(value)))
            value = text;
        return;
    }
    // The whole current text takes part in the comparison: a member that equals only the start
    // of a longer text must still replace it.
    std::string current;
    control->GetWindowText(current);
    if (value.size() > kComparedLength || current != value)
        control->SetWindowText(value);
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& value) {
    auto* window = dynamic_cast<DialogWindow*>(pDX->m_pDlgWnd->GetWidget());
    if (window == nullptr)
        return;
    const std::vector<QAbstractButton*> group = window->RadioGroup(firstId);
    if (pDX->m_bSaveAndValidate != FALSE) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked())
                value = static_cast<int>(i);
        }
        return;
    }
    CheckRadioIndex(group, value);
}
