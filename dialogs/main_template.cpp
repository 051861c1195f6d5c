/*
 * Describes the main window's layout as data, built once on the first call. Labels, edits and
 * buttons share the style sets above the table, and the ids tie the controls to the main dialog's
 * data exchange and message map.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A label's mnemonic passes the focus to the next control that can take it, so a label with one
// must stand directly before its edit in the table.
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
// ES_AUTOHSCROLL lets a path longer than the visible width be typed.
constexpr DWORD kEdit = kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

} // namespace

// The log size and period texts are only placeholders, replaced by data exchange. The calculate
// button is the default one, so Enter calculates, while the button with IDOK closes the dialog.
// The right column ends at 150 + 50 = 200 of 207 and the bottom row at 77 + 14 = 91 of 98, leaving
// 7 units each.
const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate tmpl{
        .caption = "Dialtally",
        .x = 0,
        .y = 0,
        .cx = 207,
        .cy = 98,
        .pointSize = 10,
        .faceName = SjisText<u8"ＭＳ Ｐゴシック">,
        .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
                 DS_SETFONT,
        .exStyle = WS_EX_APPWINDOW,
        .controls =
            {
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"ﾓﾃﾞﾑﾛｸﾞﾌｧｲﾙ(&L):">, 7, 7, 70, 8,
                 kLabel},
                {ControlKind::Edit, IDC_LOGFILE, "", 7, 16, 154, 12, kEdit},
                {ControlKind::PushButton, IDC_BROWSE, SjisText<u8"参照(&B)...">, 166, 15, 34, 14,
                 kButton},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"ﾛｸﾞのｻｲｽﾞ:">, 7, 35, 35, 8,
                 kLabel},
                {ControlKind::StaticText, IDC_LOGSIZE, "XXXXXKB", 45, 35, 33, 8, kLabel},
                {ControlKind::PushButton, IDC_COMPRESS, SjisText<u8"ﾛｸﾞの圧縮(&P)">, 150, 32, 50,
                 14, kButton},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"集計年(&Y):">, 7, 52, 34, 8,
                 kLabel},
                {ControlKind::Edit, IDC_YEAR, "", 42, 50, 24, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"月(&M):">, 71, 52, 20, 8, kLabel},
                {ControlKind::Edit, IDC_MONTH, "", 91, 50, 16, 12, kEdit},
                {ControlKind::PushButton, IDC_OPTION, SjisText<u8"ｵﾌﾟｼｮﾝ(&O)...">, 150, 49, 50, 14,
                 kButton},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"計算期間:">, 7, 66, 32, 8,
                 kLabel},
                {ControlKind::StaticText, IDC_PERIOD, SjisText<u8"YYYY年MM月DD日～YYYY年MM月DD日">,
                 42, 66, 131, 8, kLabel},
                {ControlKind::DefPushButton, IDC_CALC, SjisText<u8"計算(&C)">, 95, 77, 50, 14,
                 kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ControlKind::PushButton, IDOK, SjisText<u8"終了(&E)">, 150, 77, 50, 14, kButton},
            },
    };
    return tmpl;
}
