#pragma once

#include <string>

// Message box types of the platform, as the system passes them.
enum : unsigned {
    MB_OK = 0x00,
    MB_ICONSTOP = 0x10,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};

// The edit that receives the focus with its whole text selected after the message.
enum class Focus { Unchanged, LogFile, Year, Month, StartDay, EndDay };

// What a command shows when it ends: one message box and where the user is put afterwards.
struct Outcome {
    std::string text; // Shift_JIS
    unsigned icon = MB_ICONINFORMATION;
    Focus focus = Focus::Unchanged;
    bool succeeded = false;

    bool operator==(const Outcome&) const = default;
};
