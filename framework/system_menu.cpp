/*
 * Fills a menu with the window commands and later enables or grays them. The items must be
 * appended first, since the second step finds them by the same SC_ numbers.
 */
#include "framework/system_menu.h"

#include "framework/dialog_template.h"
#include "platform/sjis_text.h"

void AppendStandardSystemMenu(CMenu* menu) {
    menu->AppendMenu(MF_STRING, SC_RESTORE, SjisText<u8"元のサイズに戻す(&R)">);
    menu->AppendMenu(MF_STRING, SC_MOVE, SjisText<u8"移動(&M)">);
    menu->AppendMenu(MF_STRING, SC_SIZE, SjisText<u8"サイズ変更(&S)">);
    menu->AppendMenu(MF_STRING, SC_MINIMIZE, SjisText<u8"最小化(&N)">);
    menu->AppendMenu(MF_STRING, SC_MAXIMIZE, SjisText<u8"最大化(&X)">);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE, SjisText<u8"閉じる(&C)\tAlt+F4">);
}

void UpdateSystemMenuStates(CMenu* menu, DWORD style, bool minimized) {
    // MF_ENABLED and MF_BYCOMMAND are both 0, so an enabled item passes 0 and a grayed one 1.
    const auto state = [](bool enabled) {
        return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED);
    };
    menu->EnableMenuItem(SC_RESTORE, state(minimized));
    menu->EnableMenuItem(SC_MOVE, state(true));
    menu->EnableMenuItem(SC_SIZE, state((style & WS_THICKFRAME) != 0 && !minimized));
    menu->EnableMenuItem(SC_MINIMIZE, state((style & WS_MINIMIZEBOX) != 0 && !minimized));
    // Maximise stays available while the window is minimised, unlike size and minimise.
    menu->EnableMenuItem(SC_MAXIMIZE, state((style & WS_MAXIMIZEBOX) != 0));
    menu->EnableMenuItem(SC_CLOSE, state(true));
}
