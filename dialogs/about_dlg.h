/*
 * A dialog that adds no state, its content coming from the template.
 */
#pragma once

#include "framework/cdialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
};
