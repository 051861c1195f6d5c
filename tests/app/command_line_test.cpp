// The program run with a command, as a real child process without a display: its output bytes,
// its messages and its exit status.

#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "settings/plan_settings.h"
#include "settings/settings.h"
#include "support/child_process.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

// GoogleTest shows JSON as its text.
void PrintTo(const QJsonObject& json, std::ostream* out) {
    *out << QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
}

// A QJsonDocument holds only an array or an object, so a bare value is wrapped in a one-element
// array and the two brackets are cut off again: null is written as [null], six bytes, and mid(1,
// 4) leaves null. Both overloads stand in the global namespace, where the Qt types are declared,
// because GoogleTest finds PrintTo by argument-dependent lookup.
void PrintTo(const QJsonValue& value, std::ostream* out) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *out << array.mid(1, array.size() - 2).toStdString();
}

namespace {

// One log line as the program reads it: an ASCII stamp in month-day-year order, the text in
// Shift_JIS and a CR LF end. The sources hold UTF-8, so a text that is searched for in the log's
// bytes has to go through Sjis() as well.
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

// Gives each test a temporary directory that serves as home and configuration directory, with kLog
// at the place of the default log and no settings file. A test then starts the program through
// Run() and compares what came back; settings are written beforehand by the test process itself,
// through the same SaveSettings() and SavePlan() that the program's sources declare.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        // The log lies inside the configuration directory, so the directory has to exist before
        // the file is written.
        std::filesystem::create_directories(m_configDir);
        WriteFileBytes(m_log, kLog);
    }

    // `locale` is LC_ALL's value, none where null; `more` adds to the environment.
    ChildResult Run(std::vector<std::string> args, const char* locale = "C.UTF-8",
                    const std::vector<std::string>& more = {}) {
        // The program's path goes in front as the first argument, so callers list only what a user
        // would type after the name. The vector is taken by value, which keeps the tables of cases
        // unchanged.
        args.insert(args.begin(), DIALTALLY_BINARY);
        // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM: a window could not open.
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",
            "HOME=" + m_dir.path(),
            "XDG_CONFIG_HOME=" + m_dir.path(),
            "TZ=Asia/Tokyo",
        };
        // With null, LC_ALL is left out altogether rather than set empty. Tests that pass LANG or
        // LC_MESSAGES in `more` need this, since LC_ALL would override both.
        if (locale != nullptr)
            env.push_back(std::string("LC_ALL=") + locale);
        env.insert(env.end(), more.begin(), more.end());
        return RunChild(args, env);
    }

    // Stores the settings for later runs. SaveSettings() runs in this process, not in the child,
    // so XDG_CONFIG_HOME has to point into the temporary directory while it works. The kept copy
    // of the log path is empty, so a non-empty `logFile` differs from it and is written. A failing
    // ASSERT_TRUE leaves only this helper; the calling test goes on.
    void WriteSettings(const std::string& logFile, const PeriodRules& rules) {
        ScopedEnv config("XDG_CONFIG_HOME", m_dir.path().c_str());
        ASSERT_TRUE(SaveSettings("dialtally", Settings{logFile, std::string(), rules}));
    }

    // Members are initialized in the order of declaration: m_dir has to stay first, and
    // m_configDir before the two paths built from it.
    TempDir m_dir;
    const std::string m_configDir = m_dir.File("dialtally");
    const std::string m_log = m_configDir + "/Modemlog.txt"; // the default log
    const std::string m_ini = m_configDir + "/dialtally.INI";
};

// What a run must give: the exit status and both streams in full. In these tests status 0 is
// success, 1 a failure with a message, 2 a wrong command line and 3 a total or an estimate over
// --limit.
struct Expected {
    int status;
    std::string out;
    std::string err;
};

// A failure's message without what the system said of it, " (file: reason)" at its end.
std::string WithoutReason(const std::string& err) {
    // Cuts at the last " (" and puts the line end back: "dialtally: X (/tmp/f: No such file or
    // directory)\n" becomes "dialtally: X\n". A message that does not end in ")" and a line end is
    // returned whole, so a failure without a reason compares equal too.
    const size_t open = err.rfind(" (");
    return open != std::string::npos && err.ends_with(")\n") ? err.substr(0, open) + "\n" : err;
}

// Compares a whole run, exact bytes on standard output included. A child that did not start has no
// result worth comparing, hence the ASSERT; it returns from this function only. The reason is
// taken off the error text, so a test that cares about it must look at `err` itself.
void ExpectResult(const ChildResult& got, const Expected& want) {
    ASSERT_TRUE(got.started);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.status, want.status) << EndOf(got);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(WithoutReason(got.err), want.err);
}

// The line end is added here and standard error must be empty, so a stray warning fails the case
// as well.
Expected Success(const char* text) {
    return {0, std::string(text) + "\n", ""};
}

// A failure prints nothing on standard output, and its message on standard error after the
// program's name, as other tools do.
Expected Failure(const char* message) {
    // The name in front is the program's usual one; a run of a renamed copy would need another
    // expectation.
    return {1, "", "dialtally: " + std::string(message) + "\n"};
}

