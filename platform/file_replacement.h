#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What a file was when it was read, so that a swap can tell whether the file at the name is
// still that one.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};

    static FileIdentity Of(const struct stat& st);
    bool SameFileAs(const FileIdentity& other) const;
    // The same file, and nothing written to it since.
    bool UnchangedFrom(const FileIdentity& other) const;
};

enum class SwapOutcome {
    NotSwapped,  // the disk as it was; the new file is deleted
    FileChanged, // likewise, because the file at the name is no longer the one that was read
    Swapped,
    // The disk is neither as it was nor as wanted; every file is left where it stands.
    SwappedIncomplete,
};

// A new version of a file, written beside it under a temporary name and put in its place in one
// step, the one way this program replaces a file. Paths are native; the caller holds the
// directory's DirectoryLock throughout, so that no other run of ours uses the temporary name.
class FileReplacement {
public:
    // How much of what a file was must still hold for a swap to replace it.
    enum class Expect {
        NotShorter, // the same file, nothing cut from it: appends may have come meanwhile
        SameLength, // the same file, of the same length: nothing appended or cut meanwhile
        Unchanged,  // the same file, not written to at all
    };

    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Deletes the temporary file unless it was swapped in or the swap was left incomplete.
    ~FileReplacement();

    // Creates the temporary file, new and readable by its owner alone. One already at the name is
    // deleted first only when it is a regular file of ours with one name and `isStale` agrees;
    // else the creation fails.
    bool Create(const std::string& temporary, const std::function<bool()>& isStale);
    // Where a file system cannot exchange two names, the old file's copy is made at
    // `backupCopy` before it goes to the backup's name.
    void CopyOldThrough(const std::string& backupCopy) { m_backupCopy = backupCopy; }
    int Descriptor() const { return m_fd; }
    const std::string& temporary() const { return m_temporary; }

    // The mode of `original`, its owner and group where we may give them, and its extended
    // attributes, ACLs among them (after the mode, which would otherwise rewrite the ACL's mask).
    bool TakeAttributesOf(int originalFd);

    // Makes the new file durable and puts it at `target`, which must still be `expected` as far as
    // `expect` says; an `expected` that does not exist must still not. The file it displaces is
    // deleted.
    SwapOutcome Replace(const std::string& target, const FileIdentity& expected, Expect expect);

    // What the file to be replaced must still be, as far as `expect` says.
    struct Expectation {
        FileIdentity identity;
        Expect expect;
    };
    // Asked last before the old file leaves its name: what it must still be, or nothing where it
    // must stay.
    using LastLook = std::function<std::optional<Expectation>()>;

    // The same, but the file displaced from `target`, open on `targetFd`, goes to `backup`,
    // replacing what is there, which must still be `expectedBackup` of its length. What other
    // programs append to the displaced file meanwhile stays in it, at `backup`.
    SwapOutcome ReplaceKeepingOld(const std::string& target, int targetFd,
                                  const std::string& backup, const FileIdentity& expectedBackup,
                                  const LastLook& lastLook);

private:
    enum class Exchange { Done, Refused, Unsupported };
    Exchange ExchangeChecked(const std::string& target, const FileIdentity& expected, Expect expect,
                             SwapOutcome* refusal);
    void HandOnAppendedBytes(const std::string& target);
    SwapOutcome ReplaceKeepingOldByCopy(const std::string& target, int targetFd,
                                        const std::string& backup,
                                        const FileIdentity& expectedBackup,
                                        const LastLook& lastLook);
    // The new file is no longer ours to delete: swapped in, or left where it stands.
    template <typename Result> Result Kept(Result result) {
        m_keep = true;
        return result;
    }
    // The file at `path` is the one this run wrote.
    bool IsOursAt(const std::string& path) const;

    int m_fd = -1;
    std::string m_temporary;
    std::string m_backupCopy;
    off_t m_written = 0; // the new file's length when it was put in place
    bool m_keep = false; // swapped in, or left where it stands
};
