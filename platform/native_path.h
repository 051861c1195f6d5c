#pragma once

#include <string>

// The path as the operating system takes it (UTF-8), or false when Shift_JIS cannot hold it or it
// is empty: such a file cannot be opened.
bool NativePath(const std::string& path, std::string* native);
