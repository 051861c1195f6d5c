/*
 * Describes the window that lists calls: a title, a table of days, a table of calls, a copy button
 * and a closing button, all in dialog units with Shift_JIS texts. The framework reaches it by
 * IDD_CALLS through the lookup in dialog_resources.cpp.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

namespace {

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
// WS_GROUP makes each table a group of its own, so arrow-key navigation does not run from one into
// the other.
constexpr DWORD kTable = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | WS_TABSTOP;

} // namespace

// The days' bars above the calls; the columns' widths, which the dialog sets, fill the tables.
const DialogTemplate& CallsDialogTemplate() {
    // Both tables are 304 wide, the 318 of the dialog less 7 on each side; the lower one ends at
    // 108 + 116 = 224, 6 above the buttons.
    static const DialogTemplate tmpl{
        .caption = SjisText<u8"接続の一覧">,
        .x = 0,
        .y = 0,
        .cx = 318,
        .cy = 250,
        .pointSize = 9,
        .faceName = SjisText<u8"ＭＳ Ｐゴシック">,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .exStyle = 0,
        .controls =
            {
                {ControlKind::StaticText, IDC_CALLS_TITLE, "", 7, 7, 304, 8,
                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP},
                {ControlKind::ReportTable, IDC_CALLS_DAYS, SjisText<u8"日ごとの接続時間">, 7, 19,
                 304, 84, kTable},
                {ControlKind::ReportTable, IDC_CALLS_TABLE, SjisText<u8"接続の一覧">, 7, 108, 304,
                 116, kTable},
                {ControlKind::PushButton, IDC_CALLS_COPY, SjisText<u8"ｺﾋﾟｰ(&C)">, 7, 230, 50, 14,
                 kButton | WS_GROUP},
                {ControlKind::DefPushButton, IDCANCEL, SjisText<u8"閉じる">, 261, 230, 50, 14,
                 WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            },
    };
    return tmpl;
}
