#pragma once

#include <optional>
#include <string>

#include "period/outcome.h"

// A log directory prepared for a compaction, and the checks of what any run, however it ended,
// may leave there. Paths are native; the log is named Modemlog.txt.
class CompactionScene {
public:
    // `withBackup`: an older Modemlog.BAK lies beside the log.
    CompactionScene(const std::string& directory, bool withBackup);

    // Puts the log (and the older backup) back as they were before the first run.
    void Reset() const;

    const std::string& log() const { return m_log; }
    const std::string& original() const { return m_original; }
    const std::string& compacted() const { return m_compacted; }

    // What is wrong on disk, or the empty text. `temporaryMayRemain` where the run could not
    // delete its temporary file (a failed deletion, a killed process).
    std::string DiskProblems(bool temporaryMayRemain) const;

    // What is wrong with the message for the state on disk, or the empty text: success exactly
    // when the log is the compacted one, and the message that goes with each failure.
    // `unconfirmable`: the run could not tell whether its swap took place, and may say it failed.
    std::string OutcomeProblems(const Outcome& outcome, bool temporaryMayRemain,
                                bool unconfirmable = false) const;

    bool LogIsCompacted() const;
    bool TemporaryExists() const;
    bool TemporaryHoldsThePreviousBackup() const;
    bool LogExists() const;

private:
    std::string m_directory;
    std::string m_log;
    std::string m_backup;
    std::string m_temporary;
    std::string m_original;
    std::string m_compacted;
    std::optional<std::string> m_previousBackup;
};

// A log of some hundred kilobytes: marker lines in every wording among ordinary lines, a line
// longer than a piece with its marker in the middle, a NUL byte, a last line without line end.
std::string SampleLog();
