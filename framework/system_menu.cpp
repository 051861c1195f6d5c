#include "framework/system_menu.h"

#include "framework/dialog_template.h"

void AppendStandardSystemMenu(CMenu* menu) {
    menu->AppendMenu(
        MF_STRING, SC_RESTORE,
        "\x8c\xb3\x82\xcc\x83\x54\x83\x43\x83\x59\x82\xc9\x96\xdf\x82\xb7(&R)"); // 元のサイズに戻す(&R)
    menu->AppendMenu(MF_STRING, SC_MOVE, "\x88\xda\x93\xae(&M)");                // 移動(&M)
    menu->AppendMenu(MF_STRING, SC_SIZE,
                     "\x83\x54\x83\x43\x83\x59\x95\xcf\x8d\x58(&S)");         // サイズ変更(&S)
    menu->AppendMenu(MF_STRING, SC_MINIMIZE, "\x8d\xc5\x8f\xac\x89\xbb(&N)"); // 最小化(&N)
    menu->AppendMenu(MF_STRING, SC_MAXIMIZE, "\x8d\xc5\x91\xe5\x89\xbb(&X)"); // 最大化(&X)
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE,
                     "\x95\xc2\x82\xb6\x82\xe9(&C)\tAlt+F4"); // 閉じる(&C)<Tab>Alt+F4
}

void UpdateSystemMenuStates(CMenu* menu, DWORD style, bool minimized) {
    const auto state = [](bool enabled) {
        return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED);
    };
    menu->EnableMenuItem(SC_RESTORE, state(minimized));
    menu->EnableMenuItem(SC_MOVE, state(true));
    menu->EnableMenuItem(SC_SIZE, state((style & WS_THICKFRAME) != 0 && !minimized));
    menu->EnableMenuItem(SC_MINIMIZE, state((style & WS_MINIMIZEBOX) != 0 && !minimized));
    menu->EnableMenuItem(SC_MAXIMIZE, state((style & WS_MAXIMIZEBOX) != 0));
    menu->EnableMenuItem(SC_CLOSE, state(true));
}
