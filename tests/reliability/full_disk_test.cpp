// A disk that really is full, rather than an injected error: a small tmpfs filled to the last
// page where one can be mounted, and the kernel's file-size limit, which fails writes with EFBIG.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "compaction_scene.h"
#include "modemlog/compaction.h"
#include "settings/settings.h"
#include "settings_scene.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

Outcome CompactionFailed() {
    return Outcome{Sjis(u8"圧縮処理に失敗しました。"), MB_ICONSTOP, Focus::Unchanged, false};
}

// Writes zeros into a new file until the file system refuses; the errno it refused with.
int FillUp(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return errno;
    const std::string zeros(4096, '\0');
    int error = 0;
    while (error == 0) {
        if (write(fd, zeros.data(), zeros.size()) < 0)
            error = errno;
    }
    close(fd);
    return error;
}

// A tmpfs of its own, in a mount namespace of this process only.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const std::string& mountPoint) : m_mountPoint(mountPoint) {
        fs::create_directories(mountPoint);
        m_mounted = unshare(CLONE_NEWNS) == 0 &&
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!m_mounted)
            m_why = std::strerror(errno);
    }
    ~SmallTmpfs() {
        if (m_mounted)
            umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& why() const { return m_why; }

private:
    std::string m_mountPoint;
    bool m_mounted = false;
    std::string m_why;
};

TEST(FullDisk, CompactionAndSettingsSaveOnAFullTmpfs) {
    TempDir dir;
    const std::string disk = dir.File("disk");
    SmallTmpfs tmpfs(disk);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.why();

    fs::create_directories(disk + "/log");
    const CompactionScene scene(disk + "/log", true);
    ScopedEnv configHome("XDG_CONFIG_HOME", disk.c_str());
    const SettingsScene settings(disk, true);
    ASSERT_EQ(FillUp(disk + "/filler"), ENOSPC);

    EXPECT_EQ(CompactLog(scene.log()), CompactionFailed());
    EXPECT_EQ(scene.DiskProblems(false), "");
    EXPECT_TRUE(FileExists(scene.log()) && ReadFileBytes(scene.log()) == scene.original());

    EXPECT_FALSE(SaveSettings("DIALTLY", settings.changed())) << "a failed save was reported";
    EXPECT_EQ(settings.DiskProblems(false), "");
    EXPECT_FALSE(settings.FullySaved());

    // With room again, both go through.
    fs::remove(disk + "/filler");
    EXPECT_TRUE(CompactLog(scene.log()).succeeded);
    EXPECT_TRUE(scene.LogIsCompacted());
    EXPECT_TRUE(SaveSettings("DIALTLY", settings.changed()));
    EXPECT_TRUE(settings.FullySaved());
}

// Runs `work` in a child whose files may not grow past `limit` bytes; its exit status.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN); // writes past the limit then fail with EFBIG
        const rlimit rl{limit, limit};
        _exit(setrlimit(RLIMIT_FSIZE, &rl) == 0 ? work() : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST(FullDisk, CompactionPastTheFileSizeLimit) {
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "an older backup to replace" : "first compaction");
        TempDir dir;
        const CompactionScene scene(dir.path(), withBackup);
        // The compacted log is larger than the limit, so its writing stops part way.
        const rlim_t limit = scene.compacted().size() / 2;
        const int status = WithFileSizeLimit(
            limit, [&] { return CompactLog(scene.log()) == CompactionFailed() ? 0 : 1; });
        EXPECT_EQ(status, 0) << "the message was not the failure's";
        EXPECT_EQ(scene.DiskProblems(false), "");
        EXPECT_EQ(ReadFileBytes(scene.log()), scene.original());
    }
}

TEST(FullDisk, SettingsSavePastTheFileSizeLimit) {
    TempDir dir;
    ScopedEnv configHome("XDG_CONFIG_HOME", dir.path().c_str());
    const SettingsScene scene(dir.path(), true);
    const int status =
        WithFileSizeLimit(20, [&] { return SaveSettings("DIALTLY", scene.changed()) ? 1 : 0; });
    EXPECT_EQ(status, 0) << "a save cut short by the limit was reported as made";
    EXPECT_EQ(scene.DiskProblems(false), "");
    EXPECT_FALSE(scene.FullySaved());
}

} // namespace
