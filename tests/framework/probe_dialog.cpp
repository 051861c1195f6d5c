/*
 * Implements the dialogs on which the framework's tests try out message maps, data exchange and
 * layout. Handlers append a word or a command number to public vectors, so a test can check which
 * ones ran and in what order. The templates are built in code and must be registered before a
 * dialog that uses them is created.
 */
#include "probe_dialog.h"

#include "framework_fixture.h"
#include "support/sjis.h"

// The three month buttons share one handler, so their clicks all leave the same record. The
// derived table names only IDC_BROWSE; other messages fall through to this one.
BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_INITMENUPOPUP()
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_CALC, OnCalc)
ON_EN_CHANGE(IDC_YEAR, OnChangeYear)
ON_BN_CLICKED(IDC_PREV, OnClickMonth)
ON_BN_CLICKED(IDC_CUR, OnClickMonth)
ON_BN_CLICKED(IDC_NEXT, OnClickMonth)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDerivedProbeDlg, CProbeDlg)
ON_BN_CLICKED(IDC_BROWSE, OnBrowseDerived)
END_MESSAGE_MAP()

void CProbeDlg::OnOK() {
    // Recorded before the base class gets to end the dialog.
    calls.push_back("ok");
    CDialog::OnOK();
}

void CProbeDlg::OnCancel() {
    calls.push_back("cancel");
    CDialog::OnCancel();
}

void CProbeDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_PATH, m_strPath);
    DDX_Text(pDX, IDC_YEAR, m_strYear);
    // The value is the index within the radio group that starts at IDC_PREV: 0 is the previous
    // month, 1 the current, 2 the next.
    DDX_Radio(pDX, IDC_PREV, m_nMonth);
    DDX_Text(pDX, IDC_READOUT, m_strReadout);
}

void CProbeDlg::OnSysCommand(UINT id, LPARAM lParam) {
    sysCommands.push_back(id);
    // The low four bits are masked off because Windows uses them internally: 0x0012 still counts
    // as 0x0010. That command belongs to the dialog and is only recorded; others go on to the base
    // class.
    if ((id & 0xFFF0) != 0x0010)
        CDialog::OnSysCommand(id, lParam);
}

void CProbeDlg::OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) {
    // The base class goes first, so its handling cannot undo the greying below.
    CDialog::OnInitMenuPopup(menu, index, sysMenu);
    calls.push_back("init menu");
    CMenu* own = GetSystemMenu(FALSE);
    own->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    own->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
}

namespace {

const DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;

DialogTemplate ProbeTemplate(int pointSize) {
    DialogTemplate t;
    t.caption = KeepText(Sjis(u8"試験"));
    t.cx = 207;
    t.cy = 110;
    t.pointSize = pointSize;
    t.faceName = KeepText(Sjis(u8"ＭＳ Ｐゴシック"));
    t.style = kDialogStyle;
    t.exStyle = WS_EX_APPWINDOW;
    // Order matters here. WS_GROUP on the first radio button opens the group and the next control
    // with WS_GROUP ends it, so exactly three buttons exclude each other. The two literal texts
    // differ in prefix handling: A&&B is shown as A&B, while SS_NOPREFIX leaves x&y as written.
    // The icon's text is the number under which the test icon is found.
    t.controls = {
        {ControlKind::StaticText, -1, KeepText(Sjis(u8"ﾊﾟｽ(&P):")), 7, 7, 70, 8,
         SS_LEFT | WS_GROUP},
        {ControlKind::Edit, IDC_PATH, "", 7, 16, 154, 12, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
        {ControlKind::PushButton, IDC_BROWSE, KeepText(Sjis(u8"参照(&B)...")), 166, 15, 34, 14,
         WS_TABSTOP},
        {ControlKind::StaticText, -1, KeepText(Sjis(u8"年(&Y):")), 7, 35, 34, 8, WS_GROUP},
        {ControlKind::Edit, IDC_YEAR, "", 42, 33, 24, 12, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
        {ControlKind::GroupBox, -1, KeepText(Sjis(u8"月(&M)")), 7, 50, 46, 49, WS_GROUP},
        {ControlKind::AutoRadioButton, IDC_PREV, KeepText(Sjis(u8"前月")), 12, 62, 31, 10,
         WS_GROUP | WS_TABSTOP},
        {ControlKind::AutoRadioButton, IDC_CUR, KeepText(Sjis(u8"当月")), 12, 73, 31, 10, 0},
        {ControlKind::AutoRadioButton, IDC_NEXT, KeepText(Sjis(u8"翌月")), 12, 84, 31, 10, 0},
        {ControlKind::StaticText, IDC_LITERAL, "A&&B", 60, 62, 30, 8, WS_GROUP},
        {ControlKind::StaticText, IDC_NOPREFIX, "x&y", 60, 72, 30, 8, WS_GROUP | SS_NOPREFIX},
        {ControlKind::DefPushButton, IDC_CALC, KeepText(Sjis(u8"計算(&C)")), 95, 90, 50, 14,
         WS_GROUP | WS_TABSTOP},
        {ControlKind::PushButton, IDOK, KeepText(Sjis(u8"終了(&E)")), 150, 90, 50, 14, WS_TABSTOP},
        {ControlKind::StaticText, IDC_READOUT, "XXXXX", 100, 62, 80, 8, WS_GROUP},
        {ControlKind::Icon, -1, "128", 160, 40, 20, 20, 0},
    };
    return t;
}

// Has no default button, and its style lacks WS_VISIBLE and the minimize box. Plain literals need
// no KeepText, as they last for the whole program.
DialogTemplate SmallTemplate(int x, int y) {
    DialogTemplate t;
    t.caption = "Small";
    t.x = x;
    t.y = y;
    t.cx = 100;
    t.cy = 40;
    t.pointSize = 9;
    t.faceName = KeepText(Sjis(u8"ＭＳ Ｐゴシック"));
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.controls = {
        {ControlKind::Edit, IDC_PATH, "", 7, 7, 80, 12, WS_BORDER | WS_TABSTOP},
        {ControlKind::PushButton, IDC_BROWSE, "Go", 7, 22, 40, 14, WS_TABSTOP},
    };
    return t;
}

} // namespace

void RegisterProbeTemplates() {
    // Later calls return at once; without this, each would rebuild the templates and add their
    // texts to the kept ones again.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterTemplate(kProbeTemplate, ProbeTemplate(10));
    RegisterTemplate(kPointSize14, ProbeTemplate(14));
    RegisterTemplate(kPlacedTemplate, SmallTemplate(10, 10));
    RegisterTemplate(kOwnedTemplate, SmallTemplate(0, 0));
}
