#include "settings/settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/private_profile.h"
#include "platform/windows_directory.h"

namespace {

// A "\" that is the second byte of a double-byte character does not end the directory.
bool EndsInSeparator(std::string_view directory) {
    const size_t last = SjisFindLastOf(directory, "/\\");
    return last != std::string_view::npos && last + 1 == directory.size();
}

std::string IniFile(const std::string& appName) {
    return appName + ".INI";
}

// Each rule once, as the settings file names it, in the order its keys are stored; a rule is a
// number or a text. The defaults are DefaultPeriodRules().
struct RuleKey {
    const char* name;
    int32_t PeriodRules::*number;
    std::string PeriodRules::*text;
};

constexpr RuleKey kRuleKeys[] = {
    {"StartMonth", &PeriodRules::m_nStartMonth, nullptr},
    {"StartDay", &PeriodRules::m_nStartDay, nullptr},
    {"StartDaySpecified", nullptr, &PeriodRules::m_strStartDay},
    {"EndMonth", &PeriodRules::m_nEndMonth, nullptr},
    {"EndDay", &PeriodRules::m_nEndDay, nullptr},
    {"EndDaySpecified", nullptr, &PeriodRules::m_strEndDay},
};

} // namespace

std::string DefaultLogPath() {
    const std::string directory = GetWindowsDirectoryA();
    if (directory.empty())
        return "Modemlog.txt";
    return directory + (EndsInSeparator(directory) ? "" : "/") + "Modemlog.txt";
}

Settings LoadSettings(const std::string& appName) {
    const std::string defaultLogFile = DefaultLogPath();
    // One reading of the file for every key, so that a save by another instance meanwhile cannot
    // give us half of its rules.
    const PrivateProfileSnapshot profile(IniFile(appName));
    Settings settings;
    settings.savedLogFile = profile.GetString(appName, "LogFile", "");
    settings.logFile = settings.savedLogFile.empty() ? defaultLogFile : settings.savedLogFile;
    const PeriodRules defaults = DefaultPeriodRules();
    for (const RuleKey& key : kRuleKeys) {
        if (key.number)
            settings.rules.*key.number = profile.GetInt(appName, key.name, defaults.*key.number);
        else
            settings.rules.*key.text = profile.GetString(appName, key.name, defaults.*key.text);
    }
    return settings;
}

bool SaveSettings(const std::string& appName, const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (settings.logFile != settings.savedLogFile)
        keys.emplace_back("LogFile", settings.logFile);
    // A number stored the way its writer wrote it ("01", "0x1") and still reading as the rule
    // stays as it stands.
    const PrivateProfileSnapshot profile(IniFile(appName));
    for (const RuleKey& key : kRuleKeys) {
        if (!key.number) {
            keys.emplace_back(key.name, settings.rules.*key.text);
            continue;
        }
        const int32_t value = settings.rules.*key.number;
        if (profile.GetInt(appName, key.name, ~value) != value)
            keys.emplace_back(key.name, std::to_string(value));
    }
    // One replacement of the file, so that an instance saving at the same time cannot mix its
    // rules with ours.
    return WritePrivateProfileKeys(appName, keys, IniFile(appName));
}
