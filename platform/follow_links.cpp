/*
 * Converts a Shift_JIS path to its native form, resolves it there when it is a symbolic link, and
 * converts the target back.
 */
#include "platform/follow_links.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/native_path.h"
#include "platform/syscalls.h"

std::optional<std::string> NativeLinkTarget(const std::string& path) {
    struct stat st;
    if (sys::Lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = sys::Realpath(path.c_str());
    if (!resolved)
        return std::nullopt;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string FollowLinks(const std::string& path) {
    std::string native, sjis;
    if (!NativePath(path, &native))
        return path;
    const std::optional<std::string> target = NativeLinkTarget(native);
    // The caller's own bytes go back here, so only a followed link can end in the empty string
    // below.
    if (!target || *target == native)
        return path;
    return Utf8ToSjisExact(*target, &sjis) ? sjis : std::string();
}
