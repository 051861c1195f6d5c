#include "platform/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/native_directory.h"
#include "platform/read_all.h"
#include "platform/syscalls.h"
#include "platform/write_all.h"

namespace {

bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

FileIdentity IdentityAt(const std::string& path) {
    struct stat st;
    return sys::Lstat(path.c_str(), &st) == 0 ? FileIdentity::Of(st) : FileIdentity{};
}

bool CopyRange(int from, off_t begin, off_t end, int to) {
    char buffer[64 * 1024];
    while (begin < end) {
        const size_t want = static_cast<size_t>(std::min<off_t>(end - begin, sizeof buffer));
        if (ReadAllAt(from, buffer, want, begin) != static_cast<ssize_t>(want) ||
            !WriteAll(to, buffer, want))
            return false;
        begin += static_cast<off_t>(want);
    }
    return true;
}

// Security labels belong to the new file's own place; the rest must come along.
bool MustCopy(std::string_view name) {
    return !name.starts_with("security.");
}

bool CopyExtendedAttributes(int from, int to) {
    const ssize_t size = sys::Flistxattr(from, nullptr, 0);
    if (size < 0)
        return Unsupported(errno) || errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t listed = sys::Flistxattr(from, names.data(), names.size());
    if (listed < 0)
        return false;
    for (size_t at = 0; at < static_cast<size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = sys::Fgetxattr(from, name, nullptr, 0);
        std::vector<char> value(length > 0 ? static_cast<size_t>(length) : 0);
        const bool copied = length >= 0 &&
                            sys::Fgetxattr(from, name, value.data(), value.size()) == length &&
                            sys::Fsetxattr(to, name, value.data(), value.size()) == 0;
        if (!copied && MustCopy(name))
            return false;
    }
    return true;
}

} // namespace

