#pragma once

#include <string>

// One run at a time among ours that rewrite files in a directory: a compaction, a settings save.
// Held on the directory itself, never on a file another program may lock, and gone with the
// process that held it, so that nothing is left behind on disk and a temporary file found while
// holding it is known to be nobody's.
class DirectoryLock {
public:
    enum class Wait { No, Yes };

    // `nativeDirectory` is a native path. With Wait::Yes, waits as long as another run holds it.
    DirectoryLock(const std::string& nativeDirectory, Wait wait);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // False when another run holds it (Wait::No) or the directory cannot be opened; true where
    // the file system has no such locks, since no run of ours could then hold one either.
    bool held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};
