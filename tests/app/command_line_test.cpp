// The program run with a command, as a real child process without a display: its output bytes,
// its messages and its exit status.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/child_process.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

std::string Line(const char* stamp, const char* text) {
    return std::string(stamp) + " - " + Sjis(text) + "\r\n";
}

// June 1998 adds up to 2:45:14 under calendar months; May's session ends in June.
const std::string kLog = Line("05-31-1998 23:50:00", "接続が確立しました。") +
                         Line("06-01-1998 00:20:00", "ｾｯｼｮﾝの統計") +
                         Line("06-10-1998 21:00:00", "ダイヤルしています") +
                         Line("06-10-1998 21:05:00", "接続が確立しました。") +
                         Line("06-10-1998 22:30:15", "セッションの統計") +
                         Line("06-30-1998 23:00:00", "接続が確立しました。") +
                         Line("07-01-1998 00:40:00", "セッションの統計");

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_configDir);
        WriteFileBytes(m_log, kLog);
    }

    // `locale` is LC_ALL's value, none where null; `more` adds to the environment.
    ChildResult Run(std::vector<std::string> args, const char* locale = "C.UTF-8",
                    const std::vector<std::string>& more = {}) {
        args.insert(args.begin(), DIALTALLY_BINARY);
        // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM: a window could not open.
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",
            "HOME=" + m_dir.path(),
            "XDG_CONFIG_HOME=" + m_dir.path(),
            "TZ=Asia/Tokyo",
        };
        if (locale != nullptr)
            env.push_back(std::string("LC_ALL=") + locale);
        env.insert(env.end(), more.begin(), more.end());
        return RunChild(args, env);
    }

    void WriteSettings(const std::string& logFile, const PeriodRules& rules) {
        ScopedEnv config("XDG_CONFIG_HOME", m_dir.path().c_str());
        ASSERT_TRUE(SaveSettings("dialtally", Settings{logFile, std::string(), rules}));
    }

    TempDir m_dir;
    const std::string m_configDir = m_dir.File("dialtally");
    const std::string m_log = m_configDir + "/Modemlog.txt"; // the default log
    const std::string m_ini = m_configDir + "/dialtally.INI";
};

struct Expected {
    int status;
    std::string out;
    std::string err;
};

void ExpectResult(const ChildResult& got, const Expected& want) {
    ASSERT_TRUE(got.started);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
}

Expected Success(const char* text) {
    return {0, std::string(text) + "\n", ""};
}

Expected Failure(const char* message) {
    return {1, "", std::string(message) + "\n"};
}

TEST_F(CommandLineTest, CalcPrintsTheResultTextOrTheMessage) {
    const std::string directory = m_dir.File("a directory");
    std::filesystem::create_directory(directory);
    const std::string fifo = m_dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string japanese = m_dir.File("通信ログ.txt");
    WriteFileBytes(japanese, kLog);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        Expected want;
    };
    const Case kCases[] = {
        {"a month", {"calc", "1998", "6"}, Success("合計接続時間は0002:45:14です。")},
        {"the whole year", {"calc", "1998"}, Success("合計接続時間は0003:35:15です。")},
        {"a month without connections",
         {"calc", "1998", "2"},
         Success("合計接続時間は0000:00:00です。")},
        {"--log before the command",
         {"--log", japanese, "calc", "1998", "6"},
         Success("合計接続時間は0002:45:14です。")},
        {"--log= after it",
         {"calc", "1998", "6", "--log=" + japanese},
         Success("合計接続時間は0002:45:14です。")},
        {"full-width digits, as the dialog takes them",
         {"calc", "１９９８", "６"},
         Success("合計接続時間は0002:45:14です。")},
        {"full-width and ASCII digits",
         {"calc", "１9９8"},
         Success("合計接続時間は0003:35:15です。")},
        {"a full-width month 13", {"calc", "1998", "１３"}, Failure("集計月が不正です。")},
        {"bad year", {"calc", "abc", "6"}, Failure("集計年が不正です。")},
        {"empty year", {"calc", ""}, Failure("集計年が不正です。")},
        {"month 13", {"calc", "1998", "13"}, Failure("集計月が不正です。")},
        {"2038 cannot be represented", {"calc", "2038", "1"}, Failure("集計期間が不正です。")},
        {"negative year", {"calc", "-5"}, Failure("集計期間が不正です。")},
        {"missing log",
         {"--log", m_dir.File("missing"), "calc", "1998", "6"},
         Failure("ログファイルがみつかりません。")},
        {"log is a directory",
         {"--log", directory, "calc", "1998", "6"},
         Failure("ログファイルがみつかりません。")},
        {"log is a FIFO nobody writes",
         {"--log", fifo, "calc", "1998", "6"},
         Failure("ログファイルがみつかりません。")},
        {"log is a device",
         {"--log", "/dev/zero", "calc", "1998", "6"},
         Failure("ログファイルがみつかりません。")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectResult(Run(c.args), c.want);
    }
}

