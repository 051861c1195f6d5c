/*
 * Holds the yearly report's window as plain data: caption, font, styles and a list of controls
 * placed in dialog units. The one function builds that data on its first call and hands out the
 * same object from then on.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

namespace {

// Leaves out WS_GROUP, so the button that opens a group adds it: 前年 starts the group that the next
// three join.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;

} // namespace

// Thirteen rows and the header fit the table without a scroll bar; the columns' widths, which the
// dialog sets, fill it.
const DialogTemplate& ReportDialogTemplate() {
    // The side margins are 7 units: table and closing button both end at 311 (7 + 304, 261 + 50),
    // which is 318 - 7. The left buttons keep gaps of 4, as in 7 + 50 + 4 = 61.
    static const DialogTemplate tmpl{
        .caption = SjisText<u8"年間集計">,
        .x = 0,
        .y = 0,
        .cx = 318,
        .cy = 186,
        .pointSize = 9,
        .faceName = SjisText<u8"ＭＳ Ｐゴシック">,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .exStyle = 0,
        .controls =
            {
                {ControlKind::StaticText, IDC_REPORT_YEAR, "", 7, 7, 304, 8,
                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP},
                {ControlKind::ReportTable, IDC_REPORT_TABLE, SjisText<u8"年間集計">, 7, 19, 304,
                 142, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | WS_TABSTOP},
                {ControlKind::PushButton, IDC_REPORT_PREV, SjisText<u8"前年(&P)">, 7, 166, 50, 14,
                 kButton | WS_GROUP},
                {ControlKind::PushButton, IDC_REPORT_NEXT, SjisText<u8"翌年(&N)">, 61, 166, 50, 14,
                 kButton},
                {ControlKind::PushButton, IDC_REPORT_COPY, SjisText<u8"ｺﾋﾟｰ(&C)">, 115, 166, 50, 14,
                 kButton},
                {ControlKind::PushButton, IDC_REPORT_PLAN, SjisText<u8"料金ﾌﾟﾗﾝ(&L)">, 169, 166, 56,
                 14, kButton},
                {ControlKind::DefPushButton, IDCANCEL, SjisText<u8"閉じる">, 261, 166, 50, 14,
                 WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            },
    };
    return tmpl;
}
