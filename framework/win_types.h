/*
 * Gives the dialog code the Windows names and values it is written against, on fixed-width
 * integers, so that a LONG or DWORD stays 32 bits wide where the compiler's long is 64. Messages
 * travel as a number with a pointer-sized WPARAM and LPARAM; LOWORD and HIWORD take apart what is
 * packed in these, and MAKELONG packs two halves the same way.
 */
#pragma once

#include <cstdint>

#include "platform/message_box_flags.h"

// The handful of platform types, constants and handles that the dialogs are written against.

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPCSTR = const char*;
using LPCTSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// Bits above 31 are dropped. A WM_COMMAND's wParam of 0x03000005 gives 0x0300, EN_CHANGE, here and
// the control id 5 from LOWORD.
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// Both halves are widened to DWORD first: shifted as an int, a high word from 0x8000 up would run
// into the sign bit.
constexpr LONG MAKELONG(WORD low, WORD high) {
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Opaque handles: an icon loaded from the resources and a device context during painting.
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HDC__;
using HDC = HDC__*;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;

// Width and Height are plain differences, negative when the edges are swapped. The LPRECT points
// into the object itself, so writes through it change the rectangle.
class CRect : public RECT {
public:
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDRETRY = 4,
};

enum : UINT {
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ICONERASEBKGND = 0x0027,
    WM_QUERYDRAGICON = 0x0037,
    WM_SETICON = 0x0080,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_INITMENUPOPUP = 0x0117,
    EM_SETSEL = 0x00B1,
    EM_SCROLLCARET = 0x00B7,
};

// Notification codes carried in the high word of a WM_COMMAND's wParam.
enum : UINT {
    BN_CLICKED = 0,
    EN_CHANGE = 0x0300,
};

enum : UINT {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

// MF_STRING, MF_ENABLED and MF_BYCOMMAND are zero, so they hold when the opposing bits are absent
// and cannot be tested with &.
enum : UINT {
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_BYCOMMAND = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

enum : UINT {
    ID_HELP = 0xE146,
};

enum : int {
    SM_CXICON = 11,
    SM_CYICON = 12,
};

enum : WPARAM {
    ICON_SMALL = 0,
    ICON_BIG = 1,
};

enum : DWORD {
    OFN_HIDEREADONLY = 0x00000004,
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
};