// The one JSON object that a command printed, ended by one line end; empty where it printed none.
QJsonObject ParsedJson(const ChildResult& got) {
    // EXPECT rather than ASSERT throughout, because ASSERT needs a function that returns void.
    // After a failed check the caller still gets an object, empty if the output was no JSON
    // object, and its own comparisons fail without a crash. fromJson() refuses anything after the
    // object, so a second one would be an error.
    EXPECT_EQ(got.status, 0) << EndOf(got);
    EXPECT_EQ(got.err, "");
    EXPECT_TRUE(got.out.ends_with("}\n")) << got.out;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(got.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << ": " << got.out;
    EXPECT_TRUE(json.isObject()) << got.out;
    return json.object();
}

// The index counts from 0: rows 0 to 11 are January to December and row 12 is the year. An index
// past the end gives an undefined value and from it an empty object, so a report that is too short
// shows as a mismatch.
QJsonObject Row(const QJsonObject& report, qsizetype index) {
    return report["rows"].toArray().at(index).toObject();
}

// Stands for a key that is present with the value null. A missing key reads as Undefined, which
// does not equal Null, so comparisons with this constant also prove that the key was written.
constexpr QJsonValue::Type kNull = QJsonValue::Null;

TEST_F(CommandLineTest, CalcPrintsTheResultTextOrTheMessage) {
    const std::string directory = m_dir.File("a directory");
    std::filesystem::create_directory(directory);
    const std::string fifo = m_dir.File("fifo");
    // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a program that simply opened its log would hang, and the check for a timeout in
    // ExpectResult() would report it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string japanese = m_dir.File("通信ログ.txt");
    WriteFileBytes(japanese, kLog);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        Expected want;
    };
    // The bad inputs fall into three kinds, each with its own message: "abc", "" and a month 13
    // are no year or no month, while "-5" and "2038" are read as years whose period cannot be
    // computed. An unusable log gives the same message whether it is missing, a directory, a FIFO
    // or a device; /dev/zero would otherwise deliver bytes without end.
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
        // The checks sit in ExpectResult(), so a failure carries the same line for all rows; the
        // trace tells which row it was.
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
    // July's period runs from June 21 to July 20 and takes in an hour on its first day and 30
    // minutes on its last, 1:30:00 together. An error of one day at either end would lose a call.
    ExpectResult(Run({"calc", "1998", "7"}), Success("合計接続時間は0001:30:00です。"));
    // June's period ends on June 20, the day before the first call. The calls' calendar month does
    // not matter: the first one counts for July.
    ExpectResult(Run({"calc", "1998", "6"}), Success("合計接続時間は0000:00:00です。"));

    // A start day of "0" can be stored but is no day, so it is the calculation that reports it and
    // not the saving.
    WriteSettings(other, Rules(1, 2, "0", 1, 1, ""));
    ExpectResult(Run({"calc", "1998", "7"}), Failure("集計日が不正です。"));
}

