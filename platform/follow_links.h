#pragma once

#include <optional>
#include <string>

// Where a symbolic link at the native `path` leads, through every link on the way: `path` itself
// where it is no link, nothing where it leads nowhere (a missing target, a loop).
std::optional<std::string> NativeLinkTarget(const std::string& path);

// The same for a Shift_JIS path: `path` itself where it is no link or a link that leads nowhere;
// empty where the file's name is no UTF-8 and so cannot be carried.
std::string FollowLinks(const std::string& path);
