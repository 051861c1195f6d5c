/*
 * Wraps the Linux file calls so that nearly all of them first ask one process-wide hook whether to
 * fail. A non-zero answer becomes errno and the wrapper returns the real call's failure value;
 * with no hook set, the call goes straight through. Open, Read, Pread, Write and Flock also repeat
 * a call that a signal interrupted, while the others hand EINTR to the caller.
 */
#include "platform/syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sys {

namespace {

// A plain pointer without a lock: set it while no other thread is in a wrapper.
FaultHook g_hook = nullptr;

// Non-zero when the hook wants this call to fail; errno is then set.
bool Injected(Op op, const char* path) {
    if (!g_hook)
        return false;
    const int error = g_hook(op, path);
    if (error == 0)
        return false;
    // Set only after the hook has returned, since calls made inside the hook may change errno.
    errno = error;
    return true;
}

} // namespace

void SetFaultHook(FaultHook hook) {
    g_hook = hook;
}

int Open(const char* path, int flags, mode_t mode) {
    if (Injected(Op::Open, path))
        return -1;
    int fd;
    // The hook is asked once, outside the loop: an injected EINTR reaches the caller, and only a
    // real one is retried.
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t Read(int fd, void* buffer, size_t size) {
    if (Injected(Op::Read, nullptr))
        return -1;
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Counts as Op::Read for the hook, which cannot tell it from Read.
ssize_t Pread(int fd, void* buffer, size_t size, off_t offset) {
    if (Injected(Op::Read, nullptr))
        return -1;
    ssize_t n;
    do
        n = ::pread(fd, buffer, size, offset);
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t Write(int fd, const void* data, size_t size) {
    if (Injected(Op::Write, nullptr))
        return -1;
    ssize_t n;
    // EINTR means that nothing was written yet, so repeating sends no byte twice; a short count
    // goes back to the caller as it is.
    do
        n = ::write(fd, data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

int Close(int fd) {
    if (Injected(Op::Close, nullptr)) {
        ::close(fd); // the descriptor is gone either way, as after a real failed close
        return -1;
    }
    // Not repeated on EINTR: Linux has released the number by then, and a second close could hit a
    // file another thread just opened.
    return ::close(fd);
}

int Fsync(int fd) {
    return Injected(Op::Fsync, nullptr) ? -1 : ::fsync(fd);
}

int Unlink(const char* path) {
    return Injected(Op::Unlink, path) ? -1 : ::unlink(path);
}

int RenameNoReplace(const char* from, const char* to) {
    if (Injected(Op::Rename, from))
        return -1;
    // The kernel checks for `to` and renames in one step, so a file created in between is not
    // overwritten.
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int RenameReplace(const char* from, const char* to) {
    return Injected(Op::Rename, from) ? -1 : ::rename(from, to);
}

int Link(const char* from, const char* to) {
    return Injected(Op::Link, from) ? -1 : ::link(from, to);
}

int RenameExchange(const char* a, const char* b) {
    if (Injected(Op::Exchange, a))
        return -1;
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int Ftruncate(int fd, off_t length) {
    return Injected(Op::Truncate, nullptr) ? -1 : ::ftruncate(fd, length);
}

// Here and in Fgetxattr a size of 0 asks only for the length needed; too small a buffer fails with
// ERANGE.
ssize_t Flistxattr(int fd, char* names, size_t size) {
    return Injected(Op::Xattr, nullptr) ? -1 : ::flistxattr(fd, names, size);
}

ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size) {
    return Injected(Op::Xattr, name) ? -1 : ::fgetxattr(fd, name, value, size);
}

int Fsetxattr(int fd, const char* name, const void* value, size_t size) {
    return Injected(Op::Xattr, name) ? -1 : ::fsetxattr(fd, name, value, size, 0);
}

int Fremovexattr(int fd, const char* name) {
    return Injected(Op::Xattr, name) ? -1 : ::fremovexattr(fd, name);
}

int AccessEffective(const char* path, int mode) {
    return Injected(Op::Access, path) ? -1 : ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}

char* Realpath(const char* path) {
    return Injected(Op::Resolve, path) ? nullptr : ::realpath(path, nullptr);
}

ssize_t Readlink(const char* path, char* buffer, size_t size) {
    // The target comes without a terminating NUL and is cut silently, so a result equal to `size`
    // may be incomplete.
    return Injected(Op::Resolve, path) ? -1 : ::readlink(path, buffer, size);
}

int Fcntl(int fd, int command, int argument) {
    return Injected(Op::Control, nullptr) ? -1 : ::fcntl(fd, command, argument);
}

int SetLease(int fd, int type) {
    // Giving a lease back is never held up: a hook run while one is held would keep every
    // writer's open waiting on it.
    if (type != F_UNLCK && Injected(Op::Lease, nullptr))
        return -1;
    return ::fcntl(fd, F_SETLEASE, type);
}

// Names are appended to what the vector already holds, in the directory's own order, unsorted.
int ListDirectory(const char* path, std::vector<std::string>* names) {
    if (Injected(Op::List, path))
        return -1;
    DIR* entries = ::opendir(path);
    if (!entries)
        return -1;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names->push_back(name);
    }
    ::closedir(entries);
    return 0;
}

int Fstat(int fd, struct stat* st) {
    return Injected(Op::Stat, nullptr) ? -1 : ::fstat(fd, st);
}

int Stat(const char* path, struct stat* st) {
    return Injected(Op::Stat, path) ? -1 : ::stat(path, st);
}

int Lstat(const char* path, struct stat* st) {
    return Injected(Op::Stat, path) ? -1 : ::lstat(path, st);
}

int Mkdir(const char* path, mode_t mode) {
    return Injected(Op::Mkdir, path) ? -1 : ::mkdir(path, mode);
}

off_t Lseek(int fd, off_t offset, int whence) {
    return Injected(Op::Seek, nullptr) ? -1 : ::lseek(fd, offset, whence);
}

int Flock(int fd, int operation) {
    if (Injected(Op::Lock, nullptr))
        return -1;
    int result;
    do
        result = ::flock(fd, operation);
    while (result < 0 && errno == EINTR);
    return result;
}

int Fchmod(int fd, mode_t mode) {
    return Injected(Op::Chmod, nullptr) ? -1 : ::fchmod(fd, mode);
}

// Shares Op::Chmod with Fchmod.
int Fchown(int fd, uid_t owner, gid_t group) {
    return Injected(Op::Chmod, nullptr) ? -1 : ::fchown(fd, owner, group);
}

// The offset must be a multiple of the page size, and a length of 0 fails. The mapping outlives
// the descriptor, but touching pages beyond the end of a file since shortened raises SIGBUS.
void* MapForReading(int fd, size_t length, off_t offset) {
    if (Injected(Op::Map, nullptr))
        return MAP_FAILED;
    return ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, offset);
}

int Unmap(void* address, size_t length) {
    return ::munmap(address, length);
}

} // namespace sys
