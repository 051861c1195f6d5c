/*
 * Checks reading and writing of INI files through the private profile calls, down to the exact
 * bytes on disk. The fixture keeps a file in a temporary directory and points XDG_CONFIG_HOME
 * there, so a bare name such as APP.INI is looked up below it too. The table tests store a file
 * whole, make a call and compare the text read or the bytes left. The tests of failure make a
 * system call fail through a FaultPlan, then check that the old bytes stand and that the directory
 * holds no other file.
 */
#include "platform/private_profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/syscalls.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// The order of the members counts: m_config and m_file are both made from m_dir, so it has to be
// declared before them.
class PrivateProfile : public testing::Test {
protected:
    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    std::string m_file = m_dir.File("test.ini");

    std::string Read(const char* section, const char* key, const char* defaultText = "<none>") {
        return GetPrivateProfileStringA(section, key, defaultText, m_file);
    }
    bool Write(const std::string& section, const std::string& key, const std::string& value) {
        return WritePrivateProfileStringA(section, key, value, m_file);
    }
    // A directory iterator promises no order, hence the sort. A temporary file left by a write
    // would show here as a further name.
    std::vector<std::string> DirectoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PrivateProfile, ReadsStoredText) {
    struct Case {
        const char* name;
        std::string contents;
        std::string section;
        std::string key;
        std::string want;
    };
    // The search ends at the first section that matches: with Key only in a second [app], the
    // default comes back. Names compare without regard to ASCII case, but by whole Shift_JIS
    // characters. ア is 83 41 and ヂ is 83 61, so folding byte by byte would take one for the other,
    // and ゾ is 83 5D, whose second byte would pass for the closing bracket. Blanks and trailing
    // controls go before the quotes do, so what stands inside a pair of quotes is kept.
    const Case kCases[] = {
        {"crlf", "[App]\r\nLogFile=C:\\log.txt\r\n", "App", "LogFile", "C:\\log.txt"},
        {"lf", "[App]\nLogFile=C:\\log.txt\n", "App", "LogFile", "C:\\log.txt"},
        {"no final line end", "[App]\r\nKey=v", "App", "Key", "v"},
        {"section case", "[DIALTLY]\r\nKey=v\r\n", "dialtly", "Key", "v"},
        {"key case", "[App]\r\nSTARTDAY=2\r\n", "App", "startDay", "2"},
        {"blanks trimmed", "[App]\r\n  Key \t=  a b \t\r\n", "App", "Key", "a b"},
        {"header blanks", "  [ App ]  \r\nKey=v\r\n", "App", "Key", "v"},
        {"quotes taken off", "[App]\r\nKey=\" a \"\r\n", "App", "Key", " a "},
        {"lone quote kept", "[App]\r\nKey=\"\r\n", "App", "Key", "\""},
        {"inner quotes kept", "[App]\r\nKey=a\"b\"\r\n", "App", "Key", "a\"b\""},
        {"empty value", "[App]\r\nKey=\r\n", "App", "Key", ""},
        {"equals in value", "[App]\r\nKey=a=b\r\n", "App", "Key", "a=b"},
        {"missing key", "[App]\r\nOther=v\r\n", "App", "Key", "<none>"},
        {"missing section", "[Other]\r\nKey=v\r\n", "App", "Key", "<none>"},
        {"key of next section", "[App]\r\nA=1\r\n[Other]\r\nKey=v\r\n", "App", "Key", "<none>"},
        {"key before any section", "Key=v\r\n[App]\r\n", "App", "Key", "<none>"},
        {"comment is no key", "[App]\r\n;Key=v\r\n", "App", "Key", "<none>"},
        {"line without equals", "[App]\r\nKey\r\n", "App", "Key", "<none>"},
        {"first duplicate key", "[App]\r\nKey=1\r\nkey=2\r\n", "App", "Key", "1"},
        {"first duplicate section", "[App]\r\nA=1\r\n[app]\r\nKey=2\r\n", "App", "Key", "<none>"},
        {"bom", "\xEF\xBB\xBF[App]\r\nKey=v\r\n", "App", "Key", "v"},
        {"shift_jis", Sjis(u8"[App]\r\nKey=表示\r\n"), "App", "Key", Sjis(u8"表示")},
        {"lone cr ends a line", "[s]\r\nk=v\rj=w\r\n", "s", "k", "v"},
        {"key after a lone cr", "[s]\r\nk=v\rj=w\r\n", "s", "j", "w"},
        {"cr file", "[App]\rA=1\rKey=v\r", "App", "Key", "v"},
        {"cr cr lf file", "[App]\r\r\nKey=v\r\r\nB=2\r\r\n", "App", "Key", "v"},
        {"single quotes taken off", "[s]\r\nn='7'\r\n", "s", "n", "7"},
        {"single quotes keep blanks", "[App]\r\nKey=' a '\r\n", "App", "Key", " a "},
        {"unmatched quotes kept", "[App]\r\nKey='a\"\r\n", "App", "Key", "'a\""},
        {"only one pair taken off", "[App]\r\nKey=\"'a'\"\r\n", "App", "Key", "'a'"},
        {"section with ] as second byte", Sjis(u8"[ゾ]\r\nKey=v\r\n"), Sjis(u8"ゾ"), "Key", "v"},
        {"kanji with ] as second byte", Sjis(u8"[江転]\r\nKey=v\r\n"), Sjis(u8"江転"), "Key", "v"},
        {"second bytes do not fold: section", Sjis(u8"[ア]\r\nKey=v\r\n"), Sjis(u8"ヂ"), "Key",
         "<none>"},
        {"second bytes do not fold: key", Sjis(u8"[App]\r\nア=1\r\nヂ=2\r\n"), "App", Sjis(u8"ヂ"),
         "2"},
        {"ascii folds beside double bytes", Sjis(u8"[ア App]\r\nKey=v\r\n"), Sjis(u8"ア aPP"),
         "Key", "v"},
        {"dos end of file", "[App]\r\nKey=v\x1A", "App", "Key", "v"},
        {"trailing controls", "[App]\r\nKey=v \x0B\x0C\x1A\r\n", "App", "Key", "v"},
        {"quoted then ^Z", "[App]\r\nKey=\" v\x0C\"\x1A\r\n", "App", "Key", " v\x0C"},
        {"inner controls kept",
         "[App]\r\nKey=a\x0B"
         "b\r\n",
         "App", "Key",
         "a\x0B"
         "b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_file, c.contents);
        EXPECT_EQ(Read(c.section.c_str(), c.key.c_str()), c.want);
    }
}

// A file that is not there is no special case for the caller: the text and the integer call both
// answer with the default given.
TEST_F(PrivateProfile, MissingFileGivesDefault) {
    EXPECT_EQ(Read("App", "Key", "dflt"), "dflt");
    EXPECT_EQ(GetPrivateProfileIntA("App", "Key", 7, m_file), 7);
}

// As the platform strips them: spaces only, so a tab at the end stays, and so do the spaces
// before it.
TEST_F(PrivateProfile, DefaultLosesItsTrailingSpacesButNotTabs) {
    struct Case {
        const char* defaultText;
        const char* want;
    };
    // The trim runs from the end and stops at the first byte that is no space: "d \t " loses its
    // last space, then meets the tab, and "d \t" is left. A trailing 1A stays here, whereas a
    // stored value loses it.
    const Case kCases[] = {
        {"d  ", "d"}, {"d \t ", "d \t"},  {"d\t", "d\t"}, {"d\t\t", "d\t\t"},
        {"\t", "\t"}, {" \t", " \t"},     {"  d", "  d"}, {"a b ", "a b"},
        {"   ", ""},  {"d\x1A", "d\x1A"}, {"\td", "\td"},
    };
    WriteFileBytes(m_file, "[s]\r\nk=v\r\n");
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.defaultText)));
        // The default is reached in two ways, by a key missing from a section that exists and by a
        // missing section. Both must trim it alike.
        EXPECT_EQ(Read("s", "x", c.defaultText), c.want);
        EXPECT_EQ(Read("missing", "k", c.defaultText), c.want);
    }
}

