// Settings files that the program never writes itself: each loads as stated, and a save at exit
// over it never crashes, never forges a key and never loses what the file held. What stands in the
// way of a save (a leftover at its temporary name, a link in a loop, a read-only mount or folder)
// is gone around where the platform would go around it, and otherwise the save says it failed.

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
#include "support/fault_plan.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

// Found by argument-dependent lookup, so they stand beside Settings in the global namespace.
static bool operator==(const Settings& a, const Settings& b) {
    // EXPECT_EQ needs this operator. The saved path takes part, so a load that finds the right log
    // but misreports what the file held still fails.
    return a.logFile == b.logFile && a.savedLogFile == b.savedLogFile && a.rules == b.rules;
}

// GoogleTest calls this to print a mismatch. Texts appear as lengths, because some cases hold
// values of 4095 bytes that would swamp the message.
static void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{" << s.logFile.size() << "-byte log path, saved " << s.savedLogFile.size()
        << " bytes, rules " << s.rules.m_nStartMonth << " " << s.rules.m_nStartDay << " ["
        << s.rules.m_strStartDay.size() << " bytes] " << s.rules.m_nEndMonth << " "
        << s.rules.m_nEndDay << " [" << s.rules.m_strEndDay.size() << " bytes]}";
}

namespace {

namespace fs = std::filesystem;

// The two paths differ when the file has no LogFile key: the log path falls back to the default,
// while the saved path stays empty.
Settings Loaded(const std::string& logFile, const std::string& savedLogFile,
                const PeriodRules& rules) {
    return Settings{logFile, savedLogFile, rules};
}

class BadSettingsFile : public testing::Test {
protected:
    std::string Directory() const { return m_dir.File("dialtally"); }
    std::string Ini() const { return Directory() + "/DIALTLY.INI"; }
    std::string DefaultLog() const { return Directory() + "/Modemlog.txt"; }

    // No value removes the directory itself, so the save that follows has to create it; an empty
    // string gives a file of zero bytes. Clearing the directory first also keeps one case's
    // leftovers out of the next case's entry count.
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

