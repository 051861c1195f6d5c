// The program killed at every step between the file operations of a compaction or a settings
// save: what is left on disk must still hold the log's bytes and a whole settings file, and the
// next run must carry on from there.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "compaction_scene.h"
#include "modemlog/compaction.h"
#include "settings/settings.h"
#include "settings_scene.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

namespace {

// Runs `work` in a child that kills itself just before its file operation number `killBefore`;
// true when it died that way.
bool RunKilledBefore(int killBefore, const std::function<void()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        FaultPlan plan;
        plan.BeforeEachCall([killBefore](int number, const FaultPlan::Call&) {
            if (number == killBefore)
                kill(getpid(), SIGKILL);
            return 0;
        });
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int CountCalls(const std::function<void()>& work) {
    FaultPlan counting;
    work();
    return static_cast<int>(counting.calls().size());
}

TEST(CrashPoints, CompactionKilledBetweenAnyTwoOperations) {
    int points = 0, problems = 0, logMissing = 0, temporaryKept = 0, swapped = 0;
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "an older backup to replace" : "first compaction");
        TempDir dir;
        const CompactionScene scene(dir.path(), withBackup);
        const auto compact = [&] { CompactLog(scene.log()); };
        const int calls = CountCalls(compact);
        ASSERT_TRUE(scene.LogIsCompacted());

        for (int k = 1; k <= calls; ++k) {
            SCOPED_TRACE("killed before operation " + std::to_string(k));
            scene.Reset();
            ASSERT_TRUE(RunKilledBefore(k, compact));
            ++points;
            const std::string disk = scene.DiskProblems(true);
            problems += !disk.empty();
            EXPECT_EQ(disk, "");
            temporaryKept += scene.TemporaryExists();
            if (scene.LogIsCompacted()) {
                // Killed after the swap, while the older backup was being deleted or the
                // directory made durable: that backup may be left at the temporary name, a stale
                // file of ours that the next run deletes.
                EXPECT_TRUE(!scene.TemporaryExists() || scene.TemporaryHoldsThePreviousBackup());
                ++swapped;
                continue;
            }
            if (!scene.LogExists()) {
                // Between the two renames: the log is at the backup path, as after a failed
                // second rename, and the user renames it back.
                ++logMissing;
                continue;
            }
            const Outcome next = CompactLog(scene.log());
            EXPECT_TRUE(next.succeeded) << "the next compaction could not carry on";
            EXPECT_TRUE(scene.LogIsCompacted());
            EXPECT_EQ(scene.DiskProblems(false), "");
        }
    }
    std::printf("compaction: %d crash points, %d with a problem on disk, %d left the log at the "
                "backup path only, %d left the temporary file, %d came after the swap\n",
                points, problems, logMissing, temporaryKept, swapped);
}

TEST(CrashPoints, SettingsSaveKilledBetweenAnyTwoOperations) {
    int points = 0, problems = 0;
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "an INI with all seven keys" : "first run, no INI");
        TempDir dir;
        ScopedEnv configHome("XDG_CONFIG_HOME", dir.path().c_str());
        const SettingsScene scene(dir.path(), existing);
        // What the save says is no matter here, only what it leaves on disk.
        const auto save = [&] { return SaveSettings("DIALTLY", scene.changed()); };
        const int calls = CountCalls(save);
        ASSERT_TRUE(scene.FullySaved());

        for (int k = 1; k <= calls; ++k) {
            SCOPED_TRACE("killed before operation " + std::to_string(k));
            scene.Reset();
            ASSERT_TRUE(RunKilledBefore(k, save));
            ++points;
            const std::string disk = scene.DiskProblems(true);
            problems += !disk.empty();
            EXPECT_EQ(disk, "");
            save();
            EXPECT_TRUE(scene.FullySaved()) << "the next save could not carry on";
        }
    }
    std::printf("settings: %d crash points, %d left a broken file\n", points, problems);
}

} // namespace
