/*
 * Asks the kernel for a read lease first; where that is refused for a reason other than a
 * conflict, looks for the file's device and inode among the open descriptors under /proc. A
 * process or descriptor that cannot be looked at there counts as not writing.
 */
#include "platform/open_writers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsNumber(const char* name) {
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// The access mode of descriptor `fd` of a process, from the "flags:" line of its fdinfo.
bool OpenedForWriting(const std::string& process, const char* fd) {
    FILE* info = std::fopen((process + "/fdinfo/" + fd).c_str(), "re");
    if (!info)
        return false;
    char line[128];
    bool writing = false;
    while (std::fgets(line, sizeof line, info)) {
        if (std::strncmp(line, "flags:", 6) == 0) {
            // The number is octal: 0100002 masks to 2, O_RDWR, which counts as writing just as
            // O_WRONLY does.
            writing = (std::strtoul(line + 6, nullptr, 8) & O_ACCMODE) != O_RDONLY;
            break;
        }
    }
    std::fclose(info);
    return writing;
}

bool ProcessWrites(const std::string& process, dev_t device, ino_t inode) {
    DIR* fds = opendir((process + "/fd").c_str());
    if (!fds)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(fds)) {
        struct stat st;
        // Without AT_SYMLINK_NOFOLLOW the entry's link is followed to the open file, so the match
        // does not depend on its name.
        if (!IsNumber(entry->d_name) || fstatat(dirfd(fds), entry->d_name, &st, 0) != 0 ||
            st.st_dev != device || st.st_ino != inode)
            continue;
        if (OpenedForWriting(process, entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(fds);
    return found;
}

// The /proc reading, for where no lease can be had.
bool SeenWritingInProc(dev_t device, ino_t inode) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    const std::string self = std::to_string(getpid());
    bool found = false;
    while (const dirent* entry = readdir(proc)) {
        // Our own descriptors must not count as another program's.
        if (IsNumber(entry->d_name) && entry->d_name != self &&
            ProcessWrites(std::string("/proc/") + entry->d_name, device, inode)) {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

} // namespace

bool OpenForWritingElsewhere(int fd) {
    // The lease only serves as a question, so it is given back at once.
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    // EAGAIN means a conflicting open; other errors tell nothing about writers and lead to the
    // scan.
    if (errno == EAGAIN)
        return true;
    struct stat st;
    return ::fstat(fd, &st) == 0 && SeenWritingInProc(st.st_dev, st.st_ino);
}