    // Must stay declared before m_configHome, whose initializer reads this directory's path;
    // members are initialised in order of declaration.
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

// Another program's leftover at the name of the save's temporary file, which is not ours to
// remove: it is left as it stands, and the save is made through another name beside it.
TEST_F(BadSettingsFile, WhatLiesAtTheTemporaryNameIsLeftAloneAndTheSaveMadeBesideIt) {
    const std::string kFile = "; the user's\r\n[DIALTLY]\r\nStartMonth=2\r\n";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> put;
        std::function<bool(const std::string&)> leftAlone;
    };
    const Case kCases[] = {
        {"a named pipe", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
         [](const std::string& at) { return fs::is_fifo(fs::symlink_status(at)); }},
        {"a directory with a file in it",
         [](const std::string& at) {
             fs::create_directory(at);
             WriteFileBytes(at + "/kept", "kept");
         },
         [](const std::string& at) { return ReadFileBytes(at + "/kept") == "kept"; }},
        {"a link to /dev/zero", [](const std::string& at) { fs::create_symlink("/dev/zero", at); },
         [](const std::string& at) {
             return fs::is_symlink(at) && fs::read_symlink(at) == "/dev/zero";
         }},
        {"a dangling link", [](const std::string& at) { fs::create_symlink("gone/x", at); },
         [](const std::string& at) {
             return fs::is_symlink(at) && fs::read_symlink(at) == "gone/x";
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Put(kFile);
        const std::string temporary = Directory() + "/.DIALTLY.INI.tmp";
        c.put(temporary);
        EXPECT_TRUE(SaveSettings("DIALTLY", Changed())) << "the save was not made";
        EXPECT_EQ(LoadSettings("DIALTLY"),
                  Loaded(Changed().logFile, Changed().logFile, Changed().rules));
        EXPECT_TRUE(ReadFileBytes(Ini()).starts_with("; the user's\r\n"));
        EXPECT_TRUE(c.leftAlone(temporary)) << "the other program's file was touched";
        EXPECT_EQ(std::distance(fs::directory_iterator(Directory()), fs::directory_iterator()), 2)
            << "a file of ours left beside the INI";
    }
}

// Where the folder's lock cannot be had (a file system without locks), a file of ours at the
// temporary name may be another save's at work: it is not taken for a leftover.
TEST_F(BadSettingsFile, WithoutALockATemporaryFileOfOursIsNotTakenForALeftover) {
    Put("[DIALTLY]\r\nStartMonth=2\r\n");
    const std::string temporary = Directory() + "/.DIALTLY.INI.tmp";
    WriteFileBytes(temporary, "[DIALTLY]\r\nLogFile=/logs/another save's\r\n");
    {
        FaultPlan noLocks({sys::Op::Lock, nullptr, 0, ENOLCK});
        EXPECT_TRUE(SaveSettings("DIALTLY", Changed()));
    }
    EXPECT_EQ(LoadSettings("DIALTLY").rules, Changed().rules);
    EXPECT_EQ(ReadFileBytes(temporary), "[DIALTLY]\r\nLogFile=/logs/another save's\r\n");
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

// A folder closed to new files, holding a settings file that may be written: the platform writes
// that file in place, and so does the save, keeping the file itself, its mode and its other lines.
TEST_F(BadSettingsFile, AReadOnlyFolderHoldingAWritableFileIsWrittenInPlace) {
    // Longer than what is saved, so that the end of the old text must go.
    const std::string kFile =
        "; the user's\r\n[DIALTLY]\r\nStartDaySpecified=" + std::string(300, 'x') +
        "\r\n[Other]\r\nKey=kept\r\n";
    Put(kFile);
    ASSERT_EQ(chmod(Ini().c_str(), 0640), 0);
    GiveToTheChild(Ini());
    GiveToTheChild(Directory());
    ASSERT_EQ(chmod(Directory().c_str(), 0555), 0);
    OpenToEveryone(m_dir.path());
    struct stat before;
    ASSERT_EQ(stat(Ini().c_str(), &before), 0);
    const std::string directory = Directory();
    std::string why;
    const int status = RunWithoutRoot(
        [&] {
            if (access(directory.c_str(), W_OK) == 0)
                return 90;
            if (!SaveSettings("DIALTLY", Changed()))
                return 1;
            return LoadSettings("DIALTLY") ==
                           Loaded(Changed().logFile, Changed().logFile, Changed().rules)
                       ? 0
                       : 2;
        },
        &why);
    chmod(Directory().c_str(), 0755);
    if (status == -1 || status == 90)
        GTEST_SKIP() << (status == -1 ? why : "the folder cannot be closed to the saving user");
    EXPECT_EQ(status, 0) << (status == 1 ? "the save was not made" : "not all was saved");
    const std::string saved = ReadFileBytes(Ini());
    EXPECT_TRUE(saved.starts_with("; the user's\r\n[DIALTLY]\r\n")) << saved;
    EXPECT_NE(saved.find("[Other]\r\nKey=kept\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("xxx"), std::string::npos) << "the old text's end is left";
    struct stat after;
    ASSERT_EQ(stat(Ini().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not the same file";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(std::distance(fs::directory_iterator(Directory()), fs::directory_iterator()), 1);
}

// The rewrite in place with each of its file operations failing once: the save says so and the
// file holds its old text, or it holds the new one and the save says it was made.
TEST_F(BadSettingsFile, AnInPlaceRewriteThatFailsOnceLeavesTheOldTextOrTheNew) {
    const std::string kFile =
        "; the user's\r\n[DIALTLY]\r\nStartDaySpecified=" + std::string(300, 'x') +
        "\r\n[Other]\r\nKey=kept\r\n";
    Put(kFile);
    GiveToTheChild(Ini());
    GiveToTheChild(Directory());
    ASSERT_EQ(chmod(Directory().c_str(), 0555), 0);
    OpenToEveryone(m_dir.path());
    const std::string ini = Ini(), directory = Directory();
    const Settings want = Loaded(Changed().logFile, Changed().logFile, Changed().rules);
    std::string why;
    const int status = RunWithoutRoot(
        [&] {
            if (access(directory.c_str(), W_OK) == 0)
                return 90;
            size_t calls;
            {
                FaultPlan counting;
                if (!SaveSettings("DIALTLY", Changed()))
                    return 1;
                calls = counting.calls().size();
            }
            for (size_t n = 1; n <= calls; ++n) {
                WriteFileBytes(ini, kFile);
                bool saved;
                {
                    FaultPlan plan(static_cast<int>(n), false, EIO);
                    saved = SaveSettings("DIALTLY", Changed());
                }
                if (saved && !(LoadSettings("DIALTLY") == want))
                    return 2;
                if (!saved && ReadFileBytes(ini) != kFile)
                    return 3;
            }
            return 0;
        },
        &why);
    chmod(Directory().c_str(), 0755);
    if (status == -1 || status == 90)
        GTEST_SKIP() << (status == -1 ? why : "the folder cannot be closed to the saving user");
    EXPECT_NE(status, 1) << "the save was not made without a fault";
    EXPECT_NE(status, 2) << "a save reported as made left the file without the new values";
    EXPECT_NE(status, 3) << "a failed save left the file neither old nor new";
    EXPECT_EQ(status, 0);
}

} // namespace
