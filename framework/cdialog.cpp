#include "framework/cdialog.h"

#include <QApplication>

#include "framework/cwinapp.h"
#include "framework/dialog_state.h"
#include "framework/dialog_window.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parentWnd)
    : m_templateId(templateId), m_pParentWnd(parentWnd), m_dialog(std::make_unique<DialogState>()) {
}

CDialog::~CDialog() = default;

namespace {

// Without an explicit parent a dialog is owned by the window the user is working in: the topmost
// modal dialog, or else the application's main window.
QWidget* OwnerFor(CWnd* parent, const CWnd* self) {
    if (parent != nullptr && parent->GetWidget() != nullptr)
        return parent->GetWidget()->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main != self && main->GetWidget() != nullptr)
        return main->GetWidget()->window();
    return nullptr;
}

} // namespace

int CDialog::DoModal() {
    if (qApp == nullptr || m_dialog->window != nullptr)
        return -1;
    const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
    if (tmpl == nullptr)
        return -1;

    auto* window = new DialogWindow(this, *tmpl, OwnerFor(m_pParentWnd, this));
    m_dialog->window = window;
    m_dialog->result = IDCANCEL;
    m_dialog->ended = false;
    Attach(window);

    if (OnInitDialog() != FALSE && !m_dialog->ended)
        window->FocusFirstTabStop();
    if (!m_dialog->ended) {
        window->PlaceOnScreen();
        window->exec();
    }

    const int result = m_dialog->result;
    Detach();
    m_dialog->window = nullptr;
    delete window;
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int result) {
    m_dialog->result = result;
    m_dialog->ended = true;
    if (m_dialog->window != nullptr)
        m_dialog->window->Finish(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (m_dialog->window == nullptr)
        return FALSE;
    ++m_dialog->exchanges;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    --m_dialog->exchanges;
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
