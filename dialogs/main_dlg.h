#pragma once

#include <string>

#include "dialogs/option_dlg.h"
#include "dialogs/plan_dlg.h"
#include "framework/cdialog.h"

class CMainDlg : public CDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    BOOL OnInitDialog() override;

    // Writes the rules and, when it changed, the path back to the settings file. Where that
    // fails, the user chooses between trying again and ending without saving; false for the
    // latter.
    bool SaveSettings() const;

    COptionDlg m_dlgOption;
    CPlanDlg m_dlgPlan;
    // Kept apart from the current path, since the path is written back only when it changed.
    std::string m_strSavedLogFile;
    std::string m_strLogFile;
    std::string m_strMonth;
    std::string m_strYear;
    std::string m_strPeriod;
    std::string m_strLogSize;
    HICON m_hIcon = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnBrowse();
    void OnCalc();
    void OnOption();
    void OnChangeYearMonth();
    void OnCompress();
    void OnReport();
    void OnPlan();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

private:
    void LoadSettings();
    void UpdatePeriodText();
    void UpdateLogSize();
};
