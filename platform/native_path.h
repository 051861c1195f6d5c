#pragma once

#include <string>

// The path as the operating system takes it (UTF-8), read with the exact code page 932 of
// encoding.h, so that a name taken from the file system or typed by the user names that file and
// no look-alike. False when the text is empty or no such text: that file cannot be opened.
bool NativePath(const std::string& path, std::string* native);