TEST_F(PrivateProfile, LongTextIsCutAt4095Bytes) {
    const std::string stored(5000, 'x');
    WriteFileBytes(m_file, "[App]\r\nKey=" + stored + "\r\n");
    // Of the 5000 bytes stored the last 905 are dropped, and the caller gets no sign of it but the
    // length.
    EXPECT_EQ(Read("App", "Key"), stored.substr(0, 4095));
}

TEST_F(PrivateProfile, ReadsIntegers) {
    struct Case {
        const char* line;
        int32_t want;
    };
    // An empty or blank value gives the default, but text without a number gives 0. Larger numbers
    // wrap to 32 bits: 4294967297 is 2^32 + 1 and reads as 1, 2147483648 becomes INT32_MIN, and
    // 99999999999 less 23 times 2^32 leaves 1215752191. The prefixes 0x, 0o and 0b count in lower
    // case only, so 0X1f stops at the X and gives 0, while 010 is plain decimal. A digit outside
    // the base ends the number: 0b121 gives 1.
    const Case kCases[] = {
        {"Key=2", 2},
        {"Key=0", 0},
        {"Key=-3", -3},
        {"Key= 12 ", 12},
        {"Key=12abc", 12},
        {"Key=abc", 0},
        {"Key=\"5\"", 5},
        {"Key=", 99},
        {"Key=   ", 99},
        {"Other=1", 99},
        {"Key=4294967297", 1},
        {"Key=2147483648", INT32_MIN},
        {"Key=4294967295", -1},
        {"Key=-4294967297", -1},
        {"Key=99999999999", 1215752191},
        {"Key=0x10", 16},
        {"Key=0X1f", 0},
        {"Key=0x1F", 31},
        {"Key=-0x10", -16},
        {"Key=0xFFFFFFFF", -1},
        {"Key=0x100000010", 16},
        {"Key=0x1g", 1},
        {"Key=0x", 0},
        {"Key=x10", 0},
        {"Key=0o17", 15},
        {"Key=0o19", 1},
        {"Key=0O17", 0},
        {"Key=-0o17", -15},
        {"Key=0b101", 5},
        {"Key=0b121", 1},
        {"Key=0B101", 0},
        {"Key=0b", 0},
        {"Key=\"0b11\"", 3},
        {"Key=010", 10},
        {"Key='7'", 7},
        {"Key=\"0x20\"", 32},
        {"Key=3\x1A", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        WriteFileBytes(m_file, std::string("[App]\r\n") + c.line + "\r\n");
        // The default 99 is expected just where the value is empty, blank or missing, so a parsed
        // result cannot be mistaken for it.
        EXPECT_EQ(GetPrivateProfileIntA("App", "Key", 99, m_file), c.want);
    }
}

TEST_F(PrivateProfile, WriteChangesOnlyWhatItMust) {
    struct Case {
        const char* name;
        std::string before;
        std::string section;
        std::string key;
        const char* value;
        std::string after;
    };
    // A replaced value takes the place of all that follows the equals sign up to the line end, so
    // "  KEY = old" becomes "  KEY =new" with its spelling and indent kept. A new key goes behind
    // the last key line of the first matching section, ahead of the blank lines that part it from
    // the next. Its line end follows the file's own: in "[App]\nA=1\r" the first line ends in LF,
    // and so does the new one. A value that reading would trim or unquote is stored in an
    // additional pair of double quotes.
    const Case kCases[] = {
        {"new file", "", "App", "Key", "v", "[App]\r\nKey=v\r\n"},
        {"replace in place", "; mine\r\n[App]\r\nA=1\r\nKey=old\r\nB=2\r\n\r\n[X]\r\nKey=x\r\n",
         "App", "Key", "new", "; mine\r\n[App]\r\nA=1\r\nKey=new\r\nB=2\r\n\r\n[X]\r\nKey=x\r\n"},
        {"stored spelling kept", "[APP]\r\n  KEY = old\r\n", "app", "key", "new",
         "[APP]\r\n  KEY =new\r\n"},
        {"lf file", "[App]\nKey=old\nB=2\n", "App", "Key", "new", "[App]\nKey=new\nB=2\n"},
        {"new key after last key", "[App]\r\nA=1\r\nnote\r\n;c=1\r\nB=2\r\n\r\n[X]\r\n", "App",
         "Key", "v", "[App]\r\nA=1\r\nnote\r\n;c=1\r\nB=2\r\nKey=v\r\n\r\n[X]\r\n"},
        {"new key in empty section", "[App]\r\n\r\n[X]\r\nK=1\r\n", "App", "Key", "v",
         "[App]\r\nKey=v\r\n\r\n[X]\r\nK=1\r\n"},
        {"new key lf", "[App]\nA=1\n", "App", "Key", "v", "[App]\nA=1\nKey=v\n"},
        {"new key after unterminated line", "[App]\r\nA=1", "App", "Key", "v",
         "[App]\r\nA=1\r\nKey=v\r\n"},
        {"header unterminated", "[App]", "App", "Key", "v", "[App]\r\nKey=v\r\n"},
        {"new section at end", "[X]\r\nK=1\r\n", "App", "Key", "v",
         "[X]\r\nK=1\r\n[App]\r\nKey=v\r\n"},
        {"new section lf", "[X]\nK=1\n", "App", "Key", "v", "[X]\nK=1\n[App]\nKey=v\n"},
        {"new section unterminated", "[X]\nK=1", "App", "Key", "v", "[X]\nK=1\n[App]\nKey=v\n"},
        {"first duplicate key", "[App]\r\nKey=1\r\nKey=2\r\n", "App", "Key", "v",
         "[App]\r\nKey=v\r\nKey=2\r\n"},
        {"first duplicate section", "[App]\r\nA=1\r\n[App]\r\nKey=2\r\n", "App", "Key", "v",
         "[App]\r\nA=1\r\nKey=v\r\n[App]\r\nKey=2\r\n"},
        {"bom kept", "\xEF\xBB\xBF[App]\r\nKey=1\r\n", "App", "Key", "v",
         "\xEF\xBB\xBF[App]\r\nKey=v\r\n"},
        {"bom only", "\xEF\xBB\xBF", "App", "Key", "v", "\xEF\xBB\xBF[App]\r\nKey=v\r\n"},
        {"empty value", "[App]\r\nKey=1\r\n", "App", "Key", "", "[App]\r\nKey=\r\n"},
        {"blanks quoted", "", "App", "Key", " 25", "[App]\r\nKey=\" 25\"\r\n"},
        {"quotes quoted", "", "App", "Key", "\"a\"", "[App]\r\nKey=\"\"a\"\"\r\n"},
        {"single quotes quoted", "", "App", "Key", "'a'", "[App]\r\nKey=\"'a'\"\r\n"},
        {"trailing control quoted", "", "App", "Key", "a\x1A", "[App]\r\nKey=\"a\x1A\"\r\n"},
        {"cr file", "[App]\rKey=old\rB=2\r", "App", "Key", "new", "[App]\rKey=new\rB=2\r"},
        {"new key in cr file", "[App]\rA=1\r[X]\rK=1\r", "App", "Key", "v",
         "[App]\rA=1\rKey=v\r[X]\rK=1\r"},
        {"new section in cr file", "[X]\rK=1\r", "App", "Key", "v", "[X]\rK=1\r[App]\rKey=v\r"},
        {"cr cr lf file", "[App]\r\r\nKey=old\r\r\n", "App", "Key", "new",
         "[App]\r\r\nKey=new\r\r\n"},
        {"new key after a last line ended by cr", "[App]\nA=1\r", "App", "Key", "v",
         "[App]\nA=1\rKey=v\n"},
        {"section with ] as second byte", "", Sjis(u8"ゾ"), "Key", "v",
         Sjis(u8"[ゾ]\r\nKey=v\r\n")},
        {"section with ] as second byte found", Sjis(u8"[ゾ]\r\nKey=old\r\n"), Sjis(u8"ゾ"), "Key",
         "new", Sjis(u8"[ゾ]\r\nKey=new\r\n")},
        {"second bytes do not fold", Sjis(u8"[App]\r\nア=1\r\n"), "App", Sjis(u8"ヂ"), "2",
         Sjis(u8"[App]\r\nア=1\r\nヂ=2\r\n")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cases with an empty `before` start without a file, so the one left by the previous case
        // has to go first.
        std::filesystem::remove(m_file);
        if (!c.before.empty())
            WriteFileBytes(m_file, c.before);
        EXPECT_TRUE(Write(c.section, c.key, c.value));
        EXPECT_EQ(ReadFileBytes(m_file), c.after);
    }
}

TEST_F(PrivateProfile, TextsRoundTripExactly) {
    // These are values that a plain Key=value line would change on reading, by trimming blanks or
    // controls or by taking off quotes, and some that look like syntax. The 4095 bytes of y are
    // the longest text that still reads back whole.
    const std::string kValues[] = {
        "",
        "25",
        " 25",
        "25 ",
        "\t",
        "  ",
        "\"",
        "\"quoted\"",
        "\" x \"",
        "a \"b\"",
        "=",
        ";x",
        "[x]",
        "a=b",
        Sjis(u8"C:\\表\\ログ.txt"),
        std::string(4095, 'y'),
        "'x'",
        "' x '",
        "'",
        "a\x1A",
        "\x0C",
        "\x1A"
        "a",
        Sjis(u8"ゾ"),
    };
    WriteFileBytes(m_file, "[App]\r\nOther=keep\r\n");
    for (const std::string& value : kValues) {
        SCOPED_TRACE(value);
        // Each value replaces the one before it in the same file, so quotes left over from an
        // earlier value would show in the next read.
        ASSERT_TRUE(Write("App", "Key", value));
        EXPECT_EQ(Read("App", "Key"), value);
        // The neighbouring key must outlast each replacement, whatever the length of the value.
        EXPECT_EQ(Read("App", "Other"), "keep");
    }
}

TEST_F(PrivateProfile, RefusesWhatCouldForgeOtherLines) {
    struct Case {
        const char* name;
        std::string section;
        std::string key;
        std::string value;
    };
    // A line break in a value would start a line of its own, so "a\nEvil=1" would read back as a
    // second key. A section ending in the lead byte 83 would pair with the closing bracket 5D and
    // leave the header open. In ゾ followed by "]x" the first 5D belongs to the character, but the
    // second is a real bracket. The key " " counts as empty because reading trims it.
    const Case kCases[] = {
        {"lf in value", "App", "Key", "a\nEvil=1"},
        {"cr in value", "App", "Key", "a\rEvil=1"},
        {"section in value", "App", "Key", "a\r\n[Evil]\r\nKey=1"},
        {"value ends in line break", "App", "Key", "a\n"},
        {"nul in value", "App", "Key", std::string("a\0b", 3)},
        {"line break in key", "App", "K\r\nEvil", "1"},
        {"equals in key", "App", "Evil=1\r\nKey", "1"},
        {"key like a header", "App", "[Evil]", "1"},
        {"key like a comment", "App", ";Key", "1"},
        {"empty key", "App", " ", "1"},
        {"line break in section", "App]\r\n[Evil", "Key", "1"},
        {"bracket in section", "App]x", "Key", "1"},
        {"bracket after a double byte", Sjis(u8"ゾ") + "]x", "Key", "1"},
        {"lead byte before the closing bracket", "App\x83", "Key", "1"},
        {"empty section", "", "Key", "1"},
    };
    const std::string before = "[App]\r\nKey=old\r\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_file, before);
        EXPECT_FALSE(Write(c.section, c.key, c.value));
        // A refusal must come before the file is touched: false alone is not enough, the old bytes
        // have to be there too.
        EXPECT_EQ(ReadFileBytes(m_file), before);
    }
}

TEST_F(PrivateProfile, BareNameLiesInCreatedWindowsDirectory) {
    const std::string directory = m_dir.File("dialtally");
    ASSERT_FALSE(FileExists(directory));
    // Reading before the directory exists gives the default and is no error. The write that
    // follows has to create the directory.
    EXPECT_EQ(GetPrivateProfileStringA("App", "Key", "d", "APP.INI"), "d");
    ASSERT_TRUE(WritePrivateProfileStringA("App", "Key", "v", "APP.INI"));
    EXPECT_EQ(ReadFileBytes(directory + "/APP.INI"), "[App]\r\nKey=v\r\n");
    EXPECT_EQ(GetPrivateProfileStringA("App", "Key", "d", "APP.INI"), "v");
    struct stat st;
    ASSERT_EQ(stat(directory.c_str(), &st), 0);
    // The directory is open to its owner alone, in line with the 0600 that a new file gets.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PrivateProfile, BareNameLiesInTheWindowsDirectoryWhateverItsName) {
    // Names that Shift_JIS cannot hold, exactly or at all.
    for (const std::string& name :
         {std::string(reinterpret_cast<const char*>(u8"josé")),
          std::string(reinterpret_cast<const char*>(u8"〜設定")), std::string("\xFF")}) {
        SCOPED_TRACE(name);
        // Replaces the fixture's value for this round. The named directory does not exist yet, so
        // the write has to make two levels, this one and dialtally below it. The name must reach
        // the file system byte for byte, since a trip through Shift_JIS would change or lose it.
        ScopedEnv config("XDG_CONFIG_HOME", (m_dir.path() + "/" + name).c_str());
        ASSERT_TRUE(WritePrivateProfileStringA("App", "Key", "v", "APP.INI"));
        EXPECT_EQ(ReadFileBytes(m_dir.path() + "/" + name + "/dialtally/APP.INI"),
                  "[App]\r\nKey=v\r\n");
        EXPECT_EQ(GetPrivateProfileStringA("App", "Key", "d", "APP.INI"), "v");
    }
}

TEST_F(PrivateProfile, BareNameFailsWhereNoWindowsDirectoryCanBeMade) {
    WriteFileBytes(m_dir.path() + "/file", "x");
    // The variable names a regular file, below which no directory can be made. The write then
    // reports failure, while the read falls back to its default.
    ScopedEnv config("XDG_CONFIG_HOME", (m_dir.path() + "/file").c_str());
    EXPECT_FALSE(WritePrivateProfileStringA("App", "Key", "v", "APP.INI"));
    EXPECT_EQ(GetPrivateProfileStringA("App", "Key", "d", "APP.INI"), "d");
}

TEST_F(PrivateProfile, NewFileIsPrivateAndReplacedFileKeepsItsMode) {
    ASSERT_TRUE(Write("App", "Key", "v"));
    struct stat st;
    ASSERT_EQ(stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A mode other than the 0600 of a new file, so that a replacement which forgot to take over
    // the old mode would be seen.
    ASSERT_EQ(chmod(m_file.c_str(), 0640), 0);
    ASSERT_TRUE(Write("App", "Key", "w"));
    ASSERT_EQ(stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PrivateProfile, ReadOnlyFileIsNotReplaced) {
    const std::string before = "[App]\r\nKey=old\r\n";
    WriteFileBytes(m_file, before);
    ASSERT_EQ(chmod(m_file.c_str(), 0444), 0);
    // The file and its directory are the user's own, and only the file is read-only: a refusal
    // is not the directory's.
    GiveToTheChild(m_file);
    GiveToTheChild(m_dir.path());
    const std::string directory = m_dir.path();
    std::string why;
    // Root may write to a file whatever its mode, so the attempt has to run without root's rights
    // for the read-only bit to count.
    const int status = RunWithoutRoot(
        [&] {
            // 90 stands apart from the results 0 and 1 of the write below. It says that the
            // directory itself was closed, in which case a refusal would prove nothing about the
            // file.
            if (access(directory.c_str(), W_OK | X_OK) != 0)
                return 90;
            // 0 is the hoped-for outcome, a refused write; 1 means that the write claimed success.
            return Write("App", "Key", "new") ? 1 : 0;
        },
        &why);
    // -1 means that the child could not be run as needed, with the reason in `why`. Neither this
    // nor 90 says anything about the write, so the test is skipped and not failed.
    if (status == -1 || status == 90)
        GTEST_SKIP() << (status == -1 ? why : "the test directory is closed to other users");
    EXPECT_EQ(status, 0) << "the write was reported as done";
    EXPECT_EQ(ReadFileBytes(m_file), before);
    // The refusal must not leave a half-made replacement beside the file either.
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(PrivateProfile, PathThatIsNoRegularFileIsLeftAlone) {
    // A directory stands at the path of the INI file. The write must neither remove nor replace
    // it, and the read treats it like a missing file.
    std::filesystem::create_directory(m_file);
    EXPECT_FALSE(Write("App", "Key", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(m_file));
    EXPECT_EQ(Read("App", "Key"), "<none>");
}

TEST_F(PrivateProfile, FailedWriteLeavesOldFileWhole) {
    struct Case {
        const char* name;
        sys::Op op;
        int error;
    };
    // Each row breaks another step of a write, from opening and reading the old file to putting
    // the new one in its place. The caller must see the same outcome for all: false, and the old
    // file whole.
    const Case kCases[] = {
        {"open", sys::Op::Open, EACCES},        {"read", sys::Op::Read, EIO},
        {"stat", sys::Op::Stat, EIO},           {"write", sys::Op::Write, ENOSPC},
        {"fsync", sys::Op::Fsync, EIO},         {"attributes", sys::Op::Xattr, EIO},
        {"exchange", sys::Op::Exchange, EXDEV},
    };
    const std::string before = "; keep\r\n[App]\r\nKey=old\r\nOther=1\r\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_file, before);
        {
            // The third field is the number of calls let through first, so 0 fails the first call
            // of this kind. The block ends the plan before the checks below and the next round's
            // setup.
            FaultPlan fault({c.op, nullptr, 0, c.error});
            EXPECT_FALSE(Write("App", "Key", std::string(100000, 'n')));
        }
        EXPECT_EQ(ReadFileBytes(m_file), before);
        // One name only: whatever the write had made for the new contents must be gone again, even
        // when the last step is the one that failed.
        EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
    }
}

TEST_F(PrivateProfile, FailedWriteCreatesNoFile) {
    {
        FaultPlan fault({sys::Op::Write, nullptr, 0, ENOSPC});
        EXPECT_FALSE(Write("App", "Key", "v"));
    }
    // There was no file before, so a failed write has to leave the directory empty, with neither
    // an empty test.ini nor a temporary file.
    EXPECT_TRUE(DirectoryEntries().empty());
}

TEST_F(PrivateProfile, UnchangedValueNeedsNoWrite) {
    const std::string before = "[App]\r\nKey=same\r\n";
    WriteFileBytes(m_file, before);
    {
        // The fault serves as a tripwire: a write that reached the disk would fail and return
        // false, so true shows that none was tried.
        FaultPlan fault({sys::Op::Write, nullptr, 0, ENOSPC});
        // The key differs from the stored one in case only, and that must not count as a change.
        EXPECT_TRUE(Write("App", "key", "same"));
    }
    EXPECT_EQ(ReadFileBytes(m_file), before);
}

} // namespace
