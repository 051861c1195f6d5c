#include "platform/path_split.h"

#include "platform/encoding.h"

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    const size_t driveEnd = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    size_t dirEnd = driveEnd;
    size_t dot = std::string::npos;
    for (size_t i = driveEnd; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsSjisLeadByte(c)) {
            ++i; // its second byte may have the value of '\'
        } else if (c == '\\' || c == '/') {
            dirEnd = i + 1;
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
    }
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
