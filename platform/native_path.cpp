/*
 * Converts a path for system calls.
 */
#include "platform/native_path.h"

#include "platform/encoding.h"

bool NativePath(const std::string& path, std::string* native) {
    // A NUL inside would cut the name short there.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    return SjisExactToUtf8(path, native);
}
