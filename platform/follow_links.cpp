/*
 * Leads a Shift_JIS path through its native form to the target of a symbolic link, and converts
 * the result back.
 */
#include "platform/follow_links.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/native_path.h"
#include "platform/syscalls.h"

std::string FollowLinks(const std::string& path) {
    std::string native, sjis;
    struct stat st;
    if (!NativePath(path, &native) || sys::Lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = sys::Realpath(native.c_str());
    if (!resolved)
        return path;
    const bool held = Utf8ToSjisExact(resolved, &sjis);
    // The resolved name is a heap string that we own.
    std::free(resolved);
    return held ? sjis : std::string();
}