TEST_F(CommandLineTest, SettingsFileThatIsNoFileReadsAsTheDefaults) {
    // `make` puts the odd thing at the path of the settings file. The table holds plain function
    // pointers, which the lambdas convert to because they capture nothing.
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
        // The case before left its directory or FIFO at this path, and the next one could not be
        // created over it. For a symbolic link remove_all() deletes the link and not what it
        // points to.
        std::filesystem::remove_all(m_ini);
        c.make(m_ini);
        // The correct total shows two defaults at once: the log is found at its default path, and
        // the periods are calendar months. A read of the FIFO or of the endless device would show
        // as a timeout instead.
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
    // The runs above include compact, which rewrites the log, and a run with --log, whose path
    // could be mistaken for a setting to keep.
    EXPECT_FALSE(FileExists(m_ini));

    WriteSettings(m_log, Rules(0, 2, "21", 1, 2, "20"));
    const std::string before = ReadFileBytes(m_ini);
    struct stat was;
    ASSERT_EQ(stat(m_ini.c_str(), &was), 0);
    // The results are not looked at, since one of these runs is meant to fail: no log named x
    // exists. A failing command must leave the settings alone just as a successful one does.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"calc", "1998", "6"}, {"--log", m_dir.File("x"), "report", "1998"}, {"compact"}})
        Run(args);
    struct stat is;
    ASSERT_EQ(stat(m_ini.c_str(), &is), 0);
    EXPECT_EQ(ReadFileBytes(m_ini), before);
    // Equal bytes would also be found after a rewrite with the same content. A file replaced by a
    // new one gets another inode, and one written in place gets a new modification time.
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
    // The call that began on May 31 at 23:50:00 runs past midnight. May's period ends at 23:59:59,
    // so May gets 599 seconds, 0:09:59, and not the full ten minutes.
    EXPECT_NE(plain.out.find("5月   1998年05月01日～1998年05月31日  0000:09:59\n"),
              std::string::npos);
    EXPECT_NE(plain.out.find("6月   1998年06月01日～1998年06月30日  0002:45:14\n"),
              std::string::npos);
    EXPECT_NE(plain.out.find("年間  1998年01月01日～1998年12月31日  0003:35:15\n"),
              std::string::npos);

    const ChildResult copy = Run({"report", "1998", "--tsv"});
    // Comparing the whole output also shows that the year is printed in ASCII digits, however it
    // was typed.
    EXPECT_EQ(Run({"report", "１９９８", "--tsv"}).out, copy.out) << "a full-width year";
    ASSERT_EQ(copy.status, 0);
    std::string want = "月\t計算期間\t接続時間\n";
    // The months add up to 599 + 9914 + 2400 = 12913 seconds, two less than the year's 12915. Each
    // call that crosses a month's end is cut at 23:59:59 and resumes at 00:00:00, which loses one
    // second; the year's period cuts neither call. The year's row is thus no sum of the rows above
    // it.
    const char* const kTotals[] = {"0000:00:00", "0000:00:00", "0000:00:00", "0000:00:00",
                                   "0000:09:59", "0002:45:14", "0000:40:00", "0000:00:00",
                                   "0000:00:00", "0000:00:00", "0000:00:00", "0000:00:00"};
    const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        // The longest row, with a two-digit month, takes 55 bytes in UTF-8, where each Japanese
        // character counts three; snprintf() would cut a longer one silently.
        char line[128];
        std::snprintf(line, sizeof line, "%d月\t1998年%02d月01日～1998年%02d月%02d日\t%s\n", m, m,
                      m, kDays[m - 1], kTotals[m - 1]);
        want += line;
    }
    want += "年間\t1998年01月01日～1998年12月31日\t0003:35:15\n";
    EXPECT_EQ(copy.out, want);

    const ChildResult json = Run({"--json", "report", "1998"});
    // UTF-8 as RFC 8259 has it, not escapes.
    EXPECT_NE(json.out.find("\"1998年06月01日～1998年06月30日\""), std::string::npos) << json.out;
    const QJsonObject report = ParsedJson(json);
    EXPECT_EQ(report["format"], 1);
    EXPECT_EQ(report["year"], 1998);
    // Twelve months and the year.
    EXPECT_EQ(report["rows"].toArray().size(), 13);
    // The whole object is compared, so a key too many fails as well. Without a plan there are no
    // keys for charges or an allowance. The 9914 seconds are 1200 + 5115 + 3599, the three pieces
    // of calls that fall in June.
    EXPECT_EQ(Row(report, 5), (QJsonObject{{"month", 6},
                                           {"start", "1998-06-01"},
                                           {"end", "1998-06-30"},
                                           {"period", "1998年06月01日～1998年06月30日"},
                                           {"seconds", 9914},
                                           {"total", "0002:45:14"},
                                           {"error", kNull}}));
    // The year's row is told from a month's by its null month; its other keys are the same.
    EXPECT_EQ(Row(report, 12), (QJsonObject{{"month", kNull},
                                            {"start", "1998-01-01"},
                                            {"end", "1998-12-31"},
                                            {"period", "1998年01月01日～1998年12月31日"},
                                            {"seconds", 12915},
                                            {"total", "0003:35:15"},
                                            {"error", kNull}}));

    // December's period ends in January 2038: a row without a total, the others computed.
    WriteSettings(m_log, Rules(1, 0, "", 2, 1, ""));
    // ParsedJson() expects status 0: one month that cannot be computed does not fail the report,
    // and its message stands in that row's "error". The output option comes after the year here
    // and before the command further up; both places are accepted.
    const QJsonObject edge = ParsedJson(Run({"report", "2037", "--json"}));
    EXPECT_EQ(Row(edge, 11), (QJsonObject{{"month", 12},
                                          {"start", "2037-12-01"},
                                          {"end", "2038-01-31"},
                                          {"period", "2037年12月01日～2038年01月31日"},
                                          {"seconds", kNull},
                                          {"total", kNull},
                                          {"error", "集計期間が不正です。"}}));
    // November's period under these rules runs to the end of December, still inside 2037. Its zero
    // is a computed total without calls, unlike the null of the row after it.
    EXPECT_EQ(Row(edge, 10), (QJsonObject{{"month", 11},
                                          {"start", "2037-11-01"},
                                          {"end", "2037-12-31"},
                                          {"period", "2037年11月01日～2037年12月31日"},
                                          {"seconds", 0},
                                          {"total", "0000:00:00"},
                                          {"error", kNull}}));

    // Here the whole report fails with status 1 and prints no rows, in contrast to 2037 with its
    // single bad row.
    ExpectResult(Run({"report", "2038"}), Failure("集計期間が不正です。"));
    ExpectResult(Run({"--log", m_dir.File("missing"), "report", "1998"}),
                 Failure("ログファイルがみつかりません。"));
}

TEST_F(CommandLineTest, CallsBehindTheTotal) {
    // Builds one expected call of the plain form, without the keys that a tariff adds.
    const auto call = [](const char* start, const char* end, int seconds, bool cutAtStart,
                         bool cutAtEnd) {
        return QJsonObject{{"start", start},
                           {"end", end},
                           {"seconds", seconds},
                           {"cut_at_start", cutAtStart},
                           {"cut_at_end", cutAtEnd}};
    };
    // The first call began on May 31 at 23:50 but is listed from the start of the period, with
    // `cut_at_start` set; the last one went on into July and ends at 23:59:59 with `cut_at_end`
    // set. The listed seconds, 1200 + 5115 + 3599, make up the 9914 of `total_seconds`.
    EXPECT_EQ(
        ParsedJson(Run({"calls", "1998", "6", "--json"})),
        (QJsonObject{
            {"format", 1},
            {"year", 1998},
            {"month", 6},
            {"total_seconds", 9914},
            {"calls", QJsonArray{
                          call("1998-06-01T00:00:00", "1998-06-01T00:20:00", 1200, true, false),
                          call("1998-06-10T21:05:00", "1998-06-10T22:30:15", 5115, false, false),
                          call("1998-06-30T23:00:00", "1998-06-30T23:59:59", 3599, false, true),
                      }}}));

    const QJsonObject year = ParsedJson(Run({"--json", "calls", "1998"}));
    EXPECT_EQ(year["format"], 1);
    EXPECT_EQ(year["year"], 1998);
    // Without a month the key is still there, as null, so a reader can tell a year's list from a
    // month's without knowing the command.
    EXPECT_EQ(year["month"], kNull);
    EXPECT_EQ(year["total_seconds"], 12915);
    // A period without calls is a success with an empty array, not an error and not null.
    EXPECT_EQ(ParsedJson(Run({"calls", "1998", "2", "--json"})),
              (QJsonObject{{"format", 1},
                           {"year", 1998},
                           {"month", 2},
                           {"total_seconds", 0},
                           {"calls", QJsonArray()}}));

    // Tab-separated output is for other programs: no line for the total, and a call that was not
    // cut keeps the tab before its empty last field, so the rows have equal numbers of fields.
    ExpectResult(Run({"calls", "1998", "6", "--tsv"}),
                 {0,
                  "開始\t終了\t接続時間\t区切り\n"
                  "1998-06-01 00:00:00\t1998-06-01 00:20:00\t0000:20:00\t期間開始\n"
                  "1998-06-10 21:05:00\t1998-06-10 22:30:15\t0001:25:15\t\n"
                  "1998-06-30 23:00:00\t1998-06-30 23:59:59\t0000:59:59\t期間終了\n",
                  ""});
    // The table for reading differs in two ways: it ends in a line with the total, and a row whose
    // last column is empty has no trailing spaces.
    ExpectResult(Run({"calls", "1998", "6"}),
                 {0,
                  "開始                 終了                   接続時間  区切り\n"
                  "1998-06-01 00:00:00  1998-06-01 00:20:00  0000:20:00  期間開始\n"
                  "1998-06-10 21:05:00  1998-06-10 22:30:15  0001:25:15\n"
                  "1998-06-30 23:00:00  1998-06-30 23:59:59  0000:59:59  期間終了\n"
                  "合計                                      0002:45:14\n",
                  ""});

    ExpectResult(Run({"calls", "1998", "13"}), Failure("集計月が不正です。"));
    ExpectResult(Run({"--log", m_dir.File("missing"), "calls", "1998"}),
                 Failure("ログファイルがみつかりません。"));
}

