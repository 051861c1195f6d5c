#pragma once

#include <string>

// The file that a symbolic link at `path` leads to; `path` itself where it is no link or a link
// that leads nowhere; empty where the file's name is no UTF-8 and so cannot be carried. Paths are
// Shift_JIS.
std::string FollowLinks(const std::string& path);
