#pragma once

#include <string>
#include <vector>

#include "platform/syscalls.h"

// Drives the system-call seam: counts the file operations of a run, records them, and fails the
// chosen ones. One plan is installed at a time, for the scope of the object.
class FaultPlan {
public:
    struct Call {
        sys::Op op;
        std::string path; // empty for calls on a descriptor
    };

    // Lets every call through and records it.
    FaultPlan();
    // Fails call number `failAt` (counted from 1) with `error`, and every later one too when
    // `onward` is set.
    FaultPlan(int failAt, bool onward, int error);
    ~FaultPlan();
    FaultPlan(const FaultPlan&) = delete;
    FaultPlan& operator=(const FaultPlan&) = delete;

    const std::vector<Call>& calls() const { return m_calls; }
    int failures() const { return m_failures; }
    // True when call `number` was made, and made to fail.
    bool Failed(int number) const;
    // True when a deletion of a path containing `fragment` was made to fail.
    bool FailedUnlinkOf(const std::string& fragment) const;

private:
    static int Hook(sys::Op op, const char* path);

    int m_failAt = 0;
    bool m_onward = false;
    int m_error = 0;
    int m_failures = 0;
    std::vector<Call> m_calls;
    std::vector<std::string> m_failedUnlinks;
};

// Names of an errno and of an operation, for traces.
const char* ErrorName(int error);
const char* OpName(sys::Op op);

// "EIO from call 3, Write " and the like: which planned fault a failing case injected.
std::string FaultTrace(int error, bool onward, int number, const FaultPlan::Call& call);
