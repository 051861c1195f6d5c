#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

// A settings directory prepared for a save at exit, and the check that the file on disk is always
// one a sequence of whole writes could have left: every key's line holds either its old value or
// its new one, nothing is cut short, and nothing else lies beside it.
class SettingsScene {
public:
    // `existing`: the INI holds all seven keys already; otherwise this is the first run.
    SettingsScene(const std::string& configHome, bool existing);

    void Reset() const;

    const Settings& changed() const { return m_changed; }
    const std::string& ini() const { return m_ini; }

    // What is wrong on disk, or the empty text. `temporaryMayRemain` where the save could not
    // delete a temporary file of its own (a failed deletion, a killed process).
    std::string DiskProblems(bool temporaryMayRemain) const;
    // True when the file holds every new value.
    bool FullySaved() const;

private:
    struct Key {
        std::string name;
        std::string oldValue;
        std::string newValue;
    };
    // The file after the writes of the keys whose bit is set in `written`.
    std::string Expected(unsigned written) const;
    std::optional<std::string> Contents() const;
    bool Matches(const std::optional<std::string>& contents, unsigned written) const;

    std::string m_directory;
    std::string m_ini;
    bool m_existing;
    std::vector<Key> m_keys;
    Settings m_changed;
};
