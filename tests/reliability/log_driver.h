#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

// A modem driver in a process of its own, appending numbered marker lines to a log the ways real
// drivers do, and the reading of what became of its lines. Paths are native.

// Line `number` of a driver: a connection line whose number follows " - #".
std::string MarkerLine(int number);

// The driver's lines in a file: the numbers of its whole lines in file order, and how many lines
// carry its mark but are not one of its lines (torn, or glued to another).
struct DriverLines {
    std::vector<int> whole;
    int torn = 0;
};
DriverLines ReadDriverLines(const std::string& bytes);

// 0, 1, ... count - 1: every line of a driver that wrote `count`, in its order.
std::vector<int> AllLines(int count);

// How many of the lines 0 .. count - 1 are whole in none of the files.
int LostLines(const std::vector<std::string>& files, int count);

// The file's bytes, or the empty text where there is no file.
std::string Contents(const std::string& path);

class Driver {
public:
    enum class Style {
        KeepsTheFileOpen, // opens once, as a driver does for a session
        OpensForEachLine, // open, append one line, close
        OneBytePerOpen,   // open, append one byte, close
        OpensNonBlocking, // as OpensForEachLine with O_NONBLOCK; a refused open drops the line
        LocksEachLine,    // keeps the file open and holds flock on it while it writes a line
        StopsInHalfALine, // keeps the file open; stops itself (SIGSTOP) in the middle of line 3
        WritesHalfLines,  // as OpensForEachLine, each line in two writes a pause apart, as a
                          // writer with a buffer of its own may hand it over
    };
    struct As {
        uid_t uid;
        gid_t gid;
    };

    // Every style creates the log (mode 0644) where it is missing. With `as`, the driver runs as
    // that user and group alone (the tests run as root to have it).
    Driver(const std::string& log, Style style, std::chrono::microseconds pause,
           const As* as = nullptr);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Lines handed over whole (or, for OpensNonBlocking, given up) so far.
    int done() const { return m_shared->done.load(); }
    // Opens refused with EAGAIN, and other failed opens or writes.
    int refusedOpens() const { return m_shared->refused.load(); }
    int failures() const { return m_shared->failures.load(); }
    pid_t pid() const { return m_pid; }

    // Waits until `lines` are done; false when they do not come within `patience`.
    bool WaitFor(int lines, std::chrono::milliseconds patience = std::chrono::seconds(20)) const;
    // StopsInHalfALine: waits until the driver has stopped with half of line 3 written.
    bool WaitUntilStoppedInHalfALine();
    // Lets a stopped driver go on.
    void Continue();
    // The driver writes lines until `lines` are done in all, then waits for a larger allowance;
    // without one it writes until stopped. Keeps a driver beside a slow build's compactions from
    // filling the disk.
    void AllowUpTo(int lines) { m_shared->allowed = lines; }
    // A driver keeping the file open closes it and opens the log anew before its next line;
    // waits until it has written a line so.
    bool Reopen();
    void Stop();

private:
    struct Shared {
        std::atomic<int> done{0};
        std::atomic<int> refused{0};
        std::atomic<int> failures{0};
        std::atomic<int> reopened{0};
        std::atomic<bool> reopen{false};
        std::atomic<bool> halfWritten{false};
        std::atomic<bool> stop{false};
        std::atomic<int> allowed{std::numeric_limits<int>::max()};
    };
    int Run(const std::string& log, Style style, std::chrono::microseconds pause);

    Shared* m_shared;
    pid_t m_pid = -1;
    bool m_stopped = false;
};
