#pragma once

#include <string>

// The running executable's path as Shift_JIS text, from /proc/self/exe; empty when unknown.
std::string GetModuleFileNameA();

// The application name from an executable's path: its file name without directory and extension.
std::string AppNameFromModulePath(const std::string& modulePath);
