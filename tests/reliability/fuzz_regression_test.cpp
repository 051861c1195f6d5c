// Inputs the fuzzers found faults with, kept so that the faults stay mended.

#include <gtest/gtest.h>

#include <string>

#include "platform/private_profile.h"
#include "support/temp_dir.h"

namespace {

TEST(FuzzRegression, WriteKeepsTheLastCrOfAnUnendedLastLine) {
    struct Case {
        const char* name;
        std::string file;
        const char* otherKey; // the key of that line
        const char* section;  // where the write goes
    };
    const Case kCases[] = {
        {"a key added after it", "T\n[dialtly]\r\n=\r\r\r\r", "", "DIALTLY"},
        {"a key added after it, LF file", "[DIALTLY]\nOther=x\r", "Other", "DIALTLY"},
        {"a section added after it", "[DIALTLY]\nOther=x\r", "Other", "ELSEWHERE"},
    };
    TempDir dir;
    const std::string ini = dir.File("DIALTLY.INI");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(ini, c.file);
        const std::string before = GetPrivateProfileStringA("DIALTLY", c.otherKey, "?", ini);
        ASSERT_TRUE(WritePrivateProfileStringA(c.section, "R", "1", ini));
        EXPECT_EQ(GetPrivateProfileStringA("DIALTLY", c.otherKey, "?", ini), before);
        EXPECT_EQ(GetPrivateProfileStringA(c.section, "R", "?", ini), "1");
    }
}

} // namespace
