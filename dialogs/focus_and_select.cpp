/*
 * Turns a core outcome into what the user sees: a message box, then the focus on the edit it
 * names.
 */
#include "dialogs/focus_and_select.h"

#include "dialogs/resource.h"
#include "framework/cwnd.h"
#include "framework/message_box.h"

void FocusAndSelect(CWnd* dialog, int id) {
    CWnd* edit = dialog->GetDlgItem(id);
    edit->SetFocus();
    // The range 0 to -1 means the whole text, so typing replaces it.
    edit->SendMessage(EM_SETSEL, 0, -1);
    edit->SendMessage(EM_SCROLLCARET);
}

int FocusControlId(Focus focus) {
    switch (focus) {
    case Focus::LogFile:
        return IDC_LOGFILE;
    case Focus::Year:
        return IDC_YEAR;
    case Focus::Month:
        return IDC_MONTH;
    case Focus::StartDay:
        return IDC_START_DAY;
    case Focus::EndDay:
        return IDC_END_DAY;
    case Focus::Unchanged:
        break;
    }
    return 0;
}

void ShowOutcome(CWnd* dialog, const Outcome& outcome) {
    AfxMessageBox(outcome.text, MB_OK | outcome.icon);
    // An outcome that names no edit gives 0 and leaves the focus alone.
    if (const int id = FocusControlId(outcome.focus))
        FocusAndSelect(dialog, id);
}
