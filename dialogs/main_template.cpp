#include "dialogs/dialog_templates.h"
#include "dialogs/resource.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kEdit = kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

} // namespace

const DialogTemplate& MainDialogTemplate() {
    static const DialogTemplate tmpl{
        .caption = "Dialtally",
        .x = 0,
        .y = 0,
        .cx = 207,
        .cy = 98,
        .pointSize = 10,
        .faceName = "\x82l\x82r \x82o\x83S\x83V\x83"
                    "b\x83N", // ＭＳ Ｐゴシック
        .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
                 DS_SETFONT,
        .exStyle = WS_EX_APPWINDOW,
        .controls =
            {
                {ControlKind::StaticText, IDC_STATIC,
                 "\xD3\xC3\xDE\xD1\xDB\xB8\xDE\xCC\xA7\xB2\xD9(&L):", // ﾓﾃﾞﾑﾛｸﾞﾌｧｲﾙ(&L):
                 7, 7, 70, 8, kLabel},
                {ControlKind::Edit, IDC_LOGFILE, "", 7, 16, 154, 12, kEdit},
                {ControlKind::PushButton, IDC_BROWSE, "\x8EQ\x8F\xC6(&B)...", // 参照(&B)...
                 166, 15, 34, 14, kButton},
                {ControlKind::StaticText, IDC_STATIC,
                 "\xDB\xB8\xDE\x82\xCC\xBB\xB2\xBD\xDE:", // ﾛｸﾞのｻｲｽﾞ:
                 7, 35, 35, 8, kLabel},
                {ControlKind::StaticText, IDC_LOGSIZE, "XXXXXKB", 45, 35, 33, 8, kLabel},
                {ControlKind::PushButton, IDC_COMPRESS,
                 "\xDB\xB8\xDE\x82\xCC\x88\xB3\x8Fk(&P)", // ﾛｸﾞの圧縮(&P)
                 150, 32, 50, 14, kButton},
                {ControlKind::StaticText, IDC_STATIC, "\x8FW\x8Cv\x94N(&Y):", // 集計年(&Y):
                 7, 52, 34, 8, kLabel},
                {ControlKind::Edit, IDC_YEAR, "", 42, 50, 24, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, "\x8C\x8E(&M):", // 月(&M):
                 71, 52, 20, 8, kLabel},
                {ControlKind::Edit, IDC_MONTH, "", 91, 50, 16, 12, kEdit},
                {ControlKind::PushButton, IDC_OPTION,
                 "\xB5\xCC\xDF\xBC\xAE\xDD(&O)...", // ｵﾌﾟｼｮﾝ(&O)...
                 150, 49, 50, 14, kButton},
                {ControlKind::StaticText, IDC_STATIC, "\x8Cv\x8EZ\x8A\xFA\x8A\xD4:", // 計算期間:
                 7, 66, 32, 8, kLabel},
                {ControlKind::StaticText, IDC_PERIOD,
                 "YYYY\x94NMM\x8C\x8E"
                 "DD\x93\xFA\x81`YYYY\x94NMM\x8C\x8E"
                 "DD\x93\xFA", // YYYY年MM月DD日～YYYY年MM月DD日
                 42, 66, 131, 8, kLabel},
                {ControlKind::DefPushButton, IDC_CALC, "\x8Cv\x8EZ(&C)", // 計算(&C)
                 95, 77, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ControlKind::PushButton, IDOK, "\x8FI\x97\xB9(&E)", // 終了(&E)
                 150, 77, 50, 14, kButton},
            },
    };
    return tmpl;
}
