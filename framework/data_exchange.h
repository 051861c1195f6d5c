#pragma once

#include <string>

#include "framework/win_types.h"

class CWnd;

// One sweep of a dialog's data exchange: towards the members (save) or towards the controls.
class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// The whole text of a control. Towards the control a text that is already there is not written
// again, so the caret and the selection stay where they are.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// A radio group starting at firstId and ending before the next group start: the index of the
// checked button, -1 when none is; a value outside the group checks none.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
