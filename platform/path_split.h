#pragma once

#include <string>

struct PathParts {
    std::string drive; // "C:" when the second byte is a colon
    std::string dir;   // up to and including the last "\" or "/"
    std::string fname; // up to, not including, the last "."
    std::string ext;   // from the last "." on
};

// _splitpath reading the path as Shift_JIS: the second byte of a double-byte character is never a
// separator or a dot. Components are never truncated.
PathParts SplitPath(const std::string& path);
