// The settings file shared with other programs: an editor saving it while we save, a link into a
// dotfiles folder, another instance holding the save's lock. The outsiders are real processes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "held_call.h"
#include "settings/settings.h"
#include "support/temp_dir.h"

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

class SharedSettings : public testing::Test {
protected:
    // `m_dir` has to be declared before `m_home`: members are built in that order, and the
    // environment variable takes its value from the directory's path.
    SharedSettings() : m_home("XDG_CONFIG_HOME", m_dir.path().c_str()) {}

    std::string Directory() const { return m_dir.File("dialtally"); }
    std::string Ini() const { return Directory() + "/DIALTLY.INI"; }

    TempDir m_dir;
    ScopedEnv m_home;
};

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
        // Puts the old path and rule 1 back for each case. The empty saved path differs from the
        // new one, so the path is written even over what the previous case left.
        SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1"));
        const std::string ini = Ini(), editorsCopy = Directory() + "/DIALTLY.INI~";
        // The user edits the log path by hand and adds a section of their own.
        const auto editor = [&] {
            std::string text = ReadFileBytes(ini);
            Replace(&text, "LogFile=/logs/old.txt", "LogFile=/logs/editor.txt");
            text += "[Editor]\r\nNote=kept\r\n";
            if (c.inPlace) {
                // Truncating keeps the same inode and changes only its contents, whereas the
                // rename below brings a new inode under the old name. The save has to notice both.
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
        // -1 means the editor has not run yet, 0 that its save worked and 1 that it failed. It
        // also limits the editor to a single run.
        int edited = -1;
        {
            ScopedHook hook([&](sys::Op op, const std::string& path) {
                // A rename may be given a full path or a bare name relative to an open directory,
                // so both forms count.
                const bool inDirectory =
                    path.starts_with(Directory() + "/") || path.find('/') == std::string::npos;
                if (edited < 0 && IsRenameOrExchange(op) && inDirectory)
                    edited = InChild(editor);
                return 0;
            });
            SaveSettings("DIALTLY", ours);
        }
        ASSERT_EQ(edited, 0) << "the save never came to put its file in place";
        const Settings loaded = LoadSettings("DIALTLY");
        // Our path equals the one we loaded, so we have no change of our own to set against the
        // editor's; only the rules are ours.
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
    // A relative link is resolved from the folder holding it, so ".." leads from the settings
    // folder to the temporary directory.
    fs::create_symlink("../ドットファイル〜/DIALTLY.INI", Ini());

    SaveSettings("DIALTLY", Instance("/logs/new.txt", "/logs/old.txt", 2, "25"));
    // Fatal, because `read_symlink` throws when the path is no link.
    ASSERT_TRUE(fs::is_symlink(Ini())) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(Ini()), "../ドットファイル〜/DIALTLY.INI");
    EXPECT_NE(ReadFileBytes(target).find("LogFile=/logs/new.txt\r\n"), std::string::npos);
    EXPECT_EQ(LoadSettings("DIALTLY").logFile, "/logs/new.txt");
    // Temporary files used by the save must not remain in the folder either.
    for (const fs::directory_entry& e : fs::directory_iterator(Directory()))
        EXPECT_EQ(e.path().filename(), "DIALTLY.INI") << "a file left beside the link";
}

TEST_F(SharedSettings, ASaveWaitsForTheLockAsLongAsAnotherSaveHoldsIt) {
    SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1"));
    // The pipe tells the parent when the lock is held; without it the save could start first and
    // never have to wait.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    // Another instance whose save stands still with the lock held, longer than any patience a
    // save ever had.
    const pid_t holder = fork();
    if (holder == 0) {
        // The lock is taken on the settings folder itself, which the save above has already
        // created. It goes when the holder exits.
        const int fd = open(Directory().c_str(), O_RDONLY | O_DIRECTORY);
        const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0;
        (void)!write(ready[1], locked ? "y" : "n", 1);
        sleep(3);
        _exit(0);
    }
    char c = 'n';
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const int saver = InChild([] {
        SaveSettings("DIALTLY", Instance("/logs/waited.txt", "/logs/old.txt", 2, "25"));
        return 0;
    });
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(saver, 0);
    // A save that gave up would leave "/logs/old.txt" and rule 1 behind.
    const Settings loaded = LoadSettings("DIALTLY");
    EXPECT_EQ(loaded.logFile, "/logs/waited.txt") << "the save was dropped";
    EXPECT_EQ(loaded.rules, (PeriodRules{2, 2, "25", 2, 2, "25"}));
    close(ready[0]);
    close(ready[1]);
}

} // namespace
