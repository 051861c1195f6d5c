#include "dialogs/dialog_templates.h"
#include "dialogs/resource.h"

namespace {

constexpr DWORD kLine = WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP;

constexpr char kCaption[] = "Dialtally "
                            "\x82\xCC\xCA\xDE\xB0\xBC\xDE\xAE\xDD\x8F\xEE\x95\xF1"; // のﾊﾞｰｼﾞｮﾝ情報
constexpr char kVersion[] = "\x92\xCA\x90M\x8E\x9E\x8A\xD4\x8Cv\x8EZ" // 通信時間計算
                            " Dialtally Version 1.11";
constexpr char kRights1[] = "Copyright (C) 1998-2026";
constexpr char kRights2[] = "\x96\xB3\x92"
                            "f\x93]\x8D\xDA\x8B\xD6\x8E~"; // 無断転載禁止
constexpr char kContact[] = "\x98"
                            "A\x97\x8D\x90\xE6: Dialtally "    // 連絡先: Dialtally
                            "\x8AJ\x94\xAD\x83`\x81[\x83\x80"; // 開発チーム
constexpr char kNoHelp[] =
    "\x82\xB1\x82\xCC\xB1\xCC\xDF\xD8\xB9\xB0\xBC\xAE\xDD\x82\xC9" // このｱﾌﾟﾘｹｰｼｮﾝに
    "\xCD\xD9\xCC\xDF\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"; // ﾍﾙﾌﾟはありません。

} // namespace

const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate tmpl{
        .caption = kCaption,
        .x = 0,
        .y = 0,
        .cx = 203,
        .cy = 63,
        .pointSize = 9,
        .faceName = "\x82l\x82r \x82o\x83S\x83V\x83"
                    "b\x83N", // ＭＳ Ｐゴシック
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
