#pragma once

#include <chrono>
#include <string>

// One run at a time among ours that rewrite files in a directory: a compaction, a settings save.
// Held on the directory itself, never on a file another program may lock, and gone with the
// process that held it, so that nothing is left behind on disk and a temporary file found while
// holding it is known to be nobody's.
class DirectoryLock {
public:
    enum class State {
        Held,
        TakenByAnotherRun, // still so when the patience ran out
        // No lock to be had here (the file system has none, or the directory cannot be opened):
        // nothing then says whether another run is at work, so a file of ours found there may
        // be its.
        NotSupported,
    };

    // `nativeDirectory` is a native path. Waits up to `patience` while another run holds it.
    DirectoryLock(const std::string& nativeDirectory,
                  std::chrono::milliseconds patience = std::chrono::milliseconds(0));
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }

private:
    int m_fd = -1;
    State m_state = State::NotSupported;
};
