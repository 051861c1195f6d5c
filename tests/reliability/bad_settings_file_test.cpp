// Settings files that the program never writes itself: each loads as stated, and a save at exit
// over it never crashes, never forges a key and never loses what the file held; where a save
// cannot be made (a link in a loop, a read-only mount), it says so.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "settings/settings.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

// Found by argument-dependent lookup, so they stand beside Settings in the global namespace.
static bool operator==(const Settings& a, const Settings& b) {
    return a.logFile == b.logFile && a.savedLogFile == b.savedLogFile && a.rules == b.rules;
}

static void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{" << s.logFile.size() << "-byte log path, saved " << s.savedLogFile.size()
        << " bytes, rules " << s.rules.m_nStartMonth << " " << s.rules.m_nStartDay << " ["
        << s.rules.m_strStartDay.size() << " bytes] " << s.rules.m_nEndMonth << " "
        << s.rules.m_nEndDay << " [" << s.rules.m_strEndDay.size() << " bytes]}";
}

namespace {

namespace fs = std::filesystem;

Settings Loaded(const std::string& logFile, const std::string& savedLogFile,
                const PeriodRules& rules) {
    return Settings{logFile, savedLogFile, rules};
}

class BadSettingsFile : public testing::Test {
protected:
    std::string Directory() const { return m_dir.File("dialtally"); }
    std::string Ini() const { return Directory() + "/DIALTLY.INI"; }
    std::string DefaultLog() const { return Directory() + "/Modemlog.txt"; }

    void Put(const std::optional<std::string>& bytes) {
        fs::remove_all(Directory());
        if (!bytes)
            return;
        fs::create_directories(Directory());
        WriteFileBytes(Ini(), *bytes);
    }

    static Settings Changed() {
        return Settings{"/new/Modemlog.txt", "", PeriodRules{0, 2, "21", 2, 2, "20"}};
    }

    TempDir m_dir;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_dir.path().c_str()};
};

TEST_F(BadSettingsFile, LoadsAsStatedAndSavesOverIt) {
    const PeriodRules defaults = DefaultPeriodRules();
    const auto rules = [&](auto change) {
        PeriodRules r = defaults;
        change(r);
        return r;
    };
    const std::string big(100 << 10, 'p');
    const std::string cut(4095, 'p');
    struct Case {
        const char* name;
        std::optional<std::string> file;
        Settings want;
    };
    const Case kCases[] = {
        {"missing", std::nullopt, Loaded(DefaultLog(), "", defaults)},
        {"empty", "", Loaded(DefaultLog(), "", defaults)},
        {"binary", RandomBytes(4096, 7), Loaded(DefaultLog(), "", defaults)},
        {"a NUL byte in a value",
         "[DIALTLY]\r\nStartDaySpecified=2" + std::string(1, '\0') + "5\r\n",
         Loaded(DefaultLog(), "", rules([](PeriodRules& r) { r.m_strStartDay = "2"; }))},
        {"a byte-order mark", "\xEF\xBB\xBF[DIALTLY]\r\nStartMonth=2\r\n",
         Loaded(DefaultLog(), "", rules([](PeriodRules& r) { r.m_nStartMonth = 2; }))},
        {"CR LF", "[DIALTLY]\r\nLogFile=C:\\x.txt\r\nEndDay=2\r\n",
         Loaded("C:\\x.txt", "C:\\x.txt", rules([](PeriodRules& r) { r.m_nEndDay = 2; }))},
        {"LF", "[DIALTLY]\nLogFile=C:\\x.txt\nEndDay=2\n",
         Loaded("C:\\x.txt", "C:\\x.txt", rules([](PeriodRules& r) { r.m_nEndDay = 2; }))},
        {"duplicate sections: the first counts",
         "[DIALTLY]\nStartMonth=0\n[Other]\nEndMonth=0\n[dialtly]\nStartMonth=2\nEndMonth=2\n",
         Loaded(DefaultLog(), "", rules([](PeriodRules& r) { r.m_nStartMonth = 0; }))},
        {"duplicate keys: the first counts", "[DIALTLY]\nStartDay=1\nStartDay=2\nSTARTDAY=0\n",
         Loaded(DefaultLog(), "", rules([](PeriodRules& r) { r.m_nStartDay = 1; }))},
        {"keys without =", "[DIALTLY]\nStartMonth\nEndMonth 2\n=2\nStartDay=1\n",
         Loaded(DefaultLog(), "", rules([](PeriodRules& r) { r.m_nStartDay = 1; }))},
        {"values of 100 KiB",
         "[DIALTLY]\nLogFile=" + big + "\nStartDaySpecified=" + big + "\nStartMonth=" +
             std::string(100 << 10, '9') + "\nEndMonth=-" + std::string(100 << 10, '9') + "\n",
         Loaded(cut, cut, rules([&](PeriodRules& r) {
                    r.m_strStartDay = cut;
                    r.m_nStartMonth = -1; // 10^102400 - 1 modulo 2^32
                    r.m_nEndMonth = 1;
                }))},
        {"a lone CR ends its line", "[DIALTLY]\r\nStartDaySpecified=2\r5\rEndDay=2\r\n",
         Loaded(DefaultLog(), "", rules([](PeriodRules& r) {
                    r.m_strStartDay = "2";
                    r.m_nEndDay = 2;
                }))},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Put(c.file);
        const Settings loaded = LoadSettings("DIALTLY");
        EXPECT_EQ(loaded, c.want);

        Settings changed = Changed();
        changed.savedLogFile = loaded.savedLogFile;
        EXPECT_TRUE(SaveSettings("DIALTLY", changed));
        EXPECT_EQ(LoadSettings("DIALTLY"), Loaded(changed.logFile, changed.logFile, changed.rules));
        const std::string saved = ReadFileBytes(Ini());
        if (c.file && c.file->find("[DIALTLY]") == std::string::npos) {
            EXPECT_TRUE(saved.starts_with(*c.file)) << "the file's own bytes were lost";
        }
        if (c.file && c.file->find('\r') == std::string::npos && !c.file->empty()) {
            EXPECT_EQ(saved.find('\r'), std::string::npos) << "LF file got CR LF lines";
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(Directory()), fs::directory_iterator()), 1)
            << "something beside the INI";
    }
}

