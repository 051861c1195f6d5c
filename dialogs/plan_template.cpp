/*
 * Lays out the plan dialog as five rows of a label, an edit and the unit or form expected in it,
 * with OK and Cancel below. The order of the controls matters as much as their places, since the
 * keyboard follows it.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// SS_NOPREFIX is left out, so the & in a label marks its access key instead of being shown.
constexpr DWORD kLabel = kChild | SS_LEFT;
// ES_AUTOHSCROLL lets a text run on past the visible width of the edit.
constexpr DWORD kEdit = kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

} // namespace

// Each edit beside its label, its form after it; an empty edit sets nothing.
const DialogTemplate& PlanDialogTemplate() {
    // A label's access key moves the focus to the next control that can take it, so each label
    // must come right before its edit: Alt+U on the second label reaches IDC_PLAN_UNIT_SECONDS.
    // Rows are 16 apart, with labels 2 below the top of their edit. A sixth edit would start at 87
    // and end at 99, past the buttons' top at 97, so another row also needs a taller dialog.
    static const DialogTemplate tmpl{
        .caption = SjisText<u8"料金プラン">,
        .x = 0,
        .y = 0,
        .cx = 220,
        .cy = 118,
        .pointSize = 10,
        .faceName = SjisText<u8"ＭＳ Ｐゴシック">,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .exStyle = 0,
        .controls =
            {
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"上限時間(&A)">, 7, 9, 64, 8,
                 kLabel},
                {ControlKind::Edit, IDC_PLAN_ALLOWANCE, "", 74, 7, 60, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"時:分 / 期間">, 138, 9, 75, 8,
                 kLabel | WS_GROUP},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"単位時間(&U)">, 7, 25, 64, 8,
                 kLabel},
                {ControlKind::Edit, IDC_PLAN_UNIT_SECONDS, "", 74, 23, 60, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"秒">, 138, 25, 75, 8,
                 kLabel | WS_GROUP},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"単位料金(&Y)">, 7, 41, 64, 8,
                 kLabel},
                {ControlKind::Edit, IDC_PLAN_UNIT_YEN, "", 74, 39, 60, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"円">, 138, 41, 75, 8,
                 kLabel | WS_GROUP},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"基本料金(&B)">, 7, 57, 64, 8,
                 kLabel},
                {ControlKind::Edit, IDC_PLAN_BASE_FEE, "", 74, 55, 60, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"円 / 期間">, 138, 57, 75, 8,
                 kLabel | WS_GROUP},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"無料時間帯(&F)">, 7, 73, 64, 8,
                 kLabel},
                {ControlKind::Edit, IDC_PLAN_FREE_BAND, "", 74, 71, 60, 12, kEdit},
                {ControlKind::StaticText, IDC_STATIC, SjisText<u8"時:分-時:分">, 138, 73, 75, 8,
                 kLabel | WS_GROUP},
                {ControlKind::DefPushButton, IDOK, "OK", 109, 97, 50, 14,
                 kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ControlKind::PushButton, IDCANCEL, SjisText<u8"ｷｬﾝｾﾙ">, 163, 97, 50, 14, kButton},
            },
    };
    return tmpl;
}
