// The settings file shared with other programs: an editor saving it while we save, a link into a
// dotfiles folder, another instance holding the save's lock, a syncing tool that rewrites it
// without end. The outsiders are real processes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "held_call.h"
#include "settings/settings.h"
#include "shared_settings.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "sync_tool.h"

namespace {

namespace fs = std::filesystem;

// One rule number and one day text fill both the start and the end, so a single pair identifies
// which save's rules are in the file. `savedLogFile` stands for the path as it was last loaded:
// where it equals `logFile` the save leaves the path alone, where it differs the path is written.
Settings Instance(const char* logFile, const char* savedLogFile, int rule, const char* day) {
    Settings s;
    s.logFile = logFile;
    s.savedLogFile = savedLogFile;
    s.rules = PeriodRules{rule, rule, day, rule, rule, day};
    return s;
}

// Changes the first occurrence only and leaves the text alone when `from` is absent, so a missed
// edit shows up later as a wrong loaded path.
void Replace(std::string* text, const std::string& from, const std::string& to) {
    const size_t at = text->find(from);
    if (at != std::string::npos)
        text->replace(at, from.size(), to);
}

// Reads a byte that comes within `milliseconds`.
bool ReadWithin(int fd, char* c, int milliseconds) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, milliseconds) == 1 && read(fd, c, 1) == 1;
}

// The exit status of `child`, 128 + the signal that ended it, or -1 when it has not ended within
// `seconds` (it is then killed).
int WaitForExit(pid_t child, int seconds) {
    if (child <= 0)
        return -1;
    int status = 0;
    for (int waited = 0; waited < seconds * 100; ++waited) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

// A save in a child process, which exits 0 when it says the settings were saved, else 1.
pid_t ForkSave(const Settings& settings) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(SaveSettings("DIALTLY", settings) ? 0 : 1);
    return child;
}

