/*
 * Describes the options dialog as data: four sets of three radio buttons for the start and end
 * month and day, with an edit beside each set of days. The order of the controls carries meaning,
 * because the grouping styles and the radio indexes both follow it.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// WS_GROUP opens a new set here, and WS_TABSTOP lets Tab reach it; the arrow keys then move within
// the set. Without WS_GROUP, choosing a button could clear one in the set before.
constexpr DWORD kFirstRadio = kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
// Has no WS_GROUP, so the button stays in the set opened by the nearest kFirstRadio above it.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// WS_GROUP closes the set of day buttons, keeping the edit out of it.
constexpr DWORD kDayEdit = kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
constexpr DWORD kUnit = kChild | SS_LEFT | WS_GROUP;

} // namespace

// Data exchange numbers a set's buttons from 0 in table order: previous month 0, current 1, next
// 2, and likewise first day 0, last day 1, specified day 2. Reordering them would change what
// rules already saved mean. The end half repeats the start half's boxes, buttons and edit 54 units
// lower, so the box at 7 has its twin at 61 and the edit at 39 has its twin at 93.
const DialogTemplate& OptionDialogTemplate() {
    static const DialogTemplate tmpl{
        .caption = SjisText<u8"Dialtallyのｵﾌﾟｼｮﾝ">,
        .x = 0,
        .y = 0,
        .cx = 202,
        .cy = 117,
        .pointSize = 10,
        .faceName = SjisText<u8"ＭＳ Ｐゴシック">,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .exStyle = 0,
        .controls =
            {
                {ControlKind::GroupBox, IDC_STATIC, SjisText<u8"開始月(&M)">, 7, 7, 46, 49,
                 kGroupBox},
                {ControlKind::AutoRadioButton, IDC_START_PREV, SjisText<u8"前月">, 12, 19, 31, 10,
                 kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_START_CUR, SjisText<u8"当月">, 12, 30, 31, 10,
                 kRadio},
                {ControlKind::AutoRadioButton, IDC_START_NEXT, SjisText<u8"翌月">, 12, 41, 31, 10,
                 kRadio},
                {ControlKind::GroupBox, IDC_STATIC, SjisText<u8"開始日(&D)">, 57, 7, 84, 49,
                 kGroupBox | WS_GROUP},
                {ControlKind::AutoRadioButton, IDC_START_FIRST, SjisText<u8"月初">, 62, 19, 31, 10,
                 kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_START_LAST, SjisText<u8"月末">, 62, 30, 31, 10,
                 kRadio},
                {ControlKind::AutoRadioButton, IDC_START_SPEC, SjisText<u8"指定日">, 62, 41, 38, 10,
                 kRadio},
                {ControlKind::Edit, IDC_START_DAY, "", 101, 39, 28, 13, kDayEdit},
                {ControlKind::GroupBox, IDC_STATIC, SjisText<u8"終了月(&O)">, 7, 61, 46, 49,
                 kGroupBox},
                {ControlKind::AutoRadioButton, IDC_END_PREV, SjisText<u8"前月">, 12, 73, 31, 10,
                 kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_END_CUR, SjisText<u8"当月">, 12, 84, 31, 10,
                 kRadio},
                {ControlKind::AutoRadioButton, IDC_END_NEXT, SjisText<u8"翌月">, 12, 95, 31, 10,
                 kRadio},
                {ControlKind::GroupBox, IDC_STATIC, SjisText<u8"終了日(&A)">, 57, 61, 84, 49,
                 kGroupBox | WS_GROUP},
                {ControlKind::AutoRadioButton, IDC_END_FIRST, SjisText<u8"月初">, 62, 73, 31, 10,
                 kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_END_LAST, SjisText<u8"月末">, 62, 84, 31, 10,
                 kRadio},
                {ControlKind::AutoRadioButton, IDC_END_SPEC, SjisText<u8"指定日">, 62, 95, 38, 10,
                 kRadio},
                {ControlKind::Edit, IDC_END_DAY, "", 101, 93, 28, 13, kDayEdit},
                {ControlKind::DefPushButton, IDOK, "OK", 145, 7, 50, 14,
                 kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ControlKind::PushButton, IDCANCEL, SjisText<u8"ｷｬﾝｾﾙ">, 145, 24, 50, 14,
                 kChild | BS_PUSHBUTTON | WS_TABSTOP},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"日">, 130, 42, 8, 8, kUnit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"日">, 130, 95, 8, 8, kUnit},
            },
    };
    return tmpl;
}
