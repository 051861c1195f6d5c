/*
 * Checks how a program's name is taken from the path of its executable, and that the path of the
 * running one can be had. The name is what follows the last separator or drive colon, less the
 * part from its last dot on.
 */
#include "platform/module_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sjis.h"

namespace {

TEST(AppNameFromModulePath, FileNameWithoutDirectoryAndExtension) {
    struct Case {
        std::string path;
        std::string want;
    };
    // 表 ends in 5C, the value of a backslash, so the Shift_JIS rows fail if the path is searched
    // byte by byte.
    const Case kCases[] = {
        {"C:\\DIALTLY\\DIALTLY.EXE", "DIALTLY"},
        {"/usr/bin/dialtally", "dialtally"},
        // A dot in a directory is no extension of the file.
        {"/home/u/.local/bin/dialtally", "dialtally"},
        {"C:\\MY.APP\\DIALTLY.EXE", "DIALTLY"},
        {"C:\\MY.APP\\DIALTLY", "DIALTLY"},
        {"C:DIALTLY.EXE", "DIALTLY"},
        {"DIALTLY.EXE", "DIALTLY"},
        {"dialtally", "dialtally"},
        {"/opt/dial.tally.bin", "dial.tally"},
        {"", ""},
        {Sjis(u8"C:\\ツール\\表.EXE"), Sjis(u8"表")},
        {Sjis(u8"/home/表/dialtally"), "dialtally"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AppNameFromModulePath(c.path), c.want);
    }
}

TEST(GetModuleFileNameA, NamesThisExecutable) {
    const std::string path = GetModuleFileNameA();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // The wanted name is that of this test's own executable, so renaming the build target means
    // changing it here.
    EXPECT_EQ(AppNameFromModulePath(path), "module_file_name_test");
}

} // namespace
