// Every file operation of a compaction made to fail, once or from there on, with each errno that a
// disk can give: the log's bytes must survive and the message must tell the truth.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "compaction_scene.h"
#include "modemlog/compaction.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

const int kErrors[] = {ENOSPC, EIO, EACCES, EEXIST};

struct Scenario {
    const char* name;
    bool withBackup;
};

const Scenario kScenarios[] = {
    {"first compaction", false},
    {"an older backup to replace", true},
};

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Number (from 1) of the call that opened a file of this name, 0 when none did.
int OpenOf(const std::vector<FaultPlan::Call>& calls, const std::string& name) {
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == sys::Op::Open && EndsWith(calls[i].path, name))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

TEST(CompactionFaults, EveryOperationFailingOnceOrFromThereOn) {
    int runs = 0, diskProblems = 0, succeeded = 0, temporaryKept = 0;
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        TempDir dir;
        const CompactionScene scene(dir.path(), s.withBackup);
        std::vector<FaultPlan::Call> calls;
        {
            FaultPlan counting;
            ASSERT_TRUE(CompactLog(scene.log()).succeeded);
            calls = counting.calls();
        }

        for (const int error : kErrors) {
            for (const bool onward : {false, true}) {
                for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
                    SCOPED_TRACE(FaultTrace(error, onward, n, calls[n - 1]));
                    scene.Reset();
                    Outcome outcome;
                    bool temporaryUndeletable;
                    bool logRefused, temporaryRefused, unconfirmable = false;
                    {
                        FaultPlan plan(n, onward, error);
                        outcome = CompactLog(scene.log());
                        temporaryUndeletable = plan.FailedUnlinkOf("/$DIALTLY.TMP");
                        // Every call failing from one after an exchange on: the run can neither
                        // confirm its swap nor undo it, and reports a failure.
                        for (int i = 0; i < n - 1 && i < static_cast<int>(plan.calls().size()); ++i)
                            unconfirmable = unconfirmable ||
                                            (onward && plan.calls()[i].op == sys::Op::Exchange);
                        // an open, or the checks of what it opened (its type, its blocking mode)
                        const int logOpen = OpenOf(plan.calls(), "/Modemlog.txt");
                        const auto refusedAt = [&](int open) {
                            return open > 0 && (plan.Failed(open) || plan.Failed(open + 1) ||
                                                plan.Failed(open + 2) || plan.Failed(open + 3));
                        };
                        const int temporaryOpen = OpenOf(plan.calls(), "/$DIALTLY.TMP");
                        logRefused = refusedAt(logOpen);
                        // or the lock on the directory that keeps other runs off its name
                        const int directoryOpen = OpenOf(plan.calls(), dir.path());
                        temporaryRefused =
                            (temporaryOpen > 0 &&
                             (plan.Failed(temporaryOpen) || plan.Failed(temporaryOpen + 1))) ||
                            (directoryOpen > 0 &&
                             (plan.Failed(directoryOpen) || plan.Failed(directoryOpen + 1)));
                    }
                    ++runs;
                    const std::string disk = scene.DiskProblems(temporaryUndeletable);
                    diskProblems += !disk.empty();
                    succeeded += outcome.succeeded;
                    temporaryKept += scene.TemporaryExists();
                    EXPECT_EQ(disk, "");
                    EXPECT_EQ(scene.OutcomeProblems(outcome, temporaryUndeletable, unconfirmable),
                              "");
                    if (outcome.focus == Focus::LogFile) {
                        EXPECT_TRUE(logRefused) << "log reported missing wrongly";
                    }
                    if (outcome.text == Sjis(u8"テンポラリファイルが作成できません。")) {
                        EXPECT_TRUE(temporaryRefused) << "temporary file reported wrongly";
                    }
                }
            }
        }
    }
    std::printf(
        "compaction: %d faulty runs, %d succeeded anyway, %d with a problem on disk, %d left "
        "the temporary file because its deletion was failed too\n",
        runs, succeeded, diskProblems, temporaryKept);
}

} // namespace
