/*
 * Puts the INI in a known starting state, then judges what a save left there byte by byte. A bit
 * mask over m_keys, bit i for key i, names each acceptable file: Expected turns a mask into text
 * and Matches compares it with the disk. DiskProblems accepts any mask, FullySaved just the full
 * one.
 */
#include "settings_scene.h"

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

SettingsScene::SettingsScene(const std::string& configHome, bool existing)
    : m_directory(configHome + "/dialtally"), m_ini(m_directory + "/DIALTLY.INI"),
      m_existing(existing) {
    m_changed.logFile = "/new/Modemlog.txt";
    m_changed.savedLogFile = existing ? "/old/Modemlog.txt" : "";
    // Must agree with the new values in m_keys below, which FullySaved compares with the saved
    // bytes.
    m_changed.rules = PeriodRules{0, 2, "21", 2, 2, "20"};
    m_keys = {
        {"LogFile", "/old/Modemlog.txt", "/new/Modemlog.txt"},
        {"StartMonth", "1", "0"},
        {"StartDay", "0", "2"},
        {"StartDaySpecified", "", "21"},
        {"EndMonth", "1", "2"},
        {"EndDay", "1", "2"},
        {"EndDaySpecified", "", "20"},
    };
    Reset();
}

void SettingsScene::Reset() const {
    // Removing the whole directory keeps one save's leftover temporary files from counting against
    // the next.
    fs::remove_all(m_directory);
    if (!m_existing)
        return;
    fs::create_directories(m_directory);
    WriteFileBytes(m_ini, Expected(0));
}

std::string SettingsScene::Expected(unsigned written) const {
    std::string text = "[DIALTLY]\r\n";
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // With written = 5 (bits 0 and 2), a first run gives the header, LogFile and StartDay; an
        // existing INI gives all seven lines, those two with new values.
        const bool isWritten = written & (1u << i);
        if (m_existing)
            text += m_keys[i].name + "=" + (isWritten ? m_keys[i].newValue : m_keys[i].oldValue) +
                    "\r\n";
        else if (isWritten)
            text += m_keys[i].name + "=" + m_keys[i].newValue + "\r\n";
    }
    return text;
}

std::optional<std::string> SettingsScene::Contents() const {
    if (!FileExists(m_ini))
        return std::nullopt;
    return ReadFileBytes(m_ini);
}

bool SettingsScene::Matches(const std::optional<std::string>& contents, unsigned written) const {
    // A first run with no key written has no file, so a file holding the header alone matches no
    // mask.
    if (!m_existing && written == 0)
        return !contents;
    return contents == Expected(written);
}

bool SettingsScene::FullySaved() const {
    return Matches(Contents(), (1u << m_keys.size()) - 1);
}

std::string SettingsScene::DiskProblems(bool temporaryMayRemain) const {
    const std::optional<std::string> contents = Contents();
    std::string problems;
    bool whole = false;
    // Seven keys give masks 0 to 127, so keys may have been replaced in any combination.
    for (unsigned written = 0; written < (1u << m_keys.size()) && !whole; ++written)
        whole = Matches(contents, written);
    if (!whole) {
        problems += contents ? "the file holds " + std::to_string(contents->size()) +
                                   " bytes that no sequence of whole writes gives; "
                             : "the file is gone; ";
    }
    if (fs::exists(m_directory)) {
        for (const fs::directory_entry& e : fs::directory_iterator(m_directory)) {
            const bool temporary = e.path().filename().string().starts_with(".DIALTLY.INI.tmp");
            if (e.path().string() != m_ini && !(temporary && temporaryMayRemain))
                problems += "a stray file " + e.path().filename().string() + "; ";
        }
    }
    return problems;
}