// June 1998 of kLog: 1200 s cut at the start, 5115 s on the 10th from 21:05, 3599 s cut at the
// end from 23:00; 9914 s in all.
TEST_F(CommandLineTest, CalcWithAPlan) {
    // A log with one call of exactly 3600 seconds, to try --limit at the very edge: 1:00 is not
    // exceeded, 0:59 is.
    const std::string hour = m_dir.File("hour.txt");
    WriteFileBytes(hour, Line("06-10-1998 21:00:00", "接続が確立しました。") +
                             Line("06-10-1998 22:00:00", "セッションの統計"));
    // With units of 180 seconds June's calls take 7, 29 and 20 units, 56 in all and 560 yen.
    // June's total rounded up once would give 56 too; the year tells the two ways apart: its calls
    // of 1800, 5115 and 6000 seconds take 10 + 29 + 34 = 73 units, where 12915 seconds at once
    // would take 72.
    const std::vector<std::string> tariff = {"--unit-seconds", "180", "--unit-yen", "10"};
    const auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // `want` carries the status because --limit speaks through it alone: over the limit the output
    // stays as it was, standard error stays empty and the status is 3. With --estimate the
    // estimate is compared: 18945 seconds are over 5:00 (18000) and under 5:16 (18960), although
    // the total of 9914 is under both. A real failure keeps status 1, limit or not.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Expected want;
    };
    // By June 10 the calls make 1200 + 5115 = 6315 seconds in 10 of 30 days, so the estimate is
    // 6315 * 3 = 18945 seconds, 5:15:45. The budget shares what was left on that day over the 20
    // days after it: (36000 - 6315) / 20 = 1484 seconds, 0:24:44. Share and rest use the whole
    // month's 9914 seconds. The free band covers the first and last calls entirely, which leaves
    // 5115 seconds and 29 units: 290 yen and the base fee of 1000.
    const Case kCases[] = {
        {"a tariff: units of each call rounded up",
         with({"calc", "1998", "6"}, tariff),
         {0,
          "合計接続時間は0002:45:14です。\n"
          "課金時間は0002:45:14で56単位、料金は560円です。\n",
          ""}},
        {"a free band at night and a base fee",
         with({"calc", "1998", "6", "--free=23:00-08:00", "--base-yen", "1000"}, tariff),
         {0,
          "合計接続時間は0002:45:14です。\n"
          "課金時間は0001:25:15で29単位、料金は1290円です。\n",
          ""}},
        {"an allowance, the estimate and the budget from the 10th",
         {"calc", "1998", "6", "--allowance", "10:00", "--today", "1998-06-10"},
         {0,
          "合計接続時間は0002:45:14です。\n"
          "上限時間0010:00:00の27.5%を使用、残りは0007:14:46です。\n"
          "期間末の見込みは0005:15:45です。\n"
          "残りの日数で1日あたり0000:24:44です。\n",
          ""}},
        {"over the allowance; a day outside the period has no estimate",
         {"calc", "1998", "6", "--allowance=2:00", "--today=1998-07-10"},
         {0,
          "合計接続時間は0002:45:14です。\n"
          "上限時間0002:00:00を0000:45:14超過しています。\n",
          ""}},
        {"the whole year: twelve allowances and base fees",
         with({"calc", "1998", "--allowance", "1:00", "--base-yen", "100"}, tariff),
         {0,
          "合計接続時間は0003:35:15です。\n"
          "課金時間は0003:35:15で73単位、料金は1930円です。\n"
          "上限時間0012:00:00の29.9%を使用、残りは0008:24:45です。\n",
          ""}},
        {"a limit equal to the total is not over it",
         {"--log", hour, "calc", "1998", "6", "--limit", "1:00"},
         {0, "合計接続時間は0001:00:00です。\n", ""}},
        {"one minute less is",
         {"--log", hour, "calc", "1998", "6", "--limit", "0:59"},
         {3, "合計接続時間は0001:00:00です。\n", ""}},
        {"a limit under the total",
         {"calc", "1998", "6", "--limit", "2:45"},
         {3, "合計接続時間は0002:45:14です。\n", ""}},
        {"the estimate over the limit",
         {"calc", "1998", "6", "--limit", "5:00", "--estimate", "--today", "1998-06-10"},
         {3, "合計接続時間は0002:45:14です。\n期間末の見込みは0005:15:45です。\n", ""}},
        {"the estimate under it",
         {"calc", "1998", "6", "--limit", "5:16", "--estimate", "--today", "1998-06-10"},
         {0, "合計接続時間は0002:45:14です。\n期間末の見込みは0005:15:45です。\n", ""}},
        {"a failure is still a failure",
         {"calc", "1998", "13", "--limit", "1:00"},
         Failure("集計月が不正です。")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ExpectResult(Run(c.args), c.want);
    }
}

