#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/syscalls.h"

// The one hook on the system-call seam that every fault test uses: records the file operations
// of a run and fails the chosen ones, for the scope of the object. One plan is installed at a
// time.
class FaultPlan {
public:
    struct Call {
        sys::Op op;
        std::string path; // empty for calls on a descriptor
    };

    // Calls of one kind that fail: every one after the first `letThrough` of them, or of those
    // whose path ends with `pathEnd` when it is given.
    struct Fault {
        sys::Op op;
        const char* pathEnd = nullptr;
        int letThrough = 0;
        int error = EIO;
    };

    // Lets every call through and records it.
    FaultPlan();
    explicit FaultPlan(const Fault& fault);
    // Fails call number `failAt` of any kind (counted from 1) with `error`, and every later one
    // too when `onward` is set.
    FaultPlan(int failAt, bool onward, int error);
    ~FaultPlan();
    FaultPlan(const FaultPlan&) = delete;
    FaultPlan& operator=(const FaultPlan&) = delete;

    // From now on, also fails these calls; Clear lets the calls of that kind run again.
    void Fail(const Fault& fault);
    void Clear(sys::Op op);
    // Runs before every call with its number, counted from 1: where a test ends the process, or
    // where another program's doing lands at a chosen moment. A result other than 0 is the errno
    // the call fails with.
    void BeforeEachCall(std::function<int(int number, const Call& call)> action);

    const std::vector<Call>& calls() const { return m_calls; }
    int failures() const { return m_failures; }
    // True when call `number` was made, and made to fail.
    bool Failed(int number) const;
    // True when a deletion of a path containing `fragment` was made to fail.
    bool FailedUnlinkOf(const std::string& fragment) const;

private:
    struct Rule {
        Fault fault;
        std::string pathEnd;
        int seen = 0;
    };

    static int Hook(sys::Op op, const char* path);
    int ErrorFor(sys::Op op, const std::string& path, int number);

    int m_failAt = 0;
    bool m_onward = false;
    int m_error = 0;
    std::vector<Rule> m_rules;
    std::function<int(int, const Call&)> m_beforeEachCall;
    int m_failures = 0;
    std::vector<Call> m_calls;
    std::vector<bool> m_failed;
    std::vector<std::string> m_failedUnlinks;
};

// Names of an errno and of an operation, for traces.
const char* ErrorName(int error);
const char* OpName(sys::Op op);

// "EIO from call 3, Write " and the like: which planned fault a failing case injected.
std::string FaultTrace(int error, bool onward, int number, const FaultPlan::Call& call);
