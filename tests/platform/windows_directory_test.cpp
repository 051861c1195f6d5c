/*
 * Checks how the dialtally directory is found from the environment and how it is made on disk. The
 * lookup takes XDG_CONFIG_HOME when it holds an absolute path, then HOME, then the password
 * database, and answers in Shift_JIS, or with an empty string when there is no usable path.
 * Creation works on the file system's own bytes instead, so it succeeds for names that the lookup
 * refuses. The functions take no path, so each test sets the variables through ScopedEnv before it
 * calls them.
 */
#include "platform/windows_directory.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_path.h"
#include "platform/syscalls.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// A u8 literal is char8_t in C++20 and does not convert to const char*; the cast is allowed
// because char may view the bytes of any object.
const char* Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(GetWindowsDirectoryA, FollowsConfigHomeThenHome) {
    struct Case {
        const char* config; // nullptr: unset
        const char* home;
        std::string want;
    };
    // Trailing slashes go, and an empty or relative XDG_CONFIG_HOME falls back to HOME, but an
    // absolute one with a byte that cannot be converted gives an empty result without any
    // fallback.
    const Case kCases[] = {
        {"/cfg", "/home/u", "/cfg/dialtally"},
        {"/cfg//", "/home/u", "/cfg/dialtally"},
        {"/", "/home/u", "/dialtally"},
        {nullptr, "/home/u", "/home/u/.config/dialtally"},
        {nullptr, "/home/u/", "/home/u/.config/dialtally"},
        {"", "/home/u", "/home/u/.config/dialtally"},
        {"relative/cfg", "/home/u", "/home/u/.config/dialtally"},
        {Utf8(u8"/設定"), "/home/u", Sjis(u8"/設定/dialtally")},
        {"/cfg/\xFF", "/home/u", ""},
        {nullptr, "/home/\xFF", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.config ? c.config : "(unset)") + " " + c.home);
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(GetWindowsDirectoryA(), c.want);
    }
}

TEST(GetWindowsDirectoryA, WithoutHomeAsksThePasswordDatabase) {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const struct passwd* entry = getpwuid(getuid());
    if (!entry || entry->pw_dir[0] != '/')
        GTEST_SKIP() << "no home in the password database";
    std::string want = entry->pw_dir;
    while (want.size() > 1 && want.back() == '/')
        want.pop_back();
    // A home of "/" becomes empty here, so that the wanted path does not start with two slashes.
    EXPECT_EQ(GetWindowsDirectoryA(), (want == "/" ? "" : want) + "/.config/dialtally");
}

// A character that Shift_JIS cannot hold travels in the exact form that names it again.
TEST(GetWindowsDirectoryA, CarriesADirectoryThatShiftJisCannotSpell) {
    ScopedEnv config("XDG_CONFIG_HOME", Utf8(u8"/home/josé/.config"));
    std::string native;
    ASSERT_TRUE(NativePath(GetWindowsDirectoryA(), &native));
    EXPECT_EQ(native, Utf8(u8"/home/josé/.config/dialtally"));
}

TEST(GetWindowsDirectoryA, LongerThanABufferIsNone) {
    const std::string fits = "/" + std::string(248, 'd'); // 259 bytes with "/dialtally"
    ScopedEnv config("XDG_CONFIG_HOME", fits.c_str());
    EXPECT_EQ(GetWindowsDirectoryA().size(), 259u);
    // One more byte makes 260, and the result must then be empty, not cut to 259.
    ScopedEnv longer("XDG_CONFIG_HOME", (fits + "d").c_str());
    EXPECT_EQ(GetWindowsDirectoryA(), "");
}

TEST(CreateWindowsDirectory, MakesMissingParentsPrivate) {
    TempDir dir;
    const std::string config = dir.File("a/b");
    ScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    ASSERT_TRUE(CreateWindowsDirectory());
    // The two parents are checked as well as the last directory, since one call makes all three
    // and each must shut out group and others.
    for (const std::string& path : {dir.File("a"), config, config + "/dialtally"}) {
        SCOPED_TRACE(path);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    EXPECT_TRUE(CreateWindowsDirectory()) << "an existing directory is good";
}

TEST(CreateWindowsDirectory, FailsWhereItCannotBeMade) {
    TempDir dir;
    WriteFileBytes(dir.File("file"), "x");
    ScopedEnv config("XDG_CONFIG_HOME", dir.File("file").c_str());
    EXPECT_FALSE(CreateWindowsDirectory());

    ScopedEnv elsewhere("XDG_CONFIG_HOME", dir.File("cfg").c_str());
    {
        FaultPlan fault({sys::Op::Mkdir, nullptr, 0, EACCES});
        EXPECT_FALSE(CreateWindowsDirectory());
    }
    EXPECT_FALSE(FileExists(dir.File("cfg")));
}

// The file system's name is used as it stands, so Shift_JIS need not be able to spell it.
TEST(CreateWindowsDirectory, MakesADirectoryThatShiftJisCannotSpell) {
    TempDir dir;
    for (const std::string& name : {std::string(Utf8(u8"josé")), std::string("\xFF")}) {
        SCOPED_TRACE(name);
        ScopedEnv config("XDG_CONFIG_HOME", dir.File(name).c_str());
        ASSERT_TRUE(CreateWindowsDirectory());
        // The byte \xFF is not valid UTF-8, and GetWindowsDirectoryA gives an empty string for
        // such a path, so the native name is compared instead.
        EXPECT_EQ(NativeWindowsDirectory(), dir.File(name) + "/dialtally");
        struct stat st;
        EXPECT_EQ(stat((dir.File(name) + "/dialtally").c_str(), &st), 0);
    }
}

} // namespace
