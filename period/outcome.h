#pragma once

#include <string>

#include "platform/message_box_flags.h"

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

// A command that did not get done: its message, by default a file failure's.
inline Outcome Failure(const char* text, unsigned icon = MB_ICONSTOP,
                       Focus focus = Focus::Unchanged) {
    return Outcome{text, icon, focus, false};
}