TEST_F(BadSettingsFile, ValuesWithLineBreaksCannotForgeKeys) {
    Put("[DIALTLY]\r\nStartDaySpecified=3\r\nEndDaySpecified=4\r\n");
    Settings changed = Changed();
    changed.rules.m_strStartDay = "21\r\nEndDay=9";
    changed.rules.m_strEndDay = "20\n[DIALTLY]\nStartMonth=9";
    // Such a value is refused whole, and the save says so; the others are stored.
    EXPECT_FALSE(SaveSettings("DIALTLY", changed));
    const Settings loaded = LoadSettings("DIALTLY");
    EXPECT_EQ(loaded.rules, (PeriodRules{0, 2, "3", 2, 2, "4"}));
    EXPECT_EQ(loaded.logFile, changed.logFile);
}

TEST_F(BadSettingsFile, ReadOnlyFileAtExitIsLeftAsItWas) {
    const std::string kFile = "[DIALTLY]\r\nStartMonth=2\r\n";
    Put(kFile);
    ASSERT_EQ(chmod(Ini().c_str(), 0444), 0);
    OpenToEveryone(m_dir.path());
    OpenToEveryone(Directory());
    const std::string directory = Directory();
    std::string why;
    const int status = RunWithoutRoot(
        [&] {
            if (access(directory.c_str(), W_OK | X_OK) != 0)
                return 90;
            if (SaveSettings("DIALTLY", Changed()))
                return 2; // reported as saved
            return LoadSettings("DIALTLY").rules.m_nStartMonth == 2 ? 0 : 1;
        },
        &why);
    if (status == -1 || status == 90)
        GTEST_SKIP() << (status == -1 ? why : "the test directory is closed to other users");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(Ini()), kFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(Directory()), fs::directory_iterator()), 1);
}

// Runs `work` in a child and waits for it; its exit status, or -1 when it did not exit.
int InChild(const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In this process's own mount namespace, the directory made a read-only mount of itself.
bool MountReadOnly(const std::string& directory) {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
}

// Where the save cannot be made at all, it says so, and every file is as it was.
TEST_F(BadSettingsFile, ASaveThatCannotBeMadeSaysSoAndLeavesTheFilesAsTheyWere) {
    const std::string kFile = "[DIALTLY]\r\nStartMonth=2\r\n";
    const std::string loop = Directory() + "/loop.INI";
    struct Case {
        const char* name;
        std::function<void()> put;
        bool readOnlyMount = false;
    };
    const Case kCases[] = {
        {"the settings file a link in a loop",
         [&] {
             fs::remove(Ini());
             fs::create_symlink("loop.INI", Ini());
             fs::create_symlink("DIALTLY.INI", loop);
         }},
        {"the settings folder a read-only mount", [] {}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Put(kFile);
        c.put();
        const std::string directory = Directory();
        const int status = InChild([&] {
            if (c.readOnlyMount && !MountReadOnly(directory))
                return 90;
            return SaveSettings("DIALTLY", Changed()) ? 1 : 0;
        });
        if (status == 90) {
            GTEST_SKIP() << "no read-only mount can be made here: " << std::strerror(errno);
        }
        EXPECT_EQ(status, 0) << "a save that was not made was reported as made";
        if (fs::is_symlink(Ini())) {
            EXPECT_EQ(fs::read_symlink(Ini()), "loop.INI");
            EXPECT_EQ(fs::read_symlink(loop), "DIALTLY.INI");
        } else {
            EXPECT_EQ(ReadFileBytes(Ini()), kFile);
        }
    }
}

} // namespace
