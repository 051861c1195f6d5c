/*
 * Runs a compaction or other work in a forked child and reduces how it ended to one small integer
 * the parent can compare or name. CompactionChild joins two pipes to a hook: the child writes a
 * byte to tell that it stands before a chosen file call, then blocks in a read until the parent
 * lets it go. A test calls WaitHeld, acts, then calls Release and Result. Outcomes cross the
 * process border as exit statuses, so OutcomeCode and OutcomeName must agree on the numbers.
 */
#include "held_call.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "modemlog/compaction.h"
#include "support/sjis.h"

namespace {

Outcome Stop(const char8_t* text, Focus focus = Focus::Unchanged) {
    return Outcome{Sjis(text), MB_ICONSTOP, focus, false};
}

int Status(int status) {
    // SIGKILL (9) gives 19, so outcome codes must stay below 10 to be told from signals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 10 + WTERMSIG(status);
}

} // namespace

ScopedHook::ScopedHook(std::function<int(sys::Op, const std::string&)> before) {
    m_plan.BeforeEachCall([before = std::move(before)](int, const FaultPlan::Call& call) {
        return before(call.op, call.path);
    });
}

bool IsRenameOrExchange(sys::Op op) {
    return op == sys::Op::Rename || op == sys::Op::Exchange;
}

bool NamesFile(const std::string& path, const std::string& file) {
    if (path == file)
        return true;
    // A name relative to the directory's descriptor.
    const size_t slash = file.rfind('/');
    // "Modemlog.txt" names "/a/Modemlog.txt", but "/b/Modemlog.txt" does not: a path with a slash
    // must match whole.
    return path.find('/') == std::string::npos && slash != std::string::npos &&
           file.compare(slash + 1, std::string::npos, path) == 0;
}

bool IsSwap(sys::Op op, const std::string& path, const std::string& temporary) {
    return IsRenameOrExchange(op) && NamesFile(path, temporary);
}

Outcome Compacted() {
    return Outcome{Sjis(u8"ログファイルを圧縮しました。"), MB_ICONINFORMATION, Focus::Unchanged,
                   true};
}
Outcome CompactionFailed() {
    return Stop(u8"圧縮処理に失敗しました。");
}
Outcome NoTemporary() {
    return Stop(u8"テンポラリファイルが作成できません。");
}
Outcome LogNotFound() {
    return Stop(u8"ログファイルがみつかりません。", Focus::LogFile);
}

int OutcomeCode(const Outcome& outcome) {
    return outcome == Compacted()          ? 0
           : outcome == CompactionFailed() ? 1
           : outcome == NoTemporary()      ? 2
           : outcome == LogNotFound()      ? 3
                                           : 4;
}

std::string OutcomeName(int code) {
    switch (code) {
    case 0:
        return "compacted";
    case 1:
        return "compaction failed";
    case 2:
        return "no temporary file";
    case 3:
        return "log not found";
    case 4:
        return "a message that is none of the command's";
    }
    return code >= 10 ? "killed by signal " + std::to_string(code - 10) : "?";
}

void CloseInheritedDescriptors(std::initializer_list<int> keep) {
    const int top = static_cast<int>(sysconf(_SC_OPEN_MAX));
    for (int fd = 3; fd < top && fd < 4096; ++fd) {
        if (std::find(keep.begin(), keep.end(), fd) == keep.end())
            close(fd);
    }
}

int RunAs(uid_t uid, gid_t gid, const std::function<int()>& work) {
    // Empties the stdio buffers first, or the child would inherit pending output and could print
    // it a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The user goes last: once root is given up, the groups can no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(98);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return Status(status);
}

CompactionChild::CompactionChild(const std::string& log,
                                 std::function<bool(sys::Op, const std::string&)> holdAt,
                                 int lockError) {
    // A child that has ended must not end the test when it is released.
    signal(SIGPIPE, SIG_IGN);
    int held[2], release[2];
    if (pipe(held) != 0 || pipe(release) != 0)
        return;
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        CloseInheritedDescriptors({held[1], release[0]});
        bool holding = false;
        ScopedHook hook([&](sys::Op op, const std::string& path) {
            // Holds once at most; after that `holdAt` is not asked again and the later calls run
            // through.
            if (!holding && holdAt && holdAt(op, path)) {
                holding = true;
                char c = 'h';
                (void)!write(held[1], &c, 1);
                (void)!read(release[0], &c, 1);
            }
            return op == sys::Op::Lock ? lockError : 0;
        });
        const int code = OutcomeCode(CompactLog(log));
        _exit(code);
    }
    // With the parent's copy of the write end closed, a child that ends gives WaitHeld an end of
    // file instead of an endless wait.
    close(held[1]);
    close(release[0]);
    m_held = held[0];
    m_release = release[1];
}

CompactionChild::~CompactionChild() {
    Result();
}

bool CompactionChild::WaitHeld() {
    char c;
    return m_held >= 0 && read(m_held, &c, 1) == 1;
}

void CompactionChild::Release() {
    // A release before the hold is kept in the pipe, so the child then passes its hold without
    // stopping.
    if (m_release >= 0) {
        (void)!write(m_release, "r", 1);
        close(m_release);
    }
    m_release = -1;
}

int CompactionChild::Result() {
    if (m_pid > 0) {
        // Must come before waitpid, or a held child and its parent would wait for each other.
        // Later calls return the stored result.
        Release();
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_result = Status(status);
        m_pid = -1;
        if (m_held >= 0)
            close(m_held);
        m_held = -1;
    }
    return m_result;
}
