/*
 * Describes the About box as data: one static table of controls, built on the first call and
 * handed out by reference after that. The Japanese texts go through SjisText, while the plain
 * ASCII ones are ordinary literals.
 */
#include "dialogs/dialog_resources.h"
#include "dialogs/resource.h"
#include "platform/sjis_text.h"

namespace {

// WS_GROUP on each text line keeps it out of the group of the control before it.
constexpr DWORD kLine = WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP;

constexpr const char* kCaption = SjisText<u8"Dialtally のﾊﾞｰｼﾞｮﾝ情報">;
constexpr const char* kVersion = SjisText<u8"通信時間計算 Dialtally Version 1.11">;
constexpr char kRights1[] = "Copyright (C) 1998-2026";
constexpr const char* kRights2 = SjisText<u8"無断転載禁止">;
constexpr const char* kContact = SjisText<u8"連絡先: Dialtally 開発チーム">;
constexpr const char* kNoHelp = SjisText<u8"このｱﾌﾟﾘｹｰｼｮﾝにﾍﾙﾌﾟはありません。">;

} // namespace

// Positions count from the dialog's top left corner, with a margin of 7 units: the OK button ends
// at 164 + 32 = 196 of 203, and the last line at 48 + 8 = 56 of 63.
const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate tmpl{
        .caption = kCaption,
        .x = 0,
        .y = 0,
        .cx = 203,
        .cy = 63,
        .pointSize = 9,
        .faceName = SjisText<u8"ＭＳ Ｐゴシック">,
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        .exStyle = 0,
        .controls =
            {
                {ControlKind::Icon, IDC_STATIC, "128", 7, 21, 20, 20,
                 WS_CHILD | WS_VISIBLE | SS_ICON},
                {ControlKind::StaticText, IDC_STATIC, kVersion, 35, 7, 120, 8, kLine | SS_NOPREFIX},
                {ControlKind::StaticText, IDC_STATIC, kRights1, 35, 20, 108, 8, kLine},
                {ControlKind::DefPushButton, IDOK, "OK", 164, 7, 32, 14,
                 WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {ControlKind::StaticText, IDC_STATIC, kContact, 35, 38, 92, 8, kLine},
                {ControlKind::StaticText, IDC_STATIC, kRights2, 35, 29, 56, 8, kLine},
                {ControlKind::StaticText, IDC_STATIC, kNoHelp, 35, 48, 110, 8, kLine},
            },
    };
    return tmpl;
}
