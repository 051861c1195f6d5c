#include "platform/file_ops.h"

#include <cerrno>

#include "platform/native_path.h"
#include "platform/syscalls.h"

namespace {

// Where the file system cannot rename without replacing, a hard link gives the same guarantee:
// link fails when the target exists.
bool MoveByLink(const char* from, const char* to) {
    if (sys::Link(from, to) != 0)
        return false;
    if (sys::Unlink(from) != 0) {
        const int error = errno;
        sys::Unlink(to);
        errno = error;
        return false;
    }
    return true;
}

// True when both names lead to one directory entry: the same file without a second hard link, or
// the same directory. A move onto itself then has nothing to do.
bool IsOneEntry(const char* from, const char* to) {
    struct stat stFrom, stTo;
    return sys::Lstat(from, &stFrom) == 0 && sys::Lstat(to, &stTo) == 0 &&
           stFrom.st_dev == stTo.st_dev && stFrom.st_ino == stTo.st_ino &&
           (S_ISDIR(stFrom.st_mode) || stFrom.st_nlink == 1);
}

} // namespace

bool MoveFileA(const std::string& from, const std::string& to) {
    std::string nativeFrom, nativeTo;
    if (!NativePath(from, &nativeFrom) || !NativePath(to, &nativeTo))
        return false;
    if (sys::RenameNoReplace(nativeFrom.c_str(), nativeTo.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return IsOneEntry(nativeFrom.c_str(), nativeTo.c_str());
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return MoveByLink(nativeFrom.c_str(), nativeTo.c_str()) ||
           (errno == EEXIST && IsOneEntry(nativeFrom.c_str(), nativeTo.c_str()));
}

bool DeleteFileA(const std::string& path) {
    std::string native;
    return NativePath(path, &native) && sys::Unlink(native.c_str()) == 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    std::string nativeA, nativeB;
    struct stat stA, stB;
    return NativePath(a, &nativeA) && NativePath(b, &nativeB) &&
           sys::Stat(nativeA.c_str(), &stA) == 0 && sys::Stat(nativeB.c_str(), &stB) == 0 &&
           stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

bool IsSameName(const std::string& a, const std::string& b) {
    std::string nativeA;
    struct stat st;
    return IsSameFile(a, b) && NativePath(a, &nativeA) && sys::Stat(nativeA.c_str(), &st) == 0 &&
           st.st_nlink == 1;
}
