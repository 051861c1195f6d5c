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
    // What the system said of a failure, for the command line to add to the message: an errno
    // and the file it was about (Shift_JIS); 0 where it said nothing. The window shows only the
    // message, so two outcomes are the same where the user sees the same box.
    int error = 0;
    std::string errorFile = {};

    bool operator==(const Outcome& other) const {
        return text == other.text && icon == other.icon && focus == other.focus &&
               succeeded == other.succeeded;
    }
};

// A command that did not get done: its message, by default a file failure's.
inline Outcome Failure(const char* text, unsigned icon = MB_ICONSTOP,
                       Focus focus = Focus::Unchanged) {
    return Outcome{text, icon, focus, false};
}

// The same, with what the system said of it.
inline Outcome Failure(const char* text, int error, const std::string& file,
                       unsigned icon = MB_ICONSTOP, Focus focus = Focus::Unchanged) {
    Outcome outcome{text, icon, focus, false};
    outcome.error = error;
    outcome.errorFile = file;
    return outcome;
}
