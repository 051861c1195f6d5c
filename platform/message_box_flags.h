#pragma once

// Message box types of the platform, as the system passes them.
enum : unsigned {
    MB_OK = 0x00,
    MB_RETRYCANCEL = 0x05,
    MB_ICONSTOP = 0x10,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};