// Runs `work` in a child and waits for it; its exit status.
int InChild(const std::function<int()>& work) {
    // Flushed before the fork so that the child does not inherit pending output and print it a
    // second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    // `_exit` skips the fixture's destructors and the exit handlers, which belong to the parent's
    // run of the test.
    if (child == 0)
        _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 100, which the callbacks here never return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(SharedSettings, AnEditorsSaveInTheMiddleOfOursKeepsTheEditorsChange) {
    struct Case {
        const char* name;
        bool inPlace; // else a new file renamed over the old, as most editors save
    };
    for (const Case& c :
         {Case{"temporary file and rename", false}, Case{"written in place", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1")));
        const std::string ini = Ini(), editorsCopy = Directory() + "/DIALTLY.INI~";
        // The user edits the log path by hand and adds a section of their own.
        const auto editor = [&] {
            std::string text = ReadFileBytes(ini);
            Replace(&text, "LogFile=/logs/old.txt", "LogFile=/logs/editor.txt");
            text += "[Editor]\r\nNote=kept\r\n";
            if (c.inPlace) {
                const int fd = open(ini.c_str(), O_WRONLY | O_TRUNC);
                return fd >= 0 && write(fd, text.data(), text.size()) ==
                                      static_cast<ssize_t>(text.size())
                           ? 0
                           : 1;
            }
            WriteFileBytes(editorsCopy, text);
            return rename(editorsCopy.c_str(), ini.c_str()) == 0 ? 0 : 1;
        };
        // Ours: the rules changed, the log path as it was loaded.
        const Settings ours = Instance("/logs/old.txt", "/logs/old.txt", 2, "25");
        int edited = -1;
        {
            ScopedHook hook([&](sys::Op op, const std::string& path) {
                const bool inDirectory =
                    path.starts_with(Directory() + "/") || path.find('/') == std::string::npos;
                if (edited < 0 && IsRenameOrExchange(op) && inDirectory)
                    edited = InChild(editor);
                return 0;
            });
            EXPECT_TRUE(SaveSettings("DIALTLY", ours));
        }
        ASSERT_EQ(edited, 0) << "the save never came to put its file in place";
        const Settings loaded = LoadSettings("DIALTLY");
        EXPECT_EQ(loaded.logFile, "/logs/editor.txt") << "the editor's change was lost";
        EXPECT_EQ(loaded.rules, ours.rules) << "our change was lost";
        EXPECT_NE(ReadFileBytes(ini).find("[Editor]\r\nNote=kept\r\n"), std::string::npos);
        EXPECT_FALSE(fs::is_symlink(ini));
    }
}

TEST_F(SharedSettings, ASettingsFileLinkedIntoADotfilesFolderIsSavedWhereItLies) {
    const std::string dotfiles = m_dir.File("ドットファイル〜");
    fs::create_directories(dotfiles);
    fs::create_directories(Directory());
    const std::string target = dotfiles + "/DIALTLY.INI";
    WriteFileBytes(target, "[DIALTLY]\r\nLogFile=/logs/old.txt\r\n");
    fs::create_symlink("../ドットファイル〜/DIALTLY.INI", Ini());

    EXPECT_TRUE(SaveSettings("DIALTLY", Instance("/logs/new.txt", "/logs/old.txt", 2, "25")));
    ASSERT_TRUE(fs::is_symlink(Ini())) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(Ini()), "../ドットファイル〜/DIALTLY.INI");
    EXPECT_NE(ReadFileBytes(target).find("LogFile=/logs/new.txt\r\n"), std::string::npos);
    EXPECT_EQ(LoadSettings("DIALTLY").logFile, "/logs/new.txt");
    for (const fs::directory_entry& e : fs::directory_iterator(Directory()))
        EXPECT_EQ(e.path().filename(), "DIALTLY.INI") << "a file left beside the link";
}

// Another instance's save holds the lock for a moment: ours asks for the lock again and again,
// writes nothing meanwhile, and goes ahead once the lock is free.
TEST_F(SharedSettings, ASaveWaitsForTheLockWhileAnotherSaveHoldsIt) {
    ASSERT_TRUE(SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1")));
    const std::string before = ReadFileBytes(Ini());
    DirectoryLockHolder other(Directory());
    ASSERT_TRUE(other.holding());
    int asked[2];
    ASSERT_EQ(pipe(asked), 0);
    std::fflush(nullptr);
    const pid_t saver = fork();
    if (saver == 0) {
        close(asked[0]);
        const ScopedHook hook([&](sys::Op op, const std::string&) {
            if (op == sys::Op::Lock)
                (void)!write(asked[1], "x", 1);
            return 0;
        });
        _exit(SaveSettings("DIALTLY", Instance("/logs/waited.txt", "/logs/old.txt", 2, "25")) ? 0
                                                                                              : 1);
    }
    close(asked[1]);
    int times = 0;
    for (char c; times < 5 && ReadWithin(asked[0], &c, 4000); ++times) {
    }
    EXPECT_EQ(times, 5) << "the save did not keep asking for the lock";
    EXPECT_EQ(ReadFileBytes(Ini()), before) << "saved while another save held the lock";
    other.Release();
    EXPECT_EQ(WaitForExit(saver, 30), 0) << "the save was not made once the lock was free";
    close(asked[0]);
    const Settings loaded = LoadSettings("DIALTLY");
    EXPECT_EQ(loaded.logFile, "/logs/waited.txt");
    EXPECT_EQ(loaded.rules, (PeriodRules{2, 2, "25", 2, 2, "25"}));
}

// A lock that another program holds on and on: the save gives up in a bounded time and says so,
// and the file is as it was.
TEST_F(SharedSettings, ASaveGivesUpOnALockHeldPastItsPatienceAndSaysSo) {
    ASSERT_TRUE(SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1")));
    const std::string before = ReadFileBytes(Ini());
    DirectoryLockHolder other(Directory());
    ASSERT_TRUE(other.holding());
    const int status =
        WaitForExit(ForkSave(Instance("/logs/never.txt", "/logs/old.txt", 2, "25")), 30);
    EXPECT_NE(status, -1) << "the save was still waiting after 30 s";
    EXPECT_EQ(status, 1) << "a save that was not made was reported as made";
    EXPECT_EQ(ReadFileBytes(Ini()), before);
    other.Release();
}

// A syncing tool that rewrites the file faster than a save can be put in its place, here one
// rewrite at least between each reading of ours and its swap: the save does not go on for ever,
// says that it was not made, and leaves the tool's file whole.
TEST_F(SharedSettings, AFileRewrittenWithoutEndMakesTheSaveSaySo) {
    ASSERT_TRUE(SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1")));
    const std::string tools = ReadFileBytes(Ini()) + "; synced\r\n";
    SyncTool tool(Ini(), tools);
    ASSERT_TRUE(tool.started());
    int swaps = 0;
    bool saved;
    {
        const ScopedHook hook([&](sys::Op op, const std::string& path) {
            if (IsRenameOrExchange(op) && path.starts_with(Directory() + "/")) {
                ++swaps;
                EXPECT_TRUE(tool.WaitForRewrite()) << "the tool stopped";
            }
            return 0;
        });
        saved = SaveSettings("DIALTLY", Instance("/logs/new.txt", "/logs/old.txt", 2, "25"));
    }
    const int rewrites = tool.Stop();
    EXPECT_FALSE(saved) << "a save that was never made was reported as made";
    EXPECT_EQ(ReadFileBytes(Ini()), tools) << "the tool's file is not whole";
    std::printf("a file rewritten without end: %d swaps tried, %d rewrites by the tool\n", swaps,
                rewrites);
}

} // namespace