TEST_F(CommandLineTest, RulesAndLogComeFromTheSettings) {
    const std::string other = m_dir.File("other.txt");
    WriteFileBytes(other, Line("06-21-1998 10:00:00", "接続が確立しました。") +
                              Line("06-21-1998 11:00:00", "セッションの統計") +
                              Line("07-20-1998 10:00:00", "接続が確立しました。") +
                              Line("07-20-1998 10:30:00", "セッションの統計"));
    // The 21st to the 20th: July's period holds both.
    WriteSettings(other, Rules(0, 2, "21", 1, 2, "20"));
    ExpectResult(Run({"calc", "1998", "7"}), Success("合計接続時間は0001:30:00です。"));
    ExpectResult(Run({"calc", "1998", "6"}), Success("合計接続時間は0000:00:00です。"));

    WriteSettings(other, Rules(1, 2, "0", 1, 1, ""));
    ExpectResult(Run({"calc", "1998", "7"}), Failure("集計日が不正です。"));
}

TEST_F(CommandLineTest, SettingsFileThatIsNoFileReadsAsTheDefaults) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Case kCases[] = {
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to a device",
         [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_ini);
        c.make(m_ini);
        ExpectResult(Run({"calc", "1998", "6"}), Success("合計接続時間は0002:45:14です。"));
    }
}

TEST_F(CommandLineTest, NeverWritesTheSettings) {
    // None at first: no command makes one.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"calc", "1998", "6"},
                                               {"report", "1998"},
                                               {"size"},
                                               {"compact"},
                                               {"--log", m_log, "calc", "1998"}})
        EXPECT_EQ(Run(args).status, 0);
    EXPECT_FALSE(FileExists(m_ini));

    WriteSettings(m_log, Rules(0, 2, "21", 1, 2, "20"));
    const std::string before = ReadFileBytes(m_ini);
    struct stat was;
    ASSERT_EQ(stat(m_ini.c_str(), &was), 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"calc", "1998", "6"}, {"--log", m_dir.File("x"), "report", "1998"}, {"compact"}})
        Run(args);
    struct stat is;
    ASSERT_EQ(stat(m_ini.c_str(), &is), 0);
    EXPECT_EQ(ReadFileBytes(m_ini), before);
    EXPECT_EQ(is.st_ino, was.st_ino);
    EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
}

