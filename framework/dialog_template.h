#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/win_types.h"

// Window and control style bits, as templates carry them.
enum : DWORD {
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_GROUP = 0x00020000,
    WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    DS_SETFONT = 0x00000040,
    DS_MODALFRAME = 0x00000080,
    WS_EX_APPWINDOW = 0x00040000,
    ES_LEFT = 0x0000,
    ES_AUTOHSCROLL = 0x0080,
    SS_LEFT = 0x0000,
    SS_ICON = 0x0003,
    SS_NOPREFIX = 0x0080,
    BS_PUSHBUTTON = 0x0000,
    BS_DEFPUSHBUTTON = 0x0001,
    BS_GROUPBOX = 0x0007,
    BS_AUTORADIOBUTTON = 0x0009,
};

enum class ControlKind {
    StaticText,
    Edit,
    PushButton,
    DefPushButton,
    AutoRadioButton,
    GroupBox,
    Icon,
    ReportTable, // framework/report_table.h
};

// One control of a template. Positions and sizes are in dialog units. The text is Shift_JIS;
// an icon control holds its icon resource number as decimal text ("128").
struct ControlTemplate {
    ControlKind kind = ControlKind::StaticText;
    int id = -1;
    const char* text = "";
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
};

// A dialog as its template describes it. Position 0, 0 means "centre me"; the controls are in
// template order, which is also the tab order.
struct DialogTemplate {
    const char* caption = ""; // Shift_JIS
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int pointSize = 9;
    const char* faceName = ""; // Shift_JIS, e.g. ＭＳ Ｐゴシック
    DWORD style = 0;
    DWORD exStyle = 0;
    std::vector<ControlTemplate> controls;
};

// One 16-colour image of an icon, square.
struct IconImage {
    int size = 32;                           // width and height in pixels
    std::array<std::uint32_t, 16> palette{}; // 0xRRGGBB
    const std::uint8_t* pixels = nullptr;    // size * size / 2 bytes: two palette indexes a byte,
                                             // high nibble first, top row first
    const std::uint8_t* mask = nullptr; // size * size / 8 bytes: a bit a pixel, most significant
                                        // first, top row first; 1 = transparent
};

struct IconResource {
    IconImage large; // 32 x 32
    IconImage small; // 16 x 16
};
