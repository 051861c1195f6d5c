#pragma once

#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "period/outcome.h"
#include "platform/syscalls.h"
#include "support/fault_plan.h"

// Races a few calls wide, made repeatable: a hook on the system-call seam that lets the test act
// (move the log, start a driver, run another instance) right before one chosen call of the core.

// Runs `before` ahead of every file call of the core for the scope of the object, through the
// fault plan; its result is the errno the call fails with, 0 to let it run.
class ScopedHook {
public:
    explicit ScopedHook(std::function<int(sys::Op, const std::string&)> before);

private:
    FaultPlan m_plan;
};

// The path of a call names `file`: the same path, or its bare name where the call goes by the
// directory's descriptor.
bool NamesFile(const std::string& path, const std::string& file);

// The call that puts the new file in place of the old one: the exchange of the two names, or,
// where the file system has none, the rename of `temporary` (the swap's own name) onto the file.
bool IsSwap(sys::Op op, const std::string& path, const std::string& temporary);
// Either way of putting one file in another's place: a rename, or an exchange of the names.
bool IsRenameOrExchange(sys::Op op);

// The compaction's messages, as the tests expect them.
Outcome Compacted();
Outcome CompactionFailed();
Outcome NoTemporary();
Outcome LogNotFound();

// An outcome of CompactLog as an exit code, and back as a name for traces: 0 compacted,
// 1 failed, 2 no temporary file, 3 log not found, 4 anything else; 10 + the signal that killed
// the process.
int OutcomeCode(const Outcome& outcome);
std::string OutcomeName(int code);

// In a forked child: closes every descriptor above stderr but `keep`, so that the child holds no
// end of another child's pipe and every pipe ends when its own processes do.
void CloseInheritedDescriptors(std::initializer_list<int> keep);

// Runs `work` in a child process as `uid` and `gid` alone (root can have any); its exit status,
// 10 + the signal that ended it, or 98 when the user could not be taken.
int RunAs(uid_t uid, gid_t gid, const std::function<int()>& work);

// A compaction in a process of its own. It holds before the first file call that `holdAt`
// accepts until it is released, so that the test can act while it stands there. With
// `lockError`, every lock it asks for fails so, as where the file system has no locks.
class CompactionChild {
public:
    CompactionChild(const std::string& log,
                    std::function<bool(sys::Op, const std::string&)> holdAt = nullptr,
                    int lockError = 0);
    ~CompactionChild();
    CompactionChild(const CompactionChild&) = delete;
    CompactionChild& operator=(const CompactionChild&) = delete;

    // True once the child holds; false when it ended without reaching the call.
    bool WaitHeld();
    void Release();
    // The OutcomeCode of the child's compaction.
    int Result();

private:
    pid_t m_pid = -1;
    int m_held = -1; // read end: a byte when the child holds, end of file when it ends
    int m_release = -1;
    int m_result = -1;
};
