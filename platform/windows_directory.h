#pragma once

#include <string>

// The stand-in for the Windows directory: $XDG_CONFIG_HOME/dialtally, else ~/.config/dialtally, as
// Shift_JIS text without a trailing "/"; empty when none can be had. It is not created here.
std::string GetWindowsDirectoryA();

// The same directory as the file system names it (UTF-8), whatever characters or length it has;
// empty when none can be had. The settings file is found here, not through Shift_JIS.
std::string NativeWindowsDirectory();

// Creates the Windows directory and its parents when missing; false when it cannot be had.
bool CreateWindowsDirectory();