TEST_F(CommandLineTest, Report) {
    const std::string tsv = Sjis("月\t計算期間\t接続時間\n");
    const ChildResult plain = Run({"report", "1998"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    // Aligned: every line's total ends in the same column, the header's title too.
    EXPECT_NE(plain.out.find("月    計算期間                          接続時間\n"),
              std::string::npos)
        << plain.out;
    EXPECT_NE(plain.out.find("5月   1998年05月01日～1998年05月31日  0000:09:59\n"),
              std::string::npos);
    EXPECT_NE(plain.out.find("6月   1998年06月01日～1998年06月30日  0002:45:14\n"),
              std::string::npos);
    EXPECT_NE(plain.out.find("年間  1998年01月01日～1998年12月31日  0003:35:15\n"),
              std::string::npos);

    const ChildResult copy = Run({"report", "1998", "--tsv"});
    EXPECT_EQ(Run({"report", "１９９８", "--tsv"}).out, copy.out) << "a full-width year";
    ASSERT_EQ(copy.status, 0);
    std::string want = "月\t計算期間\t接続時間\n";
    const char* const kTotals[] = {"0000:00:00", "0000:00:00", "0000:00:00", "0000:00:00",
                                   "0000:09:59", "0002:45:14", "0000:40:00", "0000:00:00",
                                   "0000:00:00", "0000:00:00", "0000:00:00", "0000:00:00"};
    const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        char line[128];
        std::snprintf(line, sizeof line, "%d月\t1998年%02d月01日～1998年%02d月%02d日\t%s\n", m, m,
                      m, kDays[m - 1], kTotals[m - 1]);
        want += line;
    }
    want += "年間\t1998年01月01日～1998年12月31日\t0003:35:15\n";
    EXPECT_EQ(copy.out, want);

    const ChildResult json = Run({"--json", "report", "1998"});
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.out.find_first_of("\x80\xff"), std::string::npos) << "not all ASCII";
    EXPECT_NE(json.out.find("{\"month\":6,\"start\":\"1998-06-01\",\"end\":\"1998-06-30\","
                            "\"period\":\"1998\\u5e7406\\u670801\\u65e5\\uff5e1998\\u5e7406"
                            "\\u670830\\u65e5\",\"seconds\":9914,\"total\":\"0002:45:14\"}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"month\":null,\"start\":\"1998-01-01\",\"end\":\"1998-12-31\""),
              std::string::npos);

    // December's period ends in January 2038: a row without a total, the others computed.
    WriteSettings(m_log, Rules(1, 0, "", 2, 1, ""));
    const ChildResult edge = Run({"report", "2037", "--json"});
    ASSERT_EQ(edge.status, 0);
    EXPECT_NE(edge.out.find("{\"month\":12,\"start\":\"2037-12-01\",\"end\":\"2038-01-31\""),
              std::string::npos)
        << edge.out;
    EXPECT_NE(edge.out.find("\"seconds\":null,\"total\":null,\"error\":\"\\u96c6\\u8a08\\u671f"
                            "\\u9593\\u304c\\u4e0d\\u6b63\\u3067\\u3059\\u3002\"}"),
              std::string::npos);
    EXPECT_NE(edge.out.find("{\"month\":11,\"start\":\"2037-11-01\",\"end\":\"2037-12-31\","),
              std::string::npos);

    ExpectResult(Run({"report", "2038"}), Failure("集計期間が不正です。"));
    ExpectResult(Run({"--log", m_dir.File("missing"), "report", "1998"}),
                 Failure("ログファイルがみつかりません。"));
}

TEST_F(CommandLineTest, SizeAndCompact) {
    ExpectResult(Run({"size"}), Success("1KB"));
    ExpectResult(Run({"--log", m_dir.File("missing"), "size"}),
                 {1, "---\n", "ログファイルがみつかりません。\n"});
    ExpectResult(Run({"compact"}), Success("ログファイルを圧縮しました。"));
    EXPECT_EQ(ReadFileBytes(m_configDir + "/Modemlog.BAK"), kLog);
    EXPECT_EQ(ReadFileBytes(m_log).find(Sjis("ダイヤル")), std::string::npos);
    ExpectResult(Run({"calc", "1998", "6"}), Success("合計接続時間は0002:45:14です。"));
}

