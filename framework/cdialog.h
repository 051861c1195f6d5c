#pragma once

#include <memory>

#include "framework/cmenu.h"
#include "framework/cwnd.h"
#include "framework/data_exchange.h"
#include "framework/file_dialog.h"
#include "framework/gdi.h"
#include "framework/message_box.h"
#include "framework/message_map.h"
#include "framework/paint_dc.h"
#include "framework/wait_cursor.h"
#include "framework/win_types.h"

struct DialogState;

// A modal dialog built from the dialog template with its number.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL (or what EndDialog was given), -1 when the dialog cannot be created.
    virtual int DoModal();
    void EndDialog(int result);

    // TRUE: controls to members; FALSE: members to controls. Notifications that the dialog's
    // own controls raise meanwhile are dropped.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // TRUE: the framework gives the focus to the first control with a tab stop.
    virtual BOOL OnInitDialog();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    DECLARE_MESSAGE_MAP()

private:
    UINT m_templateId;
    CWnd* m_pParentWnd;
    std::unique_ptr<DialogState> m_run;
};
