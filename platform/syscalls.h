#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

// Every file system call of the core goes through here, so that tests can make any one of them
// fail with a chosen errno and show that no failure is ever taken for success.
namespace sys {

enum class Op {
    Open,
    Read,
    Write,
    Close,
    Fsync,
    Unlink,
    Rename,
    Link,
    Stat,
    Mkdir,
    Seek,
    Lock,
    Chmod,
    Exchange,
    Truncate,
    Xattr,
    Access,
    Resolve,
    Control,
    List,
    Map,
    Lease,
};

// Returns 0 to let the call run, or the errno with which it fails instead.
using FaultHook = int (*)(Op op, const char* path);
void SetFaultHook(FaultHook hook);

int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buffer, size_t size);
ssize_t Pread(int fd, void* buffer, size_t size, off_t offset);
ssize_t Write(int fd, const void* data, size_t size);
int Close(int fd);
int Fsync(int fd);
int Unlink(const char* path);
// rename(2) that fails with EEXIST rather than replace `to`.
int RenameNoReplace(const char* from, const char* to);
// rename(2) that replaces `to`, for swapping in a finished file.
int RenameReplace(const char* from, const char* to);
int Link(const char* from, const char* to);
// renameat2(2) with RENAME_EXCHANGE: both names stay, each now naming the other's file.
int RenameExchange(const char* a, const char* b);
int Ftruncate(int fd, off_t length);
// The names of the file's extended attributes, NUL-separated, as flistxattr(2) gives them.
ssize_t Flistxattr(int fd, char* names, size_t size);
ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size);
int Fsetxattr(int fd, const char* name, const void* value, size_t size);
int Fremovexattr(int fd, const char* name);
// faccessat(2) with the effective ids, as the kernel checks them on open.
int AccessEffective(const char* path, int mode);
// realpath(3): the result is the caller's to free, nullptr on failure.
char* Realpath(const char* path);
ssize_t Readlink(const char* path, char* buffer, size_t size);
// fcntl(2) with an integer argument.
int Fcntl(int fd, int command, int argument = 0);
// fcntl(2) F_SETLEASE: F_RDLCK, or F_UNLCK to give it back, which no fault hook is asked about.
int SetLease(int fd, int type);
// The names in a directory but "." and "..".
int ListDirectory(const char* path, std::vector<std::string>* names);
int Fstat(int fd, struct stat* st);
int Stat(const char* path, struct stat* st);
int Lstat(const char* path, struct stat* st);
int Mkdir(const char* path, mode_t mode);
off_t Lseek(int fd, off_t offset, int whence);
// flock(2), retried when a signal interrupts it.
int Flock(int fd, int operation);
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
// mmap(2) of a file's pages for reading, MAP_FAILED on failure; munmap(2).
void* MapForReading(int fd, size_t length, off_t offset);
int Unmap(void* address, size_t length);

} // namespace sys
