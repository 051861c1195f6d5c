/*
 * Runs the main window: it takes a log path, a year and a month, shows the period they make and
 * the log's size, and starts the calculation, the year's report and the compaction. The member
 * strings are the working copy: UpdateData(TRUE) brings the screen into them before a command uses
 * them, and UpdateData(FALSE) shows them after a change. The rules and the plan's texts live in
 * two member dialogs, which loading fills and saving reads back.
 */
#include "dialogs/main_dlg.h"

#include <ctime>

#include "dialogs/about_dlg.h"
#include "dialogs/focus_and_select.h"
#include "dialogs/icon_position.h"
#include "dialogs/report_dlg.h"
#include "dialogs/resource.h"
#include "framework/cwinapp.h"
#include "framework/half_width_digits.h"
#include "framework/input_method.h"
#include "framework/message_box.h"
#include "framework/resources.h"
#include "modemlog/calculate.h"
#include "modemlog/compaction.h"
#include "modemlog/log_size.h"
#include "period/period.h"
#include "platform/sjis_text.h"
#include "settings/messages.h"
#include "settings/plan_settings.h"
#include "settings/settings.h"

namespace {

// Pairs of a label and a pattern, parted by bars and closed by a double bar, as CFileDialog
// expects.
constexpr const char* kLogFilter =
    SjisText<u8"ﾃｷｽﾄ文書|*.txt|ﾛｸﾞﾌｧｲﾙ|*.log|すべてのﾌｧｲﾙ (*.*)|*.*||">;

// The settings are named after the application; without an application object there is none.
std::string AppName() {
    const char* name = AfxGetAppName();
    return name ? name : "";
}

} // namespace

CMainDlg::CMainDlg(CWnd* pParent) : CDialog(IDD_MAIN, pParent) {
    // tm_mon counts from 0 and tm_year from 1900, so March 2024 arrives as 2 and 124 and becomes
    // "3" and "2024".
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_strMonth = std::to_string(local.tm_mon + 1);
    m_strYear = std::to_string(local.tm_year + 1900);

    // The period needs the loaded rules and the size needs the loaded path, so both readouts come
    // after the settings.
    LoadSettings();
    UpdatePeriodText();
    UpdateLogSize();
    m_hIcon = ::LoadIcon(IDR_MAINFRAME);
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Each line works both ways, as pDX tells: from the control to the member, or from the member
    // to the control.
    DDX_Text(pDX, IDC_LOGFILE, m_strLogFile);
    DDX_Text(pDX, IDC_MONTH, m_strMonth);
    DDX_Text(pDX, IDC_YEAR, m_strYear);
    DDX_Text(pDX, IDC_PERIOD, m_strPeriod);
    DDX_Text(pDX, IDC_LOGSIZE, m_strLogSize);
}

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_CALC, OnCalc)
ON_BN_CLICKED(IDC_OPTION, OnOption)
ON_EN_CHANGE(IDC_MONTH, OnChangeYearMonth)
ON_EN_CHANGE(IDC_YEAR, OnChangeYearMonth)
ON_BN_CLICKED(IDC_COMPRESS, OnCompress)
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Year and month are typed as half-width digits with the input method left on, and pasted
    // ones are made so.
    for (const int id : {IDC_YEAR, IDC_MONTH}) {
        DisableInputMethod(GetDlgItem(id));
        TypeHalfWidthDigits(GetDlgItem(id));
    }

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const std::string strAboutMenu = LoadStringResource(IDS_ABOUTBOX);
        // The report and plan entries stand inside this test, so without the about text they are
        // left out too.
        if (!strAboutMenu.empty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            // Its shortcut after the tab reaches it from the keyboard too.
            const std::string strReportMenu = LoadStringResource(IDS_REPORT);
            if (!strReportMenu.empty())
                pSysMenu->AppendMenu(MF_STRING, IDM_REPORT, strReportMenu);
            const std::string strPlanMenu = LoadStringResource(IDS_PLAN);
            if (!strPlanMenu.empty())
                pSysMenu->AppendMenu(MF_STRING, IDM_PLAN, strPlanMenu);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    // TRUE sets the large icon, FALSE the small one.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a system command's id itself, so they are masked off
    // before comparing; the ids of the added entries must have those bits clear to match.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else if ((nID & 0xFFF0) == IDM_REPORT) {
        OnReport();
    } else if ((nID & 0xFFF0) == IDM_PLAN) {
        OnPlan();
    } else {
        // The system's own commands, such as moving and closing, work only if they reach the base
        // class.
        CDialog::OnSysCommand(nID, lParam);
    }
}