TEST_F(CommandLineTest, UsageErrorsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case kCases[] = {
        {{"frobnicate"}, "'frobnicate'"},
        {{"--frob", "calc", "1998"}, "'--frob'"},
        {{"calc"}, "'calc'"},
        {{"calc", "1998", "6", "7"}, "'7'"},
        {{"report"}, "'report'"},
        {{"report", "1998", "6"}, "'6'"},
        {{"size", "now"}, "'now'"},
        {{"compact", "--tsv"}, "'--tsv'"},
        {{"calc", "1998", "--json"}, "'--json'"},
        {{"report", "1998", "--tsv", "--json"}, "'--json'"},
        {{"calc", "1998", "--log"}, "'--log'"},
        {{"--log", m_log}, "command"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.args[0]);
        const ChildResult got = Run(c.args);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_NE(got.err.find(c.named), std::string::npos) << got.err;
    }
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const ChildResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: dialtally", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("report YEAR [--tsv|--json]"), std::string::npos);
    EXPECT_EQ(Run({"calc", "--help"}).status, 0);
    ExpectResult(Run({"--version"}), {0, "dialtally " DIALTALLY_VERSION "\n", ""});
}

// The Japanese locales built into `dir` from the system's locale sources, for LOCPATH, so that the
// test needs none installed; false where they cannot be built.
bool BuildJapaneseLocales(const TempDir& dir) {
    for (const char* charmap : {"UTF-8", "EUC-JP"}) {
        const std::string name = std::string("ja_JP.") + (charmap[0] == 'U' ? "UTF-8" : "eucJP");
        RunChild({"/usr/bin/localedef", "-i", "ja_JP", "-f", charmap, dir.File(name)},
                 {"PATH=/usr/bin:/bin"});
        if (!std::filesystem::exists(dir.File(name + "/LC_MESSAGES")))
            return false;
    }
    return true;
}

TEST_F(CommandLineTest, HelpIsInJapaneseUnderAJapaneseLocale) {
    TempDir locales;
    if (!BuildJapaneseLocales(locales))
        GTEST_SKIP() << "localedef cannot build ja_JP here (the locales package is missing)";
    const std::string path = "LOCPATH=" + locales.path();
    const std::string japanese = "使い方: dialtally [--log パス] コマンド\n";
    const std::string english = "Usage: dialtally [--log PATH] COMMAND\n";
    struct Case {
        const char* name;
        const char* all;
        std::vector<std::string> more;
        std::string first;
    };
    const Case kCases[] = {
        {"ja_JP.UTF-8", "ja_JP.UTF-8", {path}, japanese},
        // 使い方 in EUC-JP.
        {"ja_JP.eucJP", "ja_JP.eucJP", {path}, "\xBB\xC8\xA4\xA4\xCA\xFD"},
        {"LANG only", nullptr, {path, "LANG=ja_JP.UTF-8"}, japanese},
        {"messages in English",
         nullptr,
         {path, "LANG=ja_JP.UTF-8", "LC_MESSAGES=C.UTF-8"},
         english},
        {"C.UTF-8", "C.UTF-8", {path}, english},
        {"a locale not built", "fr_FR.UTF-8", {path}, english},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ChildResult help = Run({"--help"}, c.all, c.more);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind(c.first, 0), 0u) << help.out;
        if (c.first == japanese) {
            EXPECT_NE(help.out.find("report 年 [--tsv|--json]"), std::string::npos) << help.out;
        }
    }
}

TEST_F(CommandLineTest, TextsInTheTerminalsEncoding) {
    // UTF-8 under a UTF-8 locale; where the locale's set lacks the characters, they become "?"
    // and the digits stay.
    ExpectResult(Run({"calc", "1998", "6"}, "C.UTF-8"), Success("合計接続時間は0002:45:14です。"));
    ExpectResult(Run({"calc", "1998", "6"}, "C"), Success("???????0002:45:14???"));
    ExpectResult(Run({"calc", "1998", "13"}, "C"), Failure("?????????"));
}

} // namespace
