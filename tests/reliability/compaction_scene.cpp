/*
 * Lays out a directory with a generated log, has the reference implementation work out its
 * compacted form, and judges what a run left there by comparing whole files with those bytes. The
 * expected contents are fixed by the constructor; after that a test calls Reset, runs a compaction
 * and asks for problems, and each check reads the disk afresh. DiskProblems looks at the files
 * alone, while OutcomeProblems sets the reported message against them. Both return text that is
 * empty when nothing is wrong.
 */
#include "compaction_scene.h"

#include <filesystem>
#include <stdexcept>

#include "modemlog/compaction.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "tests/reference/reference.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives nullopt and an empty one an empty string, so the comparisons below tell the
// two apart.
std::optional<std::string> Contents(const std::string& path) {
    if (!FileExists(path))
        return std::nullopt;
    return ReadFileBytes(path);
}

std::string Describe(const std::optional<std::string>& bytes, const CompactionScene& scene,
                     const std::optional<std::string>& previousBackup) {
    if (!bytes)
        return "absent";
    if (*bytes == scene.original())
        return "the original log";
    if (*bytes == scene.compacted())
        return "the compacted log";
    if (previousBackup && *bytes == *previousBackup)
        return "the older backup";
    return "other bytes (" + std::to_string(bytes->size()) + ")";
}

} // namespace

std::string SampleLog() {
    const std::string markers[] = {
        Sjis(u8"接続が確立しました。"),
        Sjis(u8"接続を確立しました。"),
        Sjis(u8"ｾｯｼｮﾝの統計"),
        Sjis(u8"セッションの統計"),
    };
    const std::string plain = Sjis(u8"モデムを初期化しています。") + " AT&F E0 V1";
    std::string log;
    for (int i = 0; i < 3000; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "06-%02d-1998 %02d:%02d:%02d - ", 1 + i % 28, i % 24,
                      i % 60, (i * 7) % 60);
        log += stamp;
        log += i % 5 == 0 ? markers[i % 4] : plain;
        if (i == 1000)
            log += std::string(400, 'x') + markers[2] + std::string(300, 'y');
        // The counted constructor is needed: a "\0" literal would be taken as an empty C string
        // and add nothing.
        if (i == 1500)
            log += std::string(1, '\0') + markers[0];
        log += "\r\n";
    }
    log += "07-01-1998 00:00:01 - " + markers[3];
    return log;
}

CompactionScene::CompactionScene(const std::string& directory, bool withBackup)
    : m_directory(directory), m_log(directory + "/Modemlog.txt"),
      m_backup(MakeCompactionPaths(directory + "/Modemlog.txt").backup),
      m_temporary(MakeCompactionPaths(directory + "/Modemlog.txt").temporary),
      m_original(SampleLog()) {
    // Must be set before Reset, which writes the older backup only if this holds a value.
    if (withBackup)
        m_previousBackup = "an older backup\r\n";
    Reset();
    // The reference is given the log's path, so Reset has to write the file first. Were both forms
    // equal, the checks could not tell a compacted log from an untouched one.
    if (!ReferenceCompaction(m_log, &m_compacted) || m_compacted == m_original)
        throw std::runtime_error("the sample log does not compact");
}

// Empties the whole directory, subdirectories included, so that leftovers of one run cannot count
// against the next; nothing else should be kept there.
void CompactionScene::Reset() const {
    for (const fs::directory_entry& e : fs::directory_iterator(m_directory))
        fs::remove_all(e.path());
    WriteFileBytes(m_log, m_original);
    if (m_previousBackup)
        WriteFileBytes(m_backup, *m_previousBackup);
}

bool CompactionScene::LogIsCompacted() const {
    // Both halves are required: a new log whose original still sits at the temporary name does not
    // count as compacted.
    return Contents(m_log) == m_compacted && Contents(m_backup) == m_original;
}

bool CompactionScene::TemporaryExists() const {
    return FileExists(m_temporary);
}

