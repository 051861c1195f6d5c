/*
 * Runs modal dialogs: DoModal builds a window from the template, lets OnInitDialog fill it, runs
 * Qt's event loop and deletes the window again. The state of the run is shared with the window
 * through DialogState, and EndDialog records the result there before it finishes the window.
 */
#include "framework/cdialog.h"

#include <QApplication>

#include "framework/cwinapp.h"
#include "framework/dialog_state.h"
#include "framework/dialog_window.h"
#include "framework/modal_owner.h"
#include "framework/resources.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parentWnd)
    : m_templateId(templateId), m_pParentWnd(parentWnd), m_run(std::make_unique<DialogState>()) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    // A second run while the window is still up would overwrite the first run's state.
    if (qApp == nullptr || m_run->window != nullptr)
        return -1;
    const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
    if (tmpl == nullptr)
        return -1;

    QWidget* const owner = ModalOwner(m_pParentWnd, this);
    auto* window = new DialogWindow(this, *m_run, *tmpl, owner);
    m_run->window = window;
    m_run->result = IDCANCEL;
    m_run->ended = false;
    Attach(window);

    if (OnInitDialog() != FALSE && !m_run->ended)
        window->FocusFirstTabStop();
    // OnInitDialog may already have called EndDialog; the loop is then skipped and the recorded
    // result returned.
    if (!m_run->ended) {
        window->PlaceOnScreen();
        window->exec();
    }

    const int result = m_run->result;
    // Detaching first drops the child objects that GetDlgItem handed out, so pointers to them end
    // with the run.
    Detach();
    m_run->window = nullptr;
    delete window;
    ReactivateOwner(owner);
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int result) {
    m_run->result = result;
    m_run->ended = true;
    if (m_run->window != nullptr)
        m_run->window->Finish(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (m_run->window == nullptr)
        return FALSE;
    // A count rather than a flag, so that a nested exchange does not end the outer one's
    // suppression of notifications.
    ++m_run->exchanges;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    --m_run->exchanges;
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Closing goes through the message table as a click on cancel, so an overridden OnCancel
        // decides whether the dialog ends.
        OnCmdMsg(IDCANCEL, BN_CLICKED);
        return 0;
    case WM_COMMAND:
        // Commands that the dialog does not handle go on to the application, as the help
        // command does.
        if (CWinApp* app = AfxGetApp())
            app->OnWndMsg(message, wParam, lParam, nullptr);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
