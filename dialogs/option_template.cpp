#include "dialogs/dialog_templates.h"
#include "dialogs/resource.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kFirstRadio = kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kDayEdit = kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
constexpr DWORD kUnit = kChild | SS_LEFT | WS_GROUP;

} // namespace

const DialogTemplate& OptionDialogTemplate() {
    static const DialogTemplate tmpl{
        .caption = "Dialtally\x82\xCC\xB5\xCC\xDF\xBC\xAE\xDD", // Dialtallyのｵﾌﾟｼｮﾝ
        .x = 0,
        .y = 0,
        .cx = 202,
        .cy = 117,
        .pointSize = 10,
        .faceName = "\x82l\x82r \x82o\x83S\x83V\x83"
                    "b\x83N", // ＭＳ Ｐゴシック
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .exStyle = 0,
        .controls =
            {
                {ControlKind::GroupBox, IDC_STATIC, "\x8AJ\x8En\x8C\x8E(&M)", // 開始月(&M)
                 7, 7, 46, 49, kGroupBox},
                {ControlKind::AutoRadioButton, IDC_START_PREV, "\x91O\x8C\x8E", // 前月
                 12, 19, 31, 10, kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_START_CUR, "\x93\x96\x8C\x8E", // 当月
                 12, 30, 31, 10, kRadio},
                {ControlKind::AutoRadioButton, IDC_START_NEXT, "\x97\x82\x8C\x8E", // 翌月
                 12, 41, 31, 10, kRadio},
                {ControlKind::GroupBox, IDC_STATIC, "\x8AJ\x8En\x93\xFA(&D)", // 開始日(&D)
                 57, 7, 84, 49, kGroupBox | WS_GROUP},
                {ControlKind::AutoRadioButton, IDC_START_FIRST, "\x8C\x8E\x8F\x89", // 月初
                 62, 19, 31, 10, kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_START_LAST, "\x8C\x8E\x96\x96", // 月末
                 62, 30, 31, 10, kRadio},
                {ControlKind::AutoRadioButton, IDC_START_SPEC, "\x8Ew\x92\xE8\x93\xFA", // 指定日
                 62, 41, 38, 10, kRadio},
                {ControlKind::Edit, IDC_START_DAY, "", 101, 39, 28, 13, kDayEdit},
                {ControlKind::GroupBox, IDC_STATIC, "\x8FI\x97\xB9\x8C\x8E(&O)", // 終了月(&O)
                 7, 61, 46, 49, kGroupBox},
                {ControlKind::AutoRadioButton, IDC_END_PREV, "\x91O\x8C\x8E", // 前月
                 12, 73, 31, 10, kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_END_CUR, "\x93\x96\x8C\x8E", // 当月
                 12, 84, 31, 10, kRadio},
                {ControlKind::AutoRadioButton, IDC_END_NEXT, "\x97\x82\x8C\x8E", // 翌月
                 12, 95, 31, 10, kRadio},
                {ControlKind::GroupBox, IDC_STATIC, "\x8FI\x97\xB9\x93\xFA(&A)", // 終了日(&A)
                 57, 61, 84, 49, kGroupBox | WS_GROUP},
                {ControlKind::AutoRadioButton, IDC_END_FIRST, "\x8C\x8E\x8F\x89", // 月初
                 62, 73, 31, 10, kFirstRadio},
                {ControlKind::AutoRadioButton, IDC_END_LAST, "\x8C\x8E\x96\x96", // 月末
                 62, 84, 31, 10, kRadio},
                {ControlKind::AutoRadioButton, IDC_END_SPEC, "\x8Ew\x92\xE8\x93\xFA", // 指定日
                 62, 95, 38, 10, kRadio},
                {ControlKind::Edit, IDC_END_DAY, "", 101, 93, 28, 13, kDayEdit},
                {ControlKind::DefPushButton, IDOK, "OK", 145, 7, 50, 14,
                 kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ControlKind::PushButton, IDCANCEL, "\xB7\xAC\xDD\xBE\xD9", // ｷｬﾝｾﾙ
                 145, 24, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
                {ControlKind::StaticText, IDC_STATIC, "\x93\xFA", // 日
                 130, 42, 8, 8, kUnit},
                {ControlKind::StaticText, IDC_STATIC, "\x93\xFA", // 日
                 130, 95, 8, 8, kUnit},
            },
    };
    return tmpl;
}
