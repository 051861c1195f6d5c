#include "settings/settings.h"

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

} // namespace

std::string DefaultLogPath() {
    const std::string directory = GetWindowsDirectoryA();
    if (directory.empty())
        return "Modemlog.txt";
    return directory + (EndsInSeparator(directory) ? "" : "/") + "Modemlog.txt";
}

Settings LoadSettings(const std::string& appName) {
    const std::string file = IniFile(appName);
    const std::string defaultLogFile = DefaultLogPath();
    Settings settings;
    settings.savedLogFile = GetPrivateProfileStringA(appName, "LogFile", "", file);
    settings.logFile = settings.savedLogFile.empty() ? defaultLogFile : settings.savedLogFile;
    const PeriodRules defaults = DefaultPeriodRules();
    PeriodRules& rules = settings.rules;
    rules.m_nStartMonth =
        GetPrivateProfileIntA(appName, "StartMonth", defaults.m_nStartMonth, file);
    rules.m_nStartDay = GetPrivateProfileIntA(appName, "StartDay", defaults.m_nStartDay, file);
    rules.m_strStartDay =
        GetPrivateProfileStringA(appName, "StartDaySpecified", defaults.m_strStartDay, file);
    rules.m_nEndMonth = GetPrivateProfileIntA(appName, "EndMonth", defaults.m_nEndMonth, file);
    rules.m_nEndDay = GetPrivateProfileIntA(appName, "EndDay", defaults.m_nEndDay, file);
    rules.m_strEndDay =
        GetPrivateProfileStringA(appName, "EndDaySpecified", defaults.m_strEndDay, file);
    return settings;
}

void SaveSettings(const std::string& appName, const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (settings.logFile != settings.savedLogFile)
        keys.emplace_back("LogFile", settings.logFile);
    const PeriodRules& rules = settings.rules;
    keys.emplace_back("StartMonth", std::to_string(rules.m_nStartMonth));
    keys.emplace_back("StartDay", std::to_string(rules.m_nStartDay));
    keys.emplace_back("StartDaySpecified", rules.m_strStartDay);
    keys.emplace_back("EndMonth", std::to_string(rules.m_nEndMonth));
    keys.emplace_back("EndDay", std::to_string(rules.m_nEndDay));
    keys.emplace_back("EndDaySpecified", rules.m_strEndDay);
    // One replacement of the file, so that an instance saving at the same time cannot mix its
    // rules with ours.
    WritePrivateProfileKeys(appName, keys, IniFile(appName));
}
