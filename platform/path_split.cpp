/*
 * Cuts a path after its drive, last separator and before its last dot; the four parts joined give
 * the path back.
 */
#include "platform/path_split.h"

#include "platform/encoding.h"

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    const size_t driveEnd = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const size_t separator = SjisFindLastOf(path, "\\/", driveEnd);
    const size_t dirEnd = separator == std::string::npos ? driveEnd : separator + 1;
    // Searching from `dirEnd` ignores dots in directories: "C:\a.b\c" gives the name "c" and no
    // extension.
    const size_t dot = SjisFindLastOf(path, ".", dirEnd);
    parts.drive = path.substr(0, driveEnd);
    parts.dir = path.substr(driveEnd, dirEnd - driveEnd);
    if (dot == std::string::npos) {
        parts.fname = path.substr(dirEnd);
    } else {
        parts.fname = path.substr(dirEnd, dot - dirEnd);
        parts.ext = path.substr(dot);
    }
    return parts;
}
