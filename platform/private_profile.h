#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Private profile (INI) files with the Win32 semantics. A file name without a directory lies in the
// Windows directory. Section and key names match without regard to the case of single-byte ASCII
// letters; a line ends at CR LF, LF or a CR of its own.

// The stored text of the key, or `defaultText` without its trailing spaces (a tab stays) when the
// key is missing; cut at 4095 bytes.
std::string GetPrivateProfileStringA(const std::string& section, const std::string& key,
                                     const std::string& defaultText, const std::string& file);

// The stored number of the key as ParseProfileInt reads it, or `defaultValue` when the key is
// missing or its value is empty.
int32_t GetPrivateProfileIntA(const std::string& section, const std::string& key,
                              int32_t defaultValue, const std::string& file);

// The file as read at one moment: every read of it, as GetPrivateProfileStringA and
// GetPrivateProfileIntA would read the file, sees that one version, whoever saves it meanwhile.
class PrivateProfileSnapshot {
public:
    explicit PrivateProfileSnapshot(const std::string& file);
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultText) const;
    int32_t GetInt(const std::string& section, const std::string& key, int32_t defaultValue) const;

private:
    struct Contents;
    std::optional<std::string> ValueOf(const std::string& section, const std::string& key) const;
    std::shared_ptr<const Contents> m_contents;
};

// Stores the text in place, keeping every other line; creates the file, section or key as needed.
// The file is replaced whole, never left half-written; only in a folder that takes no new file is
// it rewritten where it stands, as the platform does. A value holding CR or LF is refused.
bool WritePrivateProfileStringA(const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file);

// Stores several keys of one section in one replacement of the file, as WritePrivateProfileStringA
// would one after the other. Another process storing keys in the same file at the same time waits
// its turn: each sees all of the other's keys or none, and neither loses one.
bool WritePrivateProfileKeys(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& keys,
                             const std::string& file);
