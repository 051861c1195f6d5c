#include "platform/windows_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/encoding.h"
#include "platform/max_path.h"
#include "platform/syscalls.h"

namespace {

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// $HOME when it names an absolute path, else the password database's home of the user.
std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    const struct passwd* entry = getpwuid(getuid());
    if (entry && IsAbsolute(entry->pw_dir))
        return entry->pw_dir;
    return {};
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return sys::Stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string NativeWindowsDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (IsAbsolute(config)) {
        base = config;
    } else {
        const std::string home = HomeDirectory();
        if (home.empty())
            return {};
        base = WithoutTrailingSlashes(home) + "/.config";
    }
    base = WithoutTrailingSlashes(base);
    return (base == "/" ? "" : base) + "/dialtally";
}

std::string GetWindowsDirectoryA() {
    const std::string native = NativeWindowsDirectory();
    std::string sjis;
    // Callers size their buffers for MAX_PATH, so a longer directory is as good as none.
    if (native.empty() || !Utf8ToSjisExact(native, &sjis) || sjis.size() > kMaxPathBytes)
        return {};
    return sjis;
}

bool CreateWindowsDirectory() {
    const std::string native = NativeWindowsDirectory();
    if (native.empty())
        return false;
    // Each missing ancestor is made in turn; one made meanwhile by someone else is just as good.
    for (size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
        const std::string prefix = native.substr(0, slash);
        if (!IsDirectory(prefix) && sys::Mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsDirectory(native);
}
