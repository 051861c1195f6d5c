#pragma once

#include <string>

// The stand-in for the Windows directory: $XDG_CONFIG_HOME/dialtally, else ~/.config/dialtally, as
// Shift_JIS text without a trailing "/"; empty when none can be had. It is not created here.
std::string GetWindowsDirectoryA();

// Creates the Windows directory and its parents when missing; false when it cannot be had.
bool CreateWindowsDirectory();
