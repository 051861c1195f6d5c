/*
 * Checks loading and saving of the log path and the period rules through the settings file, by
 * comparing its exact bytes or by loading again. Most tests use a fixture that points
 * XDG_CONFIG_HOME at a temporary directory; the last two set the environment themselves to try
 * other locations. A loaded Settings carries both the path in use and the path as stored, and a
 * save compares the two to decide whether the path's line is written. Two tests also step into the
 * system calls, to replace the file during a load and to make a save fail.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/syscalls.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// The rules a first run gives, in the order start month, start day, start text, end month, end
// day, end text.
const PeriodRules kCalendarMonth = {1, 0, "", 1, 1, ""};

class SettingsStore : public testing::Test {
protected:
    TempDir m_dir;
    // Built after m_dir, whose path it takes; the paths below follow from the same directory.
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    std::string m_windows = m_dir.File("dialtally");
    std::string m_ini = m_windows + "/DIALTLY.INI";

    // The result of mkdir is not looked at, since tests that store in a loop find the directory
    // already there from the second round on.
    void Store(const std::string& contents) {
        mkdir(m_windows.c_str(), 0700);
        WriteFileBytes(m_ini, contents);
    }
};

TEST_F(SettingsStore, FirstRunGivesDefaultsAndExitStoresAllSevenKeys) {
    const std::string defaultLog = m_windows + "/Modemlog.txt";
    EXPECT_EQ(DefaultLogPath(), defaultLog);
    const Settings settings = LoadSettings("DIALTLY");
    EXPECT_EQ(settings.logFile, defaultLog);
    EXPECT_EQ(settings.savedLogFile, "");
    EXPECT_EQ(settings.rules, kCalendarMonth);
    // Has to come before the save, which creates the directory.
    EXPECT_FALSE(FileExists(m_windows)) << "loading creates nothing";

    ASSERT_TRUE(SaveSettings("DIALTLY", settings));
    EXPECT_EQ(ReadFileBytes(m_ini), "[DIALTLY]\r\nLogFile=" + defaultLog +
                                        "\r\nStartMonth=1\r\nStartDay=0\r\nStartDaySpecified=\r\n"
                                        "EndMonth=1\r\nEndDay=1\r\nEndDaySpecified=\r\n");
}

TEST_F(SettingsStore, FirstRunWithEmptiedPathStoresOnlyTheRules) {
    Settings settings = LoadSettings("DIALTLY");
    // With nothing stored, savedLogFile is empty too, so the emptied path does not differ from it
    // and no LogFile line appears. Where a path was stored, emptying it writes "LogFile=" instead,
    // as the next test shows.
    settings.logFile.clear();
    ASSERT_TRUE(SaveSettings("DIALTLY", settings));
    EXPECT_EQ(ReadFileBytes(m_ini), "[DIALTLY]\r\nStartMonth=1\r\nStartDay=0\r\n"
                                    "StartDaySpecified=\r\nEndMonth=1\r\nEndDay=1\r\n"
                                    "EndDaySpecified=\r\n");
}

TEST_F(SettingsStore, PathIsWrittenOnlyWhenItDiffers) {
    // The stored value is quoted, so an untouched line can be told from a rewritten one.
    const std::string rules = "StartMonth=1\r\nStartDay=0\r\nStartDaySpecified=\r\nEndMonth=1\r\n"
                              "EndDay=1\r\nEndDaySpecified=\r\n";
    struct Case {
        const char* name;
        std::string atExit;
        std::string logFileLine;
    };
    const Case kCases[] = {
        {"unchanged", "/logs/Modem.txt", "LogFile=\"/logs/Modem.txt\""},
        {"case changed", "/logs/modem.txt", "LogFile=/logs/modem.txt"},
        {"changed", "/other/log.txt", "LogFile=/other/log.txt"},
        {"emptied", "", "LogFile="},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the same quoted line, so no case sees what the one before it
        // saved.
        Store("[DIALTLY]\r\nLogFile=\"/logs/Modem.txt\"\r\n");
        Settings settings = LoadSettings("DIALTLY");
        ASSERT_EQ(settings.logFile, "/logs/Modem.txt");
        ASSERT_EQ(settings.savedLogFile, "/logs/Modem.txt");
        // savedLogFile stays as loaded, and the save compares against it. "/logs/modem.txt"
        // differs from "/logs/Modem.txt" by case alone, yet the line is rewritten, without its
        // quotes.
        settings.logFile = c.atExit;
        ASSERT_TRUE(SaveSettings("DIALTLY", settings));
        EXPECT_EQ(ReadFileBytes(m_ini), "[DIALTLY]\r\n" + c.logFileLine + "\r\n" + rules);
    }
}

TEST_F(SettingsStore, EmptiedPathGivesDefaultOnNextRun) {
    Store("[DIALTLY]\r\nLogFile=/logs/Modem.txt\r\n");
    Settings settings = LoadSettings("DIALTLY");
    settings.logFile.clear();
    ASSERT_TRUE(SaveSettings("DIALTLY", settings));

    // The file now holds "LogFile=" with no value. That counts as no stored path, so the default
    // comes back and savedLogFile is empty.
    const Settings next = LoadSettings("DIALTLY");
    EXPECT_EQ(next.logFile, DefaultLogPath());
    EXPECT_EQ(next.savedLogFile, "");
}

TEST_F(SettingsStore, LoadsValuesAsStored) {
    struct Case {
        const char* name;
        const char* body;
        PeriodRules want;
    };
    // Values are not brought into range: 7 and -5 load as they stand. Text is read up to the first
    // character that is no digit, so "2nd" gives 2 and "x" gives 0. An empty value is different
    // from "x": it gives the key's default, so an empty StartMonth is 1, not 0.
    const Case kCases[] = {
        {"out of range",
         "StartMonth=7\r\nStartDay=-1\r\nEndMonth=-5\r\nEndDay=3\r\n",
         {7, -1, "", -5, 3, ""}},
        {"not numbers", "StartMonth=x\r\nStartDay=2nd\r\n", {0, 2, "", 1, 1, ""}},
        {"empty values", "StartMonth=\r\nStartDay=\r\nEndMonth=\r\nEndDay=\r\n", kCalendarMonth},
        {"texts", "StartDaySpecified=21\r\nEndDaySpecified=abc\r\n", {1, 0, "21", 1, 1, "abc"}},
        {"other case", "startmonth=0\r\nENDDAY=2\r\n", {0, 0, "", 1, 2, ""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The section is stored in small letters and asked for in capitals, so every case also
        // checks that its name is matched without regard to case.
        Store(std::string("[dialtly]\r\n") + c.body);
        const Settings settings = LoadSettings("DIALTLY");
        EXPECT_EQ(settings.rules, c.want);
        EXPECT_EQ(settings.logFile, DefaultLogPath());
    }
}

TEST_F(SettingsStore, SavedSettingsLoadBackUnchanged) {
    // Spaces and quotes at the ends of a value are what reading strips, so a save has to protect
    // them: " 25 " and "\"20\"" must come back whole. In Shift_JIS the second byte of 表 is a
    // backslash, which must not be taken for a character of its own.
    const Settings kCases[] = {
        {"/logs/a.txt", "", {0, 2, "25", 2, 2, ""}},
        {"/logs/a.txt", "", {2, 1, " 25 ", 0, 0, "\"20\""}},
        {Sjis(u8"/ログ/表.txt"), "", {1, 2, Sjis(u8"２５"), 1, 2, "0"}},
        {" /spaced.txt ", "", {-1, -1, "", -1, -1, ""}},
    };
    // All cases save into the same file, so each one must also replace every value of the one
    // before.
    for (const Settings& saved : kCases) {
        SCOPED_TRACE(saved.logFile);
        ASSERT_TRUE(SaveSettings("DIALTLY", saved));
        const Settings loaded = LoadSettings("DIALTLY");
        EXPECT_EQ(loaded.logFile, saved.logFile);
        EXPECT_EQ(loaded.savedLogFile, saved.logFile);
        EXPECT_EQ(loaded.rules, saved.rules);
    }
}

// A file from the Windows program, or edited or converted by the tools of other systems: an exit
// that changes nothing keeps every value it held.
TEST_F(SettingsStore, FileWrittenTheWindowsWayKeepsEveryValueThroughAnExit) {
    struct Case {
        const char* name;
        std::string file;
        std::string logFile;
        PeriodRules rules;
    };
    // Keys a case leaves out load as their defaults: the CR CR LF file has no StartMonth and gives
    // 1. One pair of either kind of quotes comes off and the spaces inside stay, so '20 ' loads as
    // "20 ". The ^Z is no part of the last value, which loads as "25", and 0x2 is read as 2.
    const Case kCases[] = {
        {"CR LF and quotes",
         "[DIALTLY]\r\nLogFile=\"C:\\Program Files\\modem log.txt\"\r\nStartMonth=0\r\n"
         "StartDay=2\r\nStartDaySpecified=\" 21\"\r\nEndMonth=2\r\nEndDay=2\r\n"
         "EndDaySpecified='20 '\r\n",
         "C:\\Program Files\\modem log.txt",
         {0, 2, " 21", 2, 2, "20 "}},
        {"CR line ends",
         "[DIALTLY]\rLogFile=C:\\log.txt\rStartMonth=2\rStartDay=1\rEndMonth=0\rEndDay=0\r",
         "C:\\log.txt",
         {2, 1, "", 0, 0, ""}},
        {"CR CR LF line ends",
         "[DIALTLY]\r\r\nLogFile=/logs/a.txt\r\r\nStartDay=2\r\r\nStartDaySpecified=21\r\r\n",
         "/logs/a.txt",
         {1, 2, "21", 1, 1, ""}},
        {"^Z at the end",
         "[DIALTLY]\r\nEndDay=2\r\nEndDaySpecified=25\x1A",
         "",
         {1, 0, "", 1, 2, "25"}},
        {"names in other cases, a hexadecimal rule",
         "[dialtly]\r\nstartmonth=0x2\r\nENDDAY = 0\r\n",
         "",
         {2, 0, "", 1, 0, ""}},
        {"Shift_JIS path", Sjis(u8"[DIALTLY]\r\nLogFile=C:\\ログ\\表.txt\r\n"),
         Sjis(u8"C:\\ログ\\表.txt"), kCalendarMonth},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Store(c.file);
        const Settings loaded = LoadSettings("DIALTLY");
        EXPECT_EQ(loaded.savedLogFile, c.logFile);
        // Three kinds of outcome meet here: a stored path is used as it is, while a file without
        // one leaves savedLogFile empty and puts the default in logFile.
        EXPECT_EQ(loaded.logFile, c.logFile.empty() ? DefaultLogPath() : c.logFile);
        EXPECT_EQ(loaded.rules, c.rules);

        ASSERT_TRUE(SaveSettings("DIALTLY", loaded));
        const Settings next = LoadSettings("DIALTLY");
        // savedLogFile is not compared, because it may rightly change: where no path was stored,
        // the save has just written the default one.
        EXPECT_EQ(next.logFile, loaded.logFile);
        EXPECT_EQ(next.rules, c.rules);
    }
}

// The program's name names the section and the file, and may hold a double-byte character whose
// second byte is "]".
TEST_F(SettingsStore, AProgramNamedInJapaneseKeepsItsSettings) {
    // In the first name the "]" byte is the last of the name, just before the bracket that closes
    // the section; in the second it lies in the middle, where a search byte by byte would end the
    // name too early.
    for (const char8_t* name : {u8"ゾ", u8"江転ソフト"}) {
        const std::string appName = Sjis(name);
        SCOPED_TRACE(appName);
        const Settings saved = {"/logs/a.txt", "", {0, 2, "21", 2, 2, "20"}};
        ASSERT_TRUE(SaveSettings(appName, saved));
        const Settings loaded = LoadSettings(appName);
        EXPECT_EQ(loaded.logFile, saved.logFile);
        EXPECT_EQ(loaded.rules, saved.rules);
    }
}

TEST_F(SettingsStore, AStartTakesEverySettingFromOneSave) {
    Store("[DIALTLY]\r\nLogFile=/logs/a.txt\r\nStartMonth=0\r\nStartDay=2\r\n"
          "StartDaySpecified=21\r\nEndMonth=2\r\nEndDay=2\r\nEndDaySpecified=20\r\n");
    const std::string nextSave =
        "[DIALTLY]\r\nLogFile=/logs/b.txt\r\nStartMonth=2\r\nStartDay=1\r\n"
        "StartDaySpecified=5\r\nEndMonth=0\r\nEndDay=0\r\nEndDaySpecified=4\r\n";
    Settings loaded;
    {
        // Another instance's save, replacing the file whole, lands just before our second
        // opening of it.
        FaultPlan plan;
        int opens = 0;
        plan.BeforeEachCall([&](int, const FaultPlan::Call& call) {
            // The count goes up only for the settings file, as the other conditions are tested
            // first. The save below opens a different path and so does not disturb it. If the load
            // opens the file only once, the replacement never happens and the expectations hold as
            // well.
            if (call.op == sys::Op::Open && call.path == m_ini && ++opens == 2) {
                const std::string temporary = m_ini + ".next";
                WriteFileBytes(temporary, nextSave);
                // Without the replacement the test would pass and prove nothing, so a failed
                // rename ends the run.
                if (std::rename(temporary.c_str(), m_ini.c_str()) != 0)
                    std::abort();
            }
            return 0;
        });
        loaded = LoadSettings("DIALTLY");
    }
    EXPECT_EQ(loaded.logFile, "/logs/a.txt");
    // Every value differs between the two files, so even one taken from the later save would show,
    // such as a StartMonth of 2 beside the path /logs/a.txt.
    EXPECT_EQ(loaded.rules, (PeriodRules{0, 2, "21", 2, 2, "20"}));
}

TEST_F(SettingsStore, OtherLinesOfTheFileSurviveASave) {
    Store("; edited by hand\r\n[Other]\r\nKey=1\r\n[DIALTLY]\r\nStartMonth=0\r\nExtra=keep\r\n");
    Settings settings = LoadSettings("DIALTLY");
    // StartMonth is changed in its own place, above Extra. The keys the section lacked are added
    // at its end, LogFile among them, since the default path differs from the empty stored one.
    settings.rules.m_nStartMonth = 2;
    ASSERT_TRUE(SaveSettings("DIALTLY", settings));
    EXPECT_EQ(ReadFileBytes(m_ini),
              "; edited by hand\r\n[Other]\r\nKey=1\r\n[DIALTLY]\r\nStartMonth=2\r\nExtra=keep\r\n"
              "LogFile=" +
                  DefaultLogPath() +
                  "\r\nStartDay=0\r\nStartDaySpecified=\r\nEndMonth=1\r\nEndDay=1\r\n"
                  "EndDaySpecified=\r\n");
}

TEST_F(SettingsStore, FailedSaveLeavesFileAsItWas) {
    const std::string before = "[DIALTLY]\r\nLogFile=/logs/a.txt\r\nStartMonth=0\r\n";
    Store(before);
    Settings settings = LoadSettings("DIALTLY");
    settings.logFile = "/logs/b.txt";
    // Path and rule both change, so a save that got only part of the way would leave a trace in
    // the file.
    settings.rules.m_nStartMonth = 2;
    {
        // Makes writing fail with a full disk. The block ends the plan before the file is read
        // back.
        FaultPlan fault({sys::Op::Write, nullptr, 0, ENOSPC});
        EXPECT_FALSE(SaveSettings("DIALTLY", settings)) << "a failed save was reported as made";
    }
    EXPECT_EQ(ReadFileBytes(m_ini), before);
}

TEST(SettingsLocation, WithoutConfigHomeUsesHomeConfig) {
    TempDir home;
    // With a null value here, the location must come from HOME and its .config directory.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv env("HOME", home.path().c_str());
    const std::string windows = home.File(".config/dialtally");
    EXPECT_EQ(DefaultLogPath(), windows + "/Modemlog.txt");
    // Nothing in this test creates .config or the directory in it, so the save has to make both.
    ASSERT_TRUE(SaveSettings("DIALTLY", LoadSettings("DIALTLY")));
    EXPECT_EQ(LoadSettings("DIALTLY").savedLogFile, windows + "/Modemlog.txt");
    EXPECT_TRUE(FileExists(windows + "/DIALTLY.INI"));
}

// Bytes that are no UTF-8 cannot be spelt even exactly, so the log is bare; the settings file,
// found without Shift_JIS, is still kept there.
TEST(SettingsLocation, WhereShiftJisCannotSpellTheWindowsDirectoryTheLogIsBare) {
    TempDir dir;
    // The byte FF occurs nowhere in valid UTF-8, so this directory's name cannot be converted to
    // Shift_JIS.
    const std::string config = dir.File("\xFF");
    ScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(DefaultLogPath(), "Modemlog.txt");
    Settings settings = LoadSettings("DIALTLY");
    EXPECT_EQ(settings.logFile, "Modemlog.txt");
    EXPECT_EQ(settings.rules, kCalendarMonth);
    // 2 is not the default, so the load at the end can give it only by finding the saved file.
    settings.rules.m_nStartMonth = 2;
    ASSERT_TRUE(SaveSettings("DIALTLY", settings));
    EXPECT_FALSE(FileExists("DIALTLY.INI")) << "no settings file lands in the working directory";
    EXPECT_TRUE(FileExists(config + "/dialtally/DIALTLY.INI"));
    EXPECT_EQ(LoadSettings("DIALTLY").rules.m_nStartMonth, 2);
}

} // namespace