void CMainDlg::OnPaint() {
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    // CPaintDC begins painting when constructed and ends it when destroyed, which validates the
    // window; without that WM_PAINT would keep coming.
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // A client 36 wide and an icon of 32 give an offset of (36 - 32 + 1) / 2 = 2.
    dc.DrawIcon(CenteredIconOffset(rect.Width(), cxIcon), CenteredIconOffset(rect.Height(), cyIcon),
                m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CMainDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // The system sets the states of its own entries by the state of the window, so the graying is
    // done again each time a menu is about to open.
    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        pSysMenu->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        pSysMenu->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    }
}

void CMainDlg::OnBrowse() {
    // This takes in the year and month as well as the path, so that UpdateData(FALSE) below does
    // not put older texts over what was typed.
    UpdateData(TRUE);
    CFileDialog dlg(TRUE, ".txt", m_strLogFile.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    kLogFilter);
    if (dlg.DoModal() != IDOK)
        return;
    m_strLogFile = dlg.GetPathName();
    UpdateLogSize();
    UpdateData(FALSE);
    FocusAndSelect(this, IDC_LOGFILE);
}

void CMainDlg::OnCalc() {
    UpdateData(TRUE);
    // Set by the callback, so that EndWaitCursor is called only when BeginWaitCursor was.
    bool waiting = false;
    const Outcome outcome =
        Calculate(m_strLogFile, m_strYear, m_strMonth, m_dlgOption.Rules(), [this, &waiting] {
            BeginWaitCursor();
            waiting = true;
        });
    // Only a failure moves the focus, and no failure starts the wait cursor.
    ShowOutcome(this, outcome);
    if (waiting)
        EndWaitCursor();
}

void CMainDlg::OnReport() {
    UpdateData(TRUE);
    YearReport report = ReportWithWaitCursor(this, m_strLogFile, m_strYear, m_dlgOption.Rules());
    // What ends the report before its scan ends Calculate the same way, and puts the user on the
    // same edit.
    if (!report.outcome.succeeded) {
        ShowOutcome(this, report.outcome);
        return;
    }
    CReportDlg dlg(m_strLogFile, m_dlgOption.Rules(), std::move(report), this);
    // The report works on this same plan dialog, so a plan edited there outlives the report and is
    // what SaveSettings writes.
    dlg.SetPlanDialog(&m_dlgPlan);
    dlg.DoModal();
}

void CMainDlg::OnPlan() {
    m_dlgPlan.DoModal();
}

void CMainDlg::OnOption() {
    if (m_dlgOption.DoModal() != IDOK)
        return;
    UpdatePeriodText();
    // Only the readout is written: a path typed but not yet taken in stays on screen.
    GetDlgItem(IDC_PERIOD)->SetWindowText(m_strPeriod);
}

void CMainDlg::OnChangeYearMonth() {
    // All the texts come in before they go out again, so a path still being typed survives the
    // refresh of the period.
    UpdateData(TRUE);
    UpdatePeriodText();
    UpdateData(FALSE);
}

void CMainDlg::OnCompress() {
    UpdateData(TRUE);
    const Outcome outcome = CompactLog(m_strLogFile);
    if (outcome.succeeded) {
        // The size is renewed before the message box, so the new figure is on screen while the
        // message is read.
        UpdateLogSize();
        UpdateData(FALSE);
    }
    ShowOutcome(this, outcome);
}

void CMainDlg::LoadSettings() {
    // The leading :: picks the free function; the bare name would be this method.
    const Settings settings = ::LoadSettings(AppName());
    m_strLogFile = settings.logFile;
    m_strSavedLogFile = settings.savedLogFile;
    m_dlgOption.SetRules(settings.rules);
    m_dlgPlan.SetTexts(LoadPlan(AppName()));
}

bool CMainDlg::SaveSettings() const {
    const Settings settings{m_strLogFile, m_strSavedLogFile, m_dlgOption.Rules()};
    // A failure to write the settings skips the plan for that round; a retry starts over with
    // both, even when only the plan had failed.
    while (!::SaveSettings(AppName(), settings) || !SavePlan(AppName(), m_dlgPlan.Texts())) {
        if (AfxMessageBox(kSettingsNotSaved, MB_RETRYCANCEL | MB_ICONSTOP) != IDRETRY)
            return false;
    }
    return true;
}

void CMainDlg::UpdatePeriodText() {
    m_strPeriod = PeriodText(m_strYear, m_strMonth, m_dlgOption.Rules());
}

void CMainDlg::UpdateLogSize() {
    m_strLogSize = LogSizeText(m_strLogFile);
}