TEST_F(CommandLineTest, ThePlanComesFromTheSettingsAndTheOptionsOverrideIt) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", m_dir.path().c_str());
        // The first three texts are the allowance, the seconds of a unit and its price; the fifth,
        // used further down, is the free band. No settings file exists yet, so this save also
        // creates it, which is why its bytes are read only afterwards.
        ASSERT_TRUE(SavePlan("dialtally", PlanTexts{"10:00", "180", "10", "", ""}));
    }
    const std::string before = ReadFileBytes(m_ini);
    // The given day lies outside June 1998, so no estimate or daily budget is printed, only the
    // charge and the share.
    ExpectResult(Run({"calc", "1998", "6", "--today", "1998-08-01"}),
                 {0,
                  "合計接続時間は0002:45:14です。\n"
                  "課金時間は0002:45:14で56単位、料金は560円です。\n"
                  "上限時間0010:00:00の27.5%を使用、残りは0007:14:46です。\n",
                  ""});
    // Options replace the stored values one by one: the unit's length still comes from the file,
    // so the 56 units stay and the price doubles to 1120 yen. Of 72000 seconds 9914 are 13.8%.
    ExpectResult(Run({"calc", "1998", "6", "--unit-yen", "20", "--allowance", "20:00"}),
                 {0,
                  "合計接続時間は0002:45:14です。\n"
                  "課金時間は0002:45:14で56単位、料金は1120円です。\n"
                  "上限時間0020:00:00の13.8%を使用、残りは0017:14:46です。\n",
                  ""});
    // An option holds for its run only and is not stored.
    EXPECT_EQ(ReadFileBytes(m_ini), before);

    // A text in the file that the plan cannot read is said, not taken for no plan.
    {
        ScopedEnv config("XDG_CONFIG_HOME", m_dir.path().c_str());
        ASSERT_TRUE(SavePlan("dialtally", PlanTexts{"10:00", "180", "10", "", "23:00"}));
    }
    // "23:00" names no end of the band. The total could be computed without it, but the command
    // fails rather than print a fee that ignores the text.
    ExpectResult(Run({"calc", "1998", "6"}), Failure("無料時間帯が不正です。"));
    // A valid option takes the place of the unreadable text before that text can do harm, so the
    // command succeeds with the rest of the stored plan.
    ExpectResult(Run({"calc", "1998", "6", "--free", "23:00-08:00"}),
                 {0,
                  "合計接続時間は0002:45:14です。\n"
                  "課金時間は0001:25:15で29単位、料金は290円です。\n"
                  "上限時間0010:00:00の27.5%を使用、残りは0007:14:46です。\n",
                  ""});
    // The bad text is still stored, and a command that uses no plan is not stopped by it.
    ExpectResult(Run({"size"}), Success("1KB"));
}

TEST_F(CommandLineTest, ReportAndCallsWithAPlan) {
    const QJsonObject json =
        ParsedJson(Run({"report", "1998", "--json", "--unit-seconds", "180", "--unit-yen", "10",
                        "--allowance", "10:00", "--today", "1998-06-10"}));
    // The share is a fraction rounded to four places, 9914 / 36000 = 0.2754, where the text output
    // shows 27.5%. Estimate and budget are whole seconds; the budget of 1484.25 is cut to 1484.
    EXPECT_EQ(Row(json, 5), (QJsonObject{{"month", 6},
                                         {"start", "1998-06-01"},
                                         {"end", "1998-06-30"},
                                         {"period", "1998年06月01日～1998年06月30日"},
                                         {"seconds", 9914},
                                         {"total", "0002:45:14"},
                                         {"error", kNull},
                                         {"charged_seconds", 9914},
                                         {"units", 56},
                                         {"yen", 560},
                                         {"allowance_seconds", 36000},
                                         {"share", 0.2754},
                                         {"estimate_seconds", 18945},
                                         {"daily_budget_seconds", 1484}}));
    // July does not contain the given day, so the keys for the estimate and the budget are absent,
    // not null. Its 2400 seconds take 14 units, since 13 would cover only 2340.
    EXPECT_EQ(Row(json, 6), (QJsonObject{{"month", 7},
                                         {"start", "1998-07-01"},
                                         {"end", "1998-07-31"},
                                         {"period", "1998年07月01日～1998年07月31日"},
                                         {"seconds", 2400},
                                         {"total", "0000:40:00"},
                                         {"error", kNull},
                                         {"charged_seconds", 2400},
                                         {"units", 14},
                                         {"yen", 140},
                                         {"allowance_seconds", 36000},
                                         {"share", 0.0667}}));
    // Twelve monthly allowances of 36000 seconds.
    EXPECT_EQ(Row(json, 12).value("allowance_seconds"), 432000);

    const ChildResult tsv = Run({"report", "1998", "--tsv", "--allowance", "10:00"});
    ASSERT_EQ(tsv.status, 0);
    // rfind() from position 0 finds the text only at the very start. With an allowance and no
    // tariff, the share is the one column added.
    EXPECT_EQ(tsv.out.rfind("月\t計算期間\t接続時間\t使用率\n", 0), 0u) << tsv.out;
    EXPECT_NE(tsv.out.find("6月\t1998年06月01日～1998年06月30日\t0002:45:14\t27.5%\n"),
              std::string::npos);

    const QJsonObject calls =
        ParsedJson(Run({"calls", "1998", "6", "--json", "--unit-seconds=180", "--unit-yen=10"}));
    // The call of June 10, the second of the list: 5115 seconds fill 28 units of 180 and part of
    // another, so 29 are charged.
    EXPECT_EQ(calls["calls"].toArray().at(1).toObject(),
              (QJsonObject{{"start", "1998-06-10T21:05:00"},
                           {"end", "1998-06-10T22:30:15"},
                           {"seconds", 5115},
                           {"cut_at_start", false},
                           {"cut_at_end", false},
                           {"charged_seconds", 5115},
                           {"units", 29},
                           {"yen", 290}}));
    // A call wholly in the free band keeps its row and its length, with zeros for the charge. The
    // three columns of the tariff come after the one for the cut, which stays empty for the second
    // call.
    ExpectResult(
        Run({"calls", "1998", "6", "--tsv", "--unit-seconds=180", "--unit-yen=10",
             "--free=23:00-08:00"}),
        {0,
         "開始\t終了\t接続時間\t区切り\t課金時間\t単位\t料金\n"
         "1998-06-01 00:00:00\t1998-06-01 00:20:00\t0000:20:00\t期間開始\t0000:00:00\t0\t0\n"
         "1998-06-10 21:05:00\t1998-06-10 22:30:15\t0001:25:15\t\t0001:25:15\t29\t290\n"
         "1998-06-30 23:00:00\t1998-06-30 23:59:59\t0000:59:59\t期間終了\t0000:00:00\t0\t0\n",
         ""});
}

