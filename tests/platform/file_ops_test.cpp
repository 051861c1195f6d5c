/*
 * Checks moving, deleting and comparing files on a real temporary directory, with system call
 * errors injected through a fault plan. A move must not replace an existing name, whether the
 * kernel's no-replace rename does it or, where that is refused, a link followed by an unlink. Many
 * tests therefore run the same cases once with renames working and again with them refused, and
 * then look at what is left on disk.
 */
#include "platform/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/syscalls.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

class FileOpsTest : public testing::Test {
protected:
    // Every rename fails with `error` from now on; 0 lets them run.
    void RefuseRenames(int error) {
        // Clearing first keeps the refusal of an earlier round from staying in force beside the
        // new one.
        m_faults.Clear(sys::Op::Rename);
        if (error != 0)
            m_faults.Fail({sys::Op::Rename, nullptr, 0, error});
    }

    std::string File(const char* name) const { return m_dir.File(name); }

    TempDir m_dir;
    FaultPlan m_faults;
};

TEST_F(FileOpsTest, MoveRenamesWhenTheTargetIsFree) {
    // renameat2 itself, and the link + unlink way taken where a file system refuses it.
    for (int refusal : {0, EINVAL, ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(refusal);
        RefuseRenames(refusal);
        WriteFileBytes(File("from"), "log");
        EXPECT_TRUE(MoveFileA(File("from"), File("to")));
        EXPECT_FALSE(FileExists(File("from")));
        EXPECT_EQ(ReadFileBytes(File("to")), "log");
        // Frees the target name, for the next round needs it unused.
        ASSERT_EQ(unlink(File("to").c_str()), 0);
    }
}

TEST_F(FileOpsTest, MoveNeverReplacesAnExistingTarget) {
    WriteFileBytes(File("to"), "old");
    // A dangling link still occupies its name although opening it finds no file. A test for
    // existence that follows links would take the name for free.
    ASSERT_EQ(symlink(File("nowhere").c_str(), File("dangling").c_str()), 0);
    for (int refusal : {0, EINVAL}) {
        for (const char* target : {"to", "dangling"}) {
            SCOPED_TRACE(testing::Message() << refusal << " " << target);
            RefuseRenames(refusal);
            WriteFileBytes(File("from"), "new");
            EXPECT_FALSE(MoveFileA(File("from"), File(target)));
            EXPECT_EQ(ReadFileBytes(File("from")), "new");
            EXPECT_EQ(ReadFileBytes(File("to")), "old");
            // Nothing may be written through the link to the file it points at.
            EXPECT_FALSE(FileExists(File("nowhere")));
        }
    }
}

TEST_F(FileOpsTest, MoveOntoItsOwnNameSucceedsAndChangesNothing) {
    ASSERT_EQ(mkdir(File("dir").c_str(), 0700), 0);
    WriteFileBytes(File("dir/a"), "log");
    // Through this link dir/a and via/a are the same entry in the same directory, though the texts
    // differ.
    ASSERT_EQ(symlink(File("dir").c_str(), File("via").c_str()), 0);
    struct Case {
        std::string from, to;
    };
    // The last row moves a directory onto itself. link() refuses directories, so with renames
    // refused this needs a check for the same name, not the fallback.
    const Case kCases[] = {
        {File("dir/a"), File("dir/a")},
        {File("dir/a"), File("dir/./a")},
        {File("dir/a"), File("via/a")},
        {File("dir"), File("dir")},
    };
    for (int refusal : {0, EINVAL}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << refusal << " " << c.from << " to " << c.to);
            RefuseRenames(refusal);
            EXPECT_TRUE(MoveFileA(c.from, c.to));
            EXPECT_EQ(ReadFileBytes(File("dir/a")), "log");
        }
    }
}

// Two entries for one file are two names, unlike the spellings in the test above. A plain rename()
// between hard links reports success and leaves both, so the target must count as taken here.
TEST_F(FileOpsTest, MoveOntoAnotherNameOfTheSameFileFails) {
    WriteFileBytes(File("a"), "log");
    ASSERT_EQ(link(File("a").c_str(), File("hard").c_str()), 0);
    ASSERT_EQ(symlink(File("a").c_str(), File("soft").c_str()), 0);
    for (int refusal : {0, EINVAL}) {
        for (const char* other : {"hard", "soft"}) {
            SCOPED_TRACE(testing::Message() << refusal << " " << other);
            RefuseRenames(refusal);
            EXPECT_FALSE(MoveFileA(File("a"), File(other)));
            EXPECT_FALSE(MoveFileA(File(other), File("a")));
            EXPECT_EQ(ReadFileBytes(File("a")), "log");
            EXPECT_EQ(ReadFileBytes(File(other)), "log");
        }
    }
}

