/*
 * Decides, call by call, whether a file operation on the system-call seam fails. Constructing a
 * plan puts it in a global pointer and installs a static hook, which finds the plan through that
 * pointer. The hook records the call, then asks the test's own action, and only if that returns 0
 * the numbered failure and then the rules. The resulting errno goes back to the seam, and failures
 * are kept for the queries afterwards.
 */
#include "support/fault_plan.h"

#include <cerrno>

namespace {

FaultPlan* g_plan = nullptr;

} // namespace

FaultPlan::FaultPlan() {
    g_plan = this;
    sys::SetFaultHook(Hook);
}

FaultPlan::FaultPlan(const Fault& fault) : FaultPlan() {
    Fail(fault);
}

FaultPlan::FaultPlan(int failAt, bool onward, int error)
    : m_failAt(failAt), m_onward(onward), m_error(error) {
    g_plan = this;
    sys::SetFaultHook(Hook);
}

FaultPlan::~FaultPlan() {
    // The hook goes first, because it dereferences the plan pointer without a check.
    sys::SetFaultHook(nullptr);
    g_plan = nullptr;
}

void FaultPlan::Fail(const Fault& fault) {
    // Matching uses this copy of the suffix, so the caller's string need not outlive the call; a
    // null suffix becomes empty, which every path ends with.
    m_rules.push_back({fault, fault.pathEnd ? fault.pathEnd : ""});
}

void FaultPlan::Clear(sys::Op op) {
    // The rules go together with their counts, but a failure planned by call number stays in
    // force.
    std::erase_if(m_rules, [op](const Rule& rule) { return rule.fault.op == op; });
}

void FaultPlan::BeforeEachCall(std::function<int(int number, const Call& call)> action) {
    m_beforeEachCall = std::move(action);
}

bool FaultPlan::FailedUnlinkOf(const std::string& fragment) const {
    for (const std::string& path : m_failedUnlinks) {
        if (path.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

bool FaultPlan::Failed(int number) const {
    return number >= 1 && number <= static_cast<int>(m_failed.size()) && m_failed[number - 1];
}

int FaultPlan::ErrorFor(sys::Op op, const std::string& path, int number) {
    // With `failAt` 3, call 3 alone fails, or calls 3, 4, 5 and so on when `onward` is set; 0
    // turns this off.
    if (m_failAt > 0 && (number == m_failAt || (m_onward && number > m_failAt)))
        return m_error;
    for (Rule& rule : m_rules) {
        if (rule.fault.op != op || !path.ends_with(rule.pathEnd))
            continue;
        // Only matching calls are counted: with `letThrough` 2, the first two see 0 and 1 and
        // pass, and the third sees 2 and fails. A rule that fails a call hides it from the rules
        // after it.
        if (rule.seen++ >= rule.fault.letThrough)
            return rule.fault.error;
    }
    return 0;
}

int FaultPlan::Hook(sys::Op op, const char* path) {
    FaultPlan& plan = *g_plan;
    // A copy: the action may make calls of its own, which the plan records too.
    const Call call{op, path ? path : ""};
    plan.m_calls.push_back(call);
    plan.m_failed.push_back(false);
    // Taken before the action runs, since calls made by the action lengthen both lists: if call 5
    // makes two, they become 6 and 7, and the result of call 5 still lands at index 4.
    const int number = static_cast<int>(plan.m_calls.size());
    int error = plan.m_beforeEachCall ? plan.m_beforeEachCall(number, call) : 0;
    if (error == 0)
        error = plan.ErrorFor(op, call.path, number);
    if (error == 0)
        return 0;
    plan.m_failed[number - 1] = true;
    ++plan.m_failures;
    if (op == sys::Op::Unlink && path)
        plan.m_failedUnlinks.push_back(path);
    return error;
}

const char* ErrorName(int error) {
    switch (error) {
    case ENOSPC:
        return "ENOSPC";
    case EIO:
        return "EIO";
    case EACCES:
        return "EACCES";
    case EEXIST:
        return "EEXIST";
    default:
        return "other errno";
    }
}

const char* OpName(sys::Op op) {
    switch (op) {
    case sys::Op::Open:
        return "open";
    case sys::Op::Read:
        return "read";
    case sys::Op::Write:
        return "write";
    case sys::Op::Close:
        return "close";
    case sys::Op::Fsync:
        return "fsync";
    case sys::Op::Unlink:
        return "unlink";
    case sys::Op::Rename:
        return "rename";
    case sys::Op::Link:
        return "link";
    case sys::Op::Stat:
        return "stat";
    case sys::Op::Mkdir:
        return "mkdir";
    case sys::Op::Seek:
        return "seek";
    case sys::Op::Lock:
        return "lock";
    case sys::Op::Chmod:
        return "chmod";
    case sys::Op::Exchange:
        return "exchange";
    case sys::Op::Truncate:
        return "truncate";
    case sys::Op::Xattr:
        return "xattr";
    case sys::Op::Access:
        return "access";
    case sys::Op::Resolve:
        return "resolve";
    case sys::Op::Control:
        return "control";
    case sys::Op::List:
        return "list";
    case sys::Op::Map:
        return "map";
    case sys::Op::Lease:
        return "lease";
    }
    return "?";
}

std::string FaultTrace(int error, bool onward, int number, const FaultPlan::Call& call) {
    return std::string(ErrorName(error)) + (onward ? " from " : " at ") + "call " +
           std::to_string(number) + ", " + OpName(call.op) + " " + call.path;
}