TEST_F(CommandLineTest, SizeAndCompact) {
    // The log has only a few hundred bytes, so the size is rounded up to a full kilobyte.
    ExpectResult(Run({"size"}), Success("1KB"));
    ExpectResult(Run({"--log", m_dir.File("missing"), "size"}),
                 Failure("ログファイルがみつかりません。"));
    // Compacting must not change any total. The backup holds the log as it was, the dialling line
    // is gone from the log itself, and the same calculation as before gives the same result. The
    // search text goes through Sjis() because the log is not UTF-8.
    ExpectResult(Run({"compact"}), Success("ログファイルを圧縮しました。"));
    EXPECT_EQ(ReadFileBytes(m_configDir + "/Modemlog.BAK"), kLog);
    EXPECT_EQ(ReadFileBytes(m_log).find(Sjis("ダイヤル")), std::string::npos);
    ExpectResult(Run({"calc", "1998", "6"}), Success("合計接続時間は0002:45:14です。"));
}

// A day of the calendar, leap days among them, is a day for --today.
TEST_F(CommandLineTest, TodayTakesEveryDayOfTheCalendar) {
    // 2000 is a leap year although it ends in 00, since 400 divides it; the refused 1900-02-29
    // among the usage errors is its counterpart.
    for (const char* day : {"2000-02-29", "1996-02-29", "1998-12-31", "1998-01-01"}) {
        SCOPED_TRACE(day);
        // The first four characters of the day serve as the year to calculate, so the day lies
        // inside the period.
        const ChildResult got =
            Run({"calc", std::string(day, 4), "--allowance", "1:00", "--today", day});
        EXPECT_EQ(got.status, 0) << EndOf(got) << got.err;
    }
}