TEST_F(FileOpsTest, MoveFailsWithoutASource) {
    EXPECT_FALSE(MoveFileA(File("missing"), File("to")));
    EXPECT_FALSE(FileExists(File("to")));
    EXPECT_FALSE(MoveFileA("", File("to")));
}

TEST_F(FileOpsTest, OtherRenameErrorsTakeNoFallback) {
    // EXDEV says that the rename itself cannot be done, not that the file system lacks the
    // no-replace kind, so link and unlink are not tried.
    RefuseRenames(EXDEV);
    WriteFileBytes(File("from"), "log");
    EXPECT_FALSE(MoveFileA(File("from"), File("to")));
    EXPECT_EQ(ReadFileBytes(File("from")), "log");
    EXPECT_FALSE(FileExists(File("to")));
}

TEST_F(FileOpsTest, FallbackLeavesOneNameWhenTheOldNameCannotGo) {
    RefuseRenames(EINVAL);
    // Refuses the unlink of the old name, which comes after the new name has been linked. The move
    // must then take the new name back, or the file would stay under both. The rule names one
    // path, so removing the new name still works.
    m_faults.Fail({sys::Op::Unlink, File("from").c_str(), 0, EACCES});
    WriteFileBytes(File("from"), "log");
    EXPECT_FALSE(MoveFileA(File("from"), File("to")));
    EXPECT_EQ(ReadFileBytes(File("from")), "log");
    EXPECT_FALSE(FileExists(File("to")));
}

TEST_F(FileOpsTest, MoveTakesShiftJisNames) {
    // Names on disk are UTF-8, so the file is made with those bytes while MoveFileA gets the
    // Shift_JIS ones.
    WriteFileBytes(File("\xE8\xA1\xA8.txt"), "log"); // 表.txt
    EXPECT_TRUE(
        MoveFileA(m_dir.path() + "/" + Sjis(u8"表.txt"), m_dir.path() + "/" + Sjis(u8"表.BAK")));
    EXPECT_EQ(ReadFileBytes(File("\xE8\xA1\xA8.BAK")), "log");
}

TEST_F(FileOpsTest, DeleteRemovesOnlyFiles) {
    WriteFileBytes(File("file"), "x");
    ASSERT_EQ(mkdir(File("dir").c_str(), 0700), 0);
    EXPECT_TRUE(DeleteFileA(File("file")));
    EXPECT_FALSE(FileExists(File("file")));
    // The name is already gone, and deleting a missing file is a failure, not a success with
    // nothing to do.
    EXPECT_FALSE(DeleteFileA(File("file")));
    EXPECT_FALSE(DeleteFileA(File("dir")));
    EXPECT_TRUE(FileExists(File("dir")));
    EXPECT_FALSE(DeleteFileA(""));
}

TEST_F(FileOpsTest, SameFileHoweverItIsSpelt) {
    ASSERT_EQ(mkdir(File("dir").c_str(), 0700), 0);
    WriteFileBytes(File("dir/x"), "same");
    WriteFileBytes(File("dir/y"), "same");
    ASSERT_EQ(link(File("dir/x").c_str(), File("hard").c_str()), 0);
    ASSERT_EQ(symlink(File("dir/x").c_str(), File("soft").c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    // Identity is that of the file, not of its text or path: dir/x and dir/y hold equal bytes but
    // differ, and a missing file is not even the same as itself, for there is nothing to compare.
    const Case kCases[] = {
        {File("dir/x"), File("dir/x"), true},        {File("dir/x"), File("dir/./x"), true},
        {File("dir/x"), File("dir/../dir/x"), true}, {File("dir/x"), File("dir//x"), true},
        {File("dir/x"), File("hard"), true},         {File("dir/x"), File("soft"), true},
        {File("dir/x"), File("dir/y"), false},       {File("dir/x"), File("dir/missing"), false},
        {File("missing"), File("missing"), false},   {"", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same);
        // The answer must not depend on the order of the arguments.
        EXPECT_EQ(IsSameFile(c.b, c.a), c.same);
    }
}

} // namespace
