/*
 * Checks the splitting of a path into drive, directory, file name and extension. The directory
 * keeps its closing separator and the extension its dot, so the four parts put together give the
 * path back unchanged. Slash and backslash both separate, and the text is read as Shift_JIS
 * characters rather than bytes.
 */
#include "platform/path_split.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sjis.h"

namespace {

TEST(SplitPath, Components) {
    struct Case {
        std::string path;
        PathParts want;
    };
    // Longer than the 255 bytes common file systems allow for a name, to show that no part is cut
    // to a fixed size.
    const std::string kLong(300, 'L');
    // The extension starts at the last dot of the file name, so a.b.txt gives a.b and .txt, and
    // .profile is an extension with no name. A dot in a directory, as in logs.d/modem, does not
    // count. A server path has no drive.
    const Case kCases[] = {
        {"C:\\LOGS\\MODEM", {"C:", "\\LOGS\\", "MODEM", ""}},
        {"C:\\LOGS\\a.b.txt", {"C:", "\\LOGS\\", "a.b", ".txt"}},
        {"C:\\WINDOWS\\Modemlog.txt", {"C:", "\\WINDOWS\\", "Modemlog", ".txt"}},
        {"Modemlog.txt", {"", "", "Modemlog", ".txt"}},
        {"MODEM", {"", "", "MODEM", ""}},
        {"C:Modemlog.txt", {"C:", "", "Modemlog", ".txt"}},
        {"C:", {"C:", "", "", ""}},
        {"", {"", "", "", ""}},
        {"/home/u/.config/dialtally/Modemlog.txt",
         {"", "/home/u/.config/dialtally/", "Modemlog", ".txt"}},
        {"logs.d/modem", {"", "logs.d/", "modem", ""}},
        {"C:\\LOGS/mixed\\x.y", {"C:", "\\LOGS/mixed\\", "x", ".y"}},
        {"dir\\", {"", "dir\\", "", ""}},
        {".profile", {"", "", "", ".profile"}},
        {"name.", {"", "", "name", "."}},
        {"\\\\server\\share\\log.txt", {"", "\\\\server\\share\\", "log", ".txt"}},
        {"D:\\" + kLong + "\\" + kLong + "." + kLong,
         {"D:", "\\" + kLong + "\\", kLong, "." + kLong}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        const PathParts got = SplitPath(c.path);
        EXPECT_EQ(got.drive, c.want.drive);
        EXPECT_EQ(got.dir, c.want.dir);
        EXPECT_EQ(got.fname, c.want.fname);
        EXPECT_EQ(got.ext, c.want.ext);
    }
}

TEST(SplitPath, ReadsThePathAsShiftJis) {
    struct Case {
        std::string path;
        PathParts want;
    };
    // 表\表 is 95 5C 5C 95 5C: the middle 5C is the separator, while the first and last belong to
    // their characters.
    const Case kCases[] = {
        // 表 is 95 5C: its second byte has the value of "\" but ends nothing.
        {Sjis(u8"C:\\表\\log.txt"), {"C:", Sjis(u8"\\表\\"), "log", ".txt"}},
        {Sjis(u8"C:\\ログ表\\Modemlog.txt"), {"C:", Sjis(u8"\\ログ表\\"), "Modemlog", ".txt"}},
        {Sjis(u8"C:\\LOGS\\表"), {"C:", "\\LOGS\\", Sjis(u8"表"), ""}},
        {Sjis(u8"表.txt"), {"", "", Sjis(u8"表"), ".txt"}},
        {Sjis(u8"表\\表"), {"", Sjis(u8"表\\"), Sjis(u8"表"), ""}},
        // Half-width katakana are single bytes, so a "\" after one is a separator.
        {Sjis(u8"ｾｯｼｮﾝ\\x.txt"), {"", Sjis(u8"ｾｯｼｮﾝ\\"), "x", ".txt"}},
        // A lead byte at the very end has no second byte and stays in the name.
        {"C:\\LOGS\\abc\x95", {"C:", "\\LOGS\\", "abc\x95", ""}},
        {"C:\\LOGS\\\x95", {"C:", "\\LOGS\\", "\x95", ""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        const PathParts got = SplitPath(c.path);
        EXPECT_EQ(got.drive, c.want.drive);
        EXPECT_EQ(got.dir, c.want.dir);
        EXPECT_EQ(got.fname, c.want.fname);
        EXPECT_EQ(got.ext, c.want.ext);
    }
}

} // namespace
