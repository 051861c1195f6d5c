#pragma once

#include <string>
#include <vector>

#include "framework/cdialog.h"

// Template numbers of the test dialogs.
enum : UINT {
    kProbeTemplate = 900,  // labels, edits, buttons, a radio group; centred
    kPlacedTemplate = 901, // no default button, placed at 10, 10 over its owner
    kOwnedTemplate = 902,  // centred over its owner
    kPointSize14 = 903,    // the probe's controls at 14 points
};

enum : int {
    IDC_PATH = 1000,
    IDC_BROWSE = 1001,
    IDC_YEAR = 1003,
    IDC_CALC = 1006,
    IDC_PREV = 1010,
    IDC_CUR = 1011,
    IDC_NEXT = 1012,
    IDC_READOUT = 1015,
    IDC_LITERAL = 1016,
    IDC_NOPREFIX = 1017,
};

void RegisterProbeTemplates();

// A dialog that records every handler it runs.
class CProbeDlg : public CDialog {
public:
    explicit CProbeDlg(UINT templateId = kProbeTemplate, CWnd* parent = nullptr)
        : CDialog(templateId, parent) {}

    std::string m_strPath;
    std::string m_strYear;
    std::string m_strReadout;
    int m_nMonth = 1;

    std::vector<std::string> calls;
    std::vector<UINT> sysCommands;

    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnBrowse() { calls.push_back("browse"); }
    void OnCalc() { calls.push_back("calc"); }
    void OnChangeYear() { calls.push_back("year changed"); }
    void OnClickMonth() { calls.push_back("month clicked"); }
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu);

    DECLARE_MESSAGE_MAP()
};

// Replaces one handler of its base's table and inherits the rest.
class CDerivedProbeDlg : public CProbeDlg {
protected:
    void OnBrowseDerived() { calls.push_back("derived browse"); }

    DECLARE_MESSAGE_MAP()
};
