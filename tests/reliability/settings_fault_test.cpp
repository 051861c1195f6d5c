// Every file operation of the settings save at exit made to fail, once or from there on: the INI
// must always be the old file, the new one, or the old one with some keys replaced whole.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings_scene.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

namespace {

// Each error is tried at every operation in both modes, so one more entry adds two full rounds of
// saves for each starting state.
const int kErrors[] = {ENOSPC, EIO, EACCES, EEXIST};

// For each starting state, one clean save is recorded to learn how many operations it makes; then
// the save is repeated with the fault placed at each in turn. Ten recorded calls would give 4
// errors x 2 modes x 10 = 80 saves.
TEST(SettingsFaults, EveryOperationFailingOnceOrFromThereOn) {
    int runs = 0, broken = 0, saved = 0, falselySaved = 0;
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "an INI with all seven keys" : "first run, no INI");
        TempDir dir;
        ScopedEnv configHome("XDG_CONFIG_HOME", dir.path().c_str());
        const SettingsScene scene(dir.path(), existing);
        std::vector<FaultPlan::Call> calls;
        {
            FaultPlan counting;
            ASSERT_TRUE(SaveSettings("DIALTLY", scene.changed()));
            calls = counting.calls();
        }
        // The recorded calls set the range of n, so the clean save must itself have worked before
        // they are relied on.
        ASSERT_TRUE(scene.FullySaved());
        ASSERT_EQ(scene.DiskProblems(false), "");

        for (const int error : kErrors) {
            for (const bool onward : {false, true}) {
                for (int n = 1; n <= static_cast<int>(calls.size()); ++n) {
                    SCOPED_TRACE(FaultTrace(error, onward, n, calls[n - 1]));
                    // Every run starts from the same files, whatever the last fault left behind.
                    scene.Reset();
                    // Declared outside the block because the plan ends with it, before the disk is
                    // examined.
                    bool temporaryUndeletable, reportedSaved;
                    {
                        FaultPlan plan(n, onward, error);
                        reportedSaved = SaveSettings("DIALTLY", scene.changed());
                        // A swap that could be neither checked nor undone leaves both files as
                        // they stand.
                        int exchange = 0;
                        // Position of the last exchange, counted from 1 like n; 0 means there was
                        // none. An exchange at index 4 gives 5, and the search for later failures
                        // starts at call 6, so a failure of the exchange itself does not count.
                        for (size_t i = 0; i < plan.calls().size(); ++i) {
                            if (plan.calls()[i].op == sys::Op::Exchange)
                                exchange = static_cast<int>(i) + 1;
                        }
                        bool failedAfterSwap = false;
                        for (int k = exchange + 1;
                             exchange > 0 && k <= static_cast<int>(plan.calls().size()); ++k)
                            failedAfterSwap = failedAfterSwap || plan.Failed(k);
                        temporaryUndeletable =
                            plan.FailedUnlinkOf("/.DIALTLY.INI.tmp") || failedAfterSwap;
                    }
                    ++runs;
                    const std::string disk = scene.DiskProblems(temporaryUndeletable);
                    broken += !disk.empty();
                    saved += scene.FullySaved();
                    // Checked in one direction only: a save may report failure although the new
                    // settings are whole on disk, but may not report success without them.
                    falselySaved += reportedSaved && !scene.FullySaved();
                    EXPECT_EQ(disk, "");
                    EXPECT_TRUE(!reportedSaved || scene.FullySaved())
                        << "a failed save was reported as made";
                }
            }
        }
    }
    // The totals are only printed; the expectations inside the loops decide the result.
    std::printf("settings: %d faulty saves, %d saved whole anyway, %d left a broken file, %d "
                "reported as saved but not\n",
                runs, saved, broken, falselySaved);
}

} // namespace
