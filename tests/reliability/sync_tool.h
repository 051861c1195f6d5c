#pragma once

#include <sys/types.h>

#include <string>

// A file-syncing tool that rewrites a file without end, as such tools save: a new file beside it,
// renamed over it. A process of its own, which tells each rewrite on a pipe.
class SyncTool {
public:
    // Starts rewriting `file` with `text`, over and over.
    SyncTool(const std::string& file, const std::string& text);
    ~SyncTool();
    SyncTool(const SyncTool&) = delete;
    SyncTool& operator=(const SyncTool&) = delete;

    bool started() const { return m_pid > 0; }
    // Returns once the file was rewritten again after the call began; false when that did not
    // come within seconds.
    bool WaitForRewrite();
    // Ends the tool after the rewrite it is making; the number of rewrites it made.
    int Stop();

private:
    pid_t m_pid = -1;
    int m_rewrites = -1; // read end: a byte after each rewrite
    int m_stop = -1;     // write end: a byte ends it
    int m_count = -1;    // read end: the count, at the end
};