TEST_F(CommandLineTest, UsageErrorsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // Of two options that exclude each other the later one is named. The days cover both ends of
    // month and day, a 30-day month, and 1900, which 4 divides but which is no leap year.
    // --estimate is refused without --limit, and an option is refused where the command has no use
    // for it, as --limit is by report and --today by calls.
    const Case kCases[] = {
        {{"frobnicate"}, "'frobnicate'"},
        {{"--frob", "calc", "1998"}, "'--frob'"},
        {{"calc"}, "'calc'"},
        {{"calc", "1998", "6", "7"}, "'7'"},
        {{"report"}, "'report'"},
        {{"report", "1998", "6"}, "'6'"},
        {{"calls"}, "'calls'"},
        {{"calls", "1998", "6", "7"}, "'7'"},
        {{"calls", "1998", "--tsv", "--json"}, "'--json'"},
        {{"size", "now"}, "'now'"},
        {{"compact", "--tsv"}, "'--tsv'"},
        {{"calc", "1998", "--json"}, "'--json'"},
        {{"report", "1998", "--tsv", "--json"}, "'--json'"},
        {{"calc", "1998", "--log"}, "'--log'"},
        {{"--log", m_log}, "command"},
        {{"calc", "1998", "--unit-seconds", "0"}, "'--unit-seconds'"},
        {{"calc", "1998", "--unit-yen"}, "'--unit-yen'"},
        {{"calc", "1998", "--free", "23:00"}, "'--free'"},
        {{"calc", "1998", "--allowance", "1:60"}, "'--allowance'"},
        {{"calc", "1998", "--limit", "x"}, "'--limit'"},
        {{"calc", "1998", "--today", "1998-02-29"}, "'--today'"},
        {{"calc", "1998", "--today", "1900-02-29"}, "'--today'"},
        {{"calc", "1998", "--today", "1998-04-31"}, "'--today'"},
        {{"calc", "1998", "--today", "1998-13-01"}, "'--today'"},
        {{"calc", "1998", "--today", "1998-00-10"}, "'--today'"},
        {{"calc", "1998", "--today", "1998-06-00"}, "'--today'"},
        {{"calc", "1998", "--estimate"}, "'--estimate'"},
        {{"report", "1998", "--limit", "1:00"}, "'--limit'"},
        {{"calls", "1998", "--today", "1998-06-01"}, "'--today'"},
        {{"size", "--allowance", "1:00"}, "'--allowance'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.args[0]);
        const ChildResult got = Run(c.args);
        // Status 2 sets a wrong command line apart from a calculation that failed. Standard output
        // stays empty, so a script that reads it does not take a message for a result.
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
    EXPECT_NE(help.out.find("calls YEAR [MONTH] [--tsv|--json]"), std::string::npos);
    for (const char* option : {"--allowance", "--unit-seconds", "--unit-yen", "--base-yen",
                               "--free", "--today", "--limit", "--estimate"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // --help after a command asks for help too, though calc without a year is otherwise an error.
    EXPECT_EQ(Run({"calc", "--help"}).status, 0);
    // DIALTALLY_VERSION has to be a string literal, as it is joined to its neighbours when
    // compiled.
    for (const char* version : {"--version", "-V"})
        ExpectResult(Run({version}), {0, "dialtally " DIALTALLY_VERSION "\n", ""});
}

// A failure says, after the message, what the system said of it and of which file.
TEST_F(CommandLineTest, AFailureSaysWhatTheSystemSaid) {
    const std::string missing = m_dir.File("missing.txt");
    const ChildResult calc = Run({"--log", missing, "calc", "1998", "6"});
    EXPECT_EQ(calc.status, 1);
    EXPECT_EQ(calc.out, "");
    // Compared directly and not with ExpectResult(), which takes the reason off. The system's part
    // is in English because Run() sets C.UTF-8 by default.
    EXPECT_EQ(calc.err, "dialtally: ログファイルがみつかりません。 (" + missing +
                            ": No such file or directory)\n");
    // A log that another program keeps open for writing is not compacted, and the reason says so.
    WriteFileBytes(m_log, kLog);
    // The test process itself plays the other program: as long as this descriptor is open for
    // writing, compact must refuse.
    const int writer = open(m_log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(Run({"compact"}).err,
              "dialtally: 圧縮処理に失敗しました。 (" + m_log + ": Device or resource busy)\n");
    // Once the writer is gone the same command succeeds, so the refusal came from the open file
    // and left nothing behind that blocks a later run.
    close(writer);
    ExpectResult(Run({"compact"}), Success("ログファイルを圧縮しました。"));
}

// "--" ends the options, as for other tools: what follows is the command and its operands, even
// where it begins with a dash.
// The settings file is named after the program as it is installed, as the window's is.
TEST_F(CommandLineTest, TheSettingsAreNamedAfterTheProgram) {
    const std::string renamed = m_dir.File("DIALTLY");
    // A copy under another name, since the name is what is tested here; the permissions set next
    // make sure that it can be run.
    std::filesystem::copy_file(DIALTALLY_BINARY, renamed);
    std::filesystem::permissions(renamed, std::filesystem::perms::owner_all);
    const std::string other = m_dir.File("other.txt");
    WriteFileBytes(other, Line("06-21-1998 10:00:00", "接続が確立しました。") +
                              Line("06-21-1998 11:00:00", "セッションの統計"));
    std::filesystem::create_directories(m_configDir);
    // Both the file and its section bear the new name, while the directory is still the usual one.
    WriteFileBytes(m_configDir + "/DIALTLY.INI", "[DIALTLY]\r\nLogFile=" + other + "\r\n");
    // Run() would start the program under its usual name, so the child is started directly, with
    // the same environment spelled out. The expected hour comes from other.txt; the default log,
    // which exists as well, would give 2:45:14.
    const ChildResult child =
        RunChild({renamed, "calc", "1998", "6"},
                 {"PATH=/usr/bin:/bin", "HOME=" + m_dir.path(), "XDG_CONFIG_HOME=" + m_dir.path(),
                  "TZ=Asia/Tokyo", "LC_ALL=C.UTF-8"});
    ExpectResult(child, Success("合計接続時間は0001:00:00です。"));
}

TEST_F(CommandLineTest, TwoDashesEndTheOptions) {
    WriteFileBytes(m_log, kLog);
    ExpectResult(Run({"--", "calc", "1998", "6"}), Success("合計接続時間は0002:45:14です。"));
    // The marker may also stand between the command and its operands.
    ExpectResult(Run({"calc", "--", "1998", "6"}), Success("合計接続時間は0002:45:14です。"));
    // After the marker "--help" is an operand like any other word, here in the command's place, so
    // it is reported as a wrong command and no help is printed.
    const ChildResult help = Run({"--", "--help"});
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(help.out, "");
    EXPECT_NE(help.err.find("--help"), std::string::npos) << help.err;
}

// The locales (source and character map, named as LC_ALL names them) built into `dir` from the
// system's locale sources, for LOCPATH, so that the test needs none installed; false where they
// cannot be built.
struct LocaleSource {
    const char* name;
    const char* source;
    const char* charmap;
};
// Stops at the first locale that cannot be built; those built before it stay in the directory.
bool BuildLocales(const TempDir& dir, const std::vector<LocaleSource>& locales) {
    for (const LocaleSource& locale : locales) {
        // An output name with a slash makes localedef write a directory there instead of adding to
        // the system's locale archive. The child's result is not used: whether the locale's
        // LC_MESSAGES came out decides.
        RunChild({"/usr/bin/localedef", "-i", locale.source, "-f", locale.charmap,
                  dir.File(locale.name)},
                 {"PATH=/usr/bin:/bin"});
        if (!std::filesystem::exists(dir.File(std::string(locale.name) + "/LC_MESSAGES")))
            return false;
    }
    return true;
}

bool BuildJapaneseLocales(const TempDir& dir) {
    return BuildLocales(dir,
                        {{"ja_JP.UTF-8", "ja_JP", "UTF-8"}, {"ja_JP.eucJP", "ja_JP", "EUC-JP"}});
}

TEST_F(CommandLineTest, HelpIsInJapaneseUnderAJapaneseLocale) {
    TempDir locales;
    if (!BuildJapaneseLocales(locales))
        GTEST_SKIP() << "localedef cannot build ja_JP here (the locales package is missing)";
    const std::string path = "LOCPATH=" + locales.path();
    const std::string japanese = "使い方: dialtally [--log パス] コマンド\n";
    const std::string english = "Usage: dialtally [--log PATH] COMMAND\n";
    // `all` is the value of LC_ALL or null, `more` the further environment, and `first` the bytes
    // that the help must begin with.
    struct Case {
        const char* name;
        const char* all;
        std::vector<std::string> more;
        std::string first;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, so the rows that test the latter two leave
    // LC_ALL out. The language follows the messages category: Japanese in LANG with C.UTF-8 for
    // messages gives English. A locale that was not built cannot be set, and English is what
    // remains.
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
        // Only the UTF-8 output can be searched for this UTF-8 text; the EUC-JP row is checked by
        // its first six bytes alone.
        if (c.first == japanese) {
            EXPECT_NE(help.out.find("report 年 [--tsv|--json]"), std::string::npos) << help.out;
        }
    }
}

TEST_F(CommandLineTest, TextsInTheTerminalsEncoding) {
    // UTF-8 under a UTF-8 locale, and under the C and POSIX locales (cron's), whose ASCII holds
    // none of the texts; where another locale's set lacks the characters, they become "?" and the
    // digits stay.
    struct Case {
        const char* locale;
        Expected total, failure;
    };
    // The same bytes are expected in all four rows, on standard output for the total and on
    // standard error for the message.
    const Case kCases[] = {
        {"C.UTF-8", Success("合計接続時間は0002:45:14です。"), Failure("集計月が不正です。")},
        {"C", Success("合計接続時間は0002:45:14です。"), Failure("集計月が不正です。")},
        {"POSIX", Success("合計接続時間は0002:45:14です。"), Failure("集計月が不正です。")},
        {nullptr, Success("合計接続時間は0002:45:14です。"), Failure("集計月が不正です。")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.locale ? c.locale : "no locale set");
        ExpectResult(Run({"calc", "1998", "6"}, c.locale), c.total);
        ExpectResult(Run({"calc", "1998", "13"}, c.locale), c.failure);
    }
}

// JSON is UTF-8 by its standard: the same bytes under every locale, whatever the terminal's
// encoding, and its numbers with a decimal point where the locale writes a comma.
TEST_F(CommandLineTest, JsonIsTheSameUtf8UnderEveryLocale) {
    const std::vector<std::string> args = {"report", "1998", "--json", "--allowance", "10:00"};
    // The reference for the runs below. Its content is checked first, so that equal but wrong
    // outputs cannot pass.
    const ChildResult utf8 = Run(args);
    const QJsonObject report = ParsedJson(utf8);
    EXPECT_EQ(Row(report, 5).value("period"), "1998年06月01日～1998年06月30日");
    EXPECT_EQ(Row(report, 5).value("share"), 0.2754);
    for (const char* locale : {"C", "POSIX"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(Run(args, locale).out, utf8.out);
    }
    EXPECT_EQ(Run(args, nullptr).out, utf8.out) << "no locale set";

    TempDir locales;
    // Built only after the checks that need no extra locale, so these have already run where the
    // test is then skipped.
    if (!BuildLocales(locales,
                      {{"ja_JP.eucJP", "ja_JP", "EUC-JP"}, {"de_DE.UTF-8", "de_DE", "UTF-8"}}))
        GTEST_SKIP() << "localedef cannot build ja_JP.eucJP and de_DE.UTF-8 here (the locales "
                        "package is missing)";
    for (const char* locale : {"ja_JP.eucJP", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // German writes a decimal comma, which inside JSON would split 0.2754 into two tokens;
        // EUC-JP would change the bytes of the Japanese texts. Equal bytes rule out both.
        const ChildResult got = Run(args, locale, {"LOCPATH=" + locales.path()});
        EXPECT_EQ(got.out, utf8.out);
        EXPECT_EQ(ParsedJson(got), report);
    }
}

// The share in the table and the window with a point where the locale writes a comma: the
// program runs in the user's locale.
TEST_F(CommandLineTest, AShareHasADecimalPointInEveryLocale) {
    TempDir locales;
    if (!BuildLocales(locales, {{"de_DE.UTF-8", "de_DE", "UTF-8"}}))
        GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here (the locales package is missing)";
    const ChildResult got = Run({"report", "1998", "--allowance", "10:00"}, "de_DE.UTF-8",
                                {"LOCPATH=" + locales.path()});
    EXPECT_EQ(got.status, 0) << got.err;
    // June's share of the ten hours, 9914 of 36000 seconds. The table holds no other commas, so
    // the search below covers the shares of all rows and not only this one.
    EXPECT_NE(got.out.find("27.5%"), std::string::npos) << got.out;
    EXPECT_EQ(got.out.find(','), std::string::npos) << got.out;
}

} // namespace