bool CompactionScene::TemporaryHoldsThePreviousBackup() const {
    // Without the first test, a scene with no older backup and no temporary file would compare
    // nullopt with nullopt and yield true.
    return m_previousBackup && Contents(m_temporary) == m_previousBackup;
}

bool CompactionScene::LogExists() const {
    return FileExists(m_log);
}

std::string CompactionScene::DiskProblems(bool temporaryMayRemain) const {
    const std::optional<std::string> log = Contents(m_log);
    const std::optional<std::string> backup = Contents(m_backup);
    std::string problems;
    const auto problem = [&](const std::string& text) { problems += text + "; "; };
    // A swap that put the new log in place but could not move the old one on leaves it at the
    // temporary name.
    const bool leftAtTemporary = log == m_compacted && Contents(m_temporary) == m_original;
    // One stopped between its two exchanges leaves the new file at the backup's name, the older
    // backup at the temporary one.
    const bool newAtBackup = log == m_original && backup == m_compacted &&
                             (!m_previousBackup || Contents(m_temporary) == m_previousBackup);
    if (log != m_original && backup != m_original && !leftAtTemporary)
        problem("the original bytes are neither at the log, the backup nor the temporary path");
    // An absent log is no problem in itself, as long as the check above found the original bytes
    // elsewhere.
    if (log && *log != m_original && *log != m_compacted)
        problem("the log path holds " + Describe(log, *this, m_previousBackup));
    if (backup && *backup != m_original && backup != m_previousBackup && !newAtBackup)
        problem("the backup path holds " + Describe(backup, *this, m_previousBackup));
    // With an older backup, newAtBackup means that the temporary name holds that backup, so the
    // file is expected there; without one, a temporary file is still reported.
    if (!temporaryMayRemain && !leftAtTemporary && !(newAtBackup && m_previousBackup) &&
        TemporaryExists())
        problem("the temporary file was left behind");
    for (const fs::directory_entry& e : fs::directory_iterator(m_directory)) {
        const std::string path = e.path().string();
        // Paths are compared as text, so the directory must be passed without a trailing slash:
        // m_log would otherwise contain a double slash that the listed path lacks.
        if (path != m_log && path != m_backup && path != m_temporary)
            problem("a stray file " + e.path().filename().string());
    }
    return problems;
}

std::string CompactionScene::OutcomeProblems(const Outcome& outcome, bool temporaryMayRemain,
                                             bool unconfirmable) const {
    const Outcome done{Sjis(u8"ログファイルを圧縮しました。"), MB_ICONINFORMATION, Focus::Unchanged,
                       true};
    const Outcome notFound{Sjis(u8"ログファイルがみつかりません。"), MB_ICONSTOP, Focus::LogFile,
                           false};
    const Outcome noTemporary{Sjis(u8"テンポラリファイルが作成できません。"), MB_ICONSTOP,
                              Focus::Unchanged, false};
    const Outcome failed{Sjis(u8"圧縮処理に失敗しました。"), MB_ICONSTOP, Focus::Unchanged, false};
    const bool compacted = LogIsCompacted();
    if (outcome == done)
        return compacted ? "" : "success reported, but the log is not the compacted one";
    // Only the general failure message is excused here, and only for an unconfirmable run; "not
    // found" or "no temporary file" over a compacted log stays a problem.
    if (compacted && !(unconfirmable && outcome == failed))
        return "the log was compacted, but a failure was reported";
    if (compacted)
        return "";
    if (outcome == notFound || outcome == noTemporary) {
        // These end the command before anything on disk is touched.
        const bool untouched = Contents(m_log) == m_original &&
                               Contents(m_backup) == m_previousBackup &&
                               (temporaryMayRemain || !TemporaryExists());
        return untouched ? "" : "an early failure, but the disk was changed";
    }
    // The general failure may leave several states on disk, which DiskProblems judges, so only the
    // message is checked here.
    return outcome == failed ? "" : "a message that is none of the command's";
}