FileIdentity FileIdentity::Of(const struct stat& st) {
    return FileIdentity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool FileIdentity::SameFileAs(const FileIdentity& other) const {
    return exists == other.exists && (!exists || (device == other.device && inode == other.inode));
}

namespace {

using Expect = FileReplacement::Expect;

bool Holds(const FileIdentity& now, const FileIdentity& expected, Expect expect) {
    switch (expect) {
    case Expect::NotShorter:
        return now.SameFileAs(expected) && now.size >= expected.size;
    case Expect::SameLength:
        return now.SameFileAs(expected) && now.size == expected.size;
    case Expect::Unchanged:
        return now.UnchangedFrom(expected);
    }
    return false;
}

} // namespace

bool FileIdentity::UnchangedFrom(const FileIdentity& other) const {
    return SameFileAs(other) && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

bool FileReplacement::IsOursAt(const std::string& path) const {
    struct stat ours;
    return sys::Fstat(m_fd, &ours) == 0 && IdentityAt(path).SameFileAs(FileIdentity::Of(ours));
}

FileReplacement::~FileReplacement() {
    if (m_fd < 0)
        return;
    sys::Close(m_fd);
    if (!m_keep)
        sys::Unlink(m_temporary.c_str());
}

bool FileReplacement::Create(const std::string& temporary, const std::function<bool()>& isStale) {
    if (m_fd >= 0)
        return false;
    struct stat st;
    if (sys::Lstat(temporary.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1)
            return false;
        if (!isStale() || sys::Unlink(temporary.c_str()) != 0)
            return false;
    }
    // O_EXCL refuses a name that was taken meanwhile, and O_NOFOLLOW a planted link.
    m_fd = sys::Open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    m_temporary = temporary;
    return true;
}

bool FileReplacement::TakeAttributesOf(int originalFd) {
    struct stat original;
    if (m_fd < 0 || sys::Fstat(originalFd, &original) != 0)
        return false;
    // Only root can give the file back to its owner; anyone may keep a group they belong to.
    sys::Fchown(m_fd, geteuid() == 0 ? original.st_uid : static_cast<uid_t>(-1), original.st_gid);
    return sys::Fchmod(m_fd, original.st_mode & 07777) == 0 &&
           CopyExtendedAttributes(originalFd, m_fd);
}

FileReplacement::Exchange FileReplacement::ExchangeChecked(const std::string& target,
                                                           const FileIdentity& expected,
                                                           Expect expect, SwapOutcome* refusal) {
    *refusal = SwapOutcome::NotSwapped;
    struct stat ours;
    if (m_fd < 0 || sys::Fsync(m_fd) != 0 || sys::Fstat(m_fd, &ours) != 0)
        return Exchange::Refused;
    m_written = ours.st_size;
    if (!expected.exists) {
        if (sys::RenameNoReplace(m_temporary.c_str(), target.c_str()) == 0)
            return Kept(Exchange::Done);
        if (errno == EEXIST)
            *refusal = SwapOutcome::FileChanged;
        return Unsupported(errno) ? Exchange::Unsupported : Exchange::Refused;
    }
    if (sys::RenameExchange(m_temporary.c_str(), target.c_str()) != 0) {
        if (errno == ENOENT)
            *refusal = SwapOutcome::FileChanged;
        return Unsupported(errno) ? Exchange::Unsupported : Exchange::Refused;
    }
    // The check comes after the exchange, so nothing can come between it and the swap.
    const FileIdentity displaced = IdentityAt(m_temporary);
    if (Holds(displaced, expected, expect))
        return Kept(Exchange::Done);
    if (sys::RenameExchange(m_temporary.c_str(), target.c_str()) != 0) {
        *refusal = SwapOutcome::SwappedIncomplete;
        m_keep = true;
        return Exchange::Refused;
    }
    HandOnAppendedBytes(target);
    *refusal = SwapOutcome::FileChanged;
    return Exchange::Refused;
}

// While the new file stood at the name for an instant, another program may have appended to it;
// those bytes belong to the file that is there again.
void FileReplacement::HandOnAppendedBytes(const std::string& target) {
    struct stat now;
    if (sys::Fstat(m_fd, &now) != 0 || now.st_size <= m_written)
        return;
    const int fd = sys::Open(target.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    CopyRange(m_fd, m_written, now.st_size, fd);
    sys::Close(fd);
}

SwapOutcome FileReplacement::Replace(const std::string& target, const FileIdentity& expected,
                                     Expect expect) {
    SwapOutcome refusal;
    switch (ExchangeChecked(target, expected, expect, &refusal)) {
    case Exchange::Done:
        if (expected.exists)
            sys::Unlink(m_temporary.c_str());
        break;
    case Exchange::Refused:
        return refusal;
    case Exchange::Unsupported: {
        // Without an exchange the check must come just before the rename.
        if (!Holds(IdentityAt(target), expected, expect))
            return SwapOutcome::FileChanged;
        if (sys::RenameReplace(m_temporary.c_str(), target.c_str()) != 0)
            return SwapOutcome::NotSwapped;
        m_keep = true;
        break;
    }
    }
    SyncDirectoryOf(target);
    return SwapOutcome::Swapped;
}

// The old file goes from the log's name to the backup's in the same step that brings the new one
// in, so that at no moment is it at neither: first the new file and the old backup change names,
// then the new file and the old log. An old log found to be another file is put back, and so is
// the backup.
SwapOutcome FileReplacement::ReplaceKeepingOld(const std::string& target, int targetFd,
                                               const std::string& backup,
                                               const FileIdentity& expectedBackup,
                                               const LastLook& lastLook) {
    struct stat ours, st;
    if (m_fd < 0 || sys::Fsync(m_fd) != 0 || sys::Fstat(m_fd, &ours) != 0)
        return SwapOutcome::NotSwapped;
    m_written = ours.st_size;
    // Without the directory's lock, another run may have put its own file at the temporary name.
    if (!IsOursAt(m_temporary))
        return SwapOutcome::FileChanged;
    const std::optional<Expectation> expected = lastLook();
    if (!expected || sys::Fstat(m_fd, &ours) != 0)
        return SwapOutcome::NotSwapped;
    m_written = ours.st_size;
    const bool hadBackup = sys::Lstat(backup.c_str(), &st) == 0;
    const int moved = hadBackup ? sys::RenameExchange(m_temporary.c_str(), backup.c_str())
                                : sys::RenameNoReplace(m_temporary.c_str(), backup.c_str());
    if (moved != 0)
        return Unsupported(errno)
                   ? ReplaceKeepingOldByCopy(target, targetFd, backup, expectedBackup, lastLook)
                   : SwapOutcome::NotSwapped;
    const auto putBackupBack = [&](SwapOutcome outcome) {
        const int back = hadBackup ? sys::RenameExchange(m_temporary.c_str(), backup.c_str())
                                   : sys::RenameNoReplace(backup.c_str(), m_temporary.c_str());
        if (back == 0)
            return outcome;
        m_keep = true;
        return SwapOutcome::SwappedIncomplete;
    };
    if (!IsOursAt(backup))
        return putBackupBack(SwapOutcome::FileChanged);
    if (sys::RenameExchange(backup.c_str(), target.c_str()) != 0) {
        const int error = errno;
        const SwapOutcome back =
            putBackupBack(error == ENOENT ? SwapOutcome::FileChanged : SwapOutcome::NotSwapped);
        return back == SwapOutcome::NotSwapped && Unsupported(error)
                   ? ReplaceKeepingOldByCopy(target, targetFd, backup, expectedBackup, lastLook)
                   : back;
    }
    // The checks come after the exchanges, so nothing can come between them and the swap: the old
    // file must be the one read (what was appended to it meanwhile stays in it, the backup, for
    // the next compaction to carry over), and the old backup must not have grown, or what a
    // writer of it appended would go with it.
    const bool backupHeld =
        !hadBackup || Holds(IdentityAt(m_temporary), expectedBackup, Expect::SameLength);
    if (!Holds(IdentityAt(backup), expected->identity, expected->expect) || !backupHeld) {
        if (sys::RenameExchange(backup.c_str(), target.c_str()) != 0)
            return Kept(SwapOutcome::SwappedIncomplete);
        HandOnAppendedBytes(target);
        return putBackupBack(SwapOutcome::FileChanged);
    }
    m_keep = true;
    if (hadBackup)
        sys::Unlink(m_temporary.c_str()); // the old backup
    SyncDirectoryOf(target);
    return SwapOutcome::Swapped;
}

// Without an exchange, the new file replaces the old one at its name in one rename, so that the
// name is never free for another program to take. The old file reaches the backup's name as a
// copy, made beside it under a name of its own and finished after the rename through the
// descriptor still open on it. Nothing may be appended to the old file between the last look and
// the rename, since no record of what was read goes with a copy.
SwapOutcome FileReplacement::ReplaceKeepingOldByCopy(const std::string& target, int targetFd,
                                                     const std::string& backup,
                                                     const FileIdentity& expectedBackup,
                                                     const LastLook& lastLook) {
    struct stat old;
    if (m_backupCopy.empty() || !Holds(IdentityAt(backup), expectedBackup, Expect::SameLength))
        return SwapOutcome::FileChanged;
    if (sys::Fstat(targetFd, &old) != 0)
        return SwapOutcome::NotSwapped;
    const int copy =
        sys::Open(m_backupCopy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (copy < 0)
        return SwapOutcome::NotSwapped;
    const auto notSwapped = [&](SwapOutcome outcome) {
        sys::Close(copy);
        sys::Unlink(m_backupCopy.c_str());
        return outcome;
    };
    const off_t copied = old.st_size;
    sys::Fchmod(copy, old.st_mode & 07777);
    if (!CopyRange(targetFd, 0, copied, copy) || sys::Fsync(copy) != 0)
        return notSwapped(SwapOutcome::NotSwapped);
    std::optional<Expectation> expected = lastLook();
    if (!expected)
        return notSwapped(SwapOutcome::NotSwapped);
    struct stat ours;
    if (!Holds(IdentityAt(target), expected->identity, Expect::SameLength) ||
        !Holds(IdentityAt(backup), expectedBackup, Expect::SameLength))
        return notSwapped(SwapOutcome::FileChanged);
    if (sys::Fstat(m_fd, &ours) != 0 ||
        sys::RenameReplace(m_backupCopy.c_str(), backup.c_str()) != 0)
        return notSwapped(SwapOutcome::NotSwapped);
    // The old backup is gone: what of it the log lacked is in the new file alone, which stays
    // where it is should it not reach the log's name.
    m_written = ours.st_size;
    m_keep = true;
    const int renamed = Holds(IdentityAt(target), expected->identity, Expect::SameLength)
                            ? sys::RenameReplace(m_temporary.c_str(), target.c_str())
                            : -1;
    struct stat now;
    if (sys::Fstat(targetFd, &now) == 0)
        CopyRange(targetFd, copied, now.st_size, copy);
    sys::Fsync(copy);
    sys::Close(copy);
    SyncDirectoryOf(target);
    return renamed == 0 ? SwapOutcome::Swapped : SwapOutcome::SwappedIncomplete;
}
