#pragma once

#include <sys/types.h>

#include <string>

// Another run of ours at work in a directory: a process of its own that holds the directory's
// lock, as a save or a compaction takes it, until it is released or the object goes.
class DirectoryLockHolder {
public:
    explicit DirectoryLockHolder(const std::string& directory);
    ~DirectoryLockHolder();
    DirectoryLockHolder(const DirectoryLockHolder&) = delete;
    DirectoryLockHolder& operator=(const DirectoryLockHolder&) = delete;

    // True once the other process holds the lock.
    bool holding() const { return m_holding; }
    // The other process lets go and ends; returns once it has.
    void Release();

private:
    pid_t m_pid = -1;
    int m_release = -1; // write end: a byte lets go
    bool m_holding = false;
};
