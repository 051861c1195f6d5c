#include "settings/settings.h"

#include <string_view>

#include "platform/encoding.h"
#include "platform/private_profile.h"
#include "platform/windows_directory.h"

namespace {

// A "\" that is the second byte of a double-byte character does not end the directory.
bool EndsInSeparator(std::string_view directory) {
    bool last = false;
    for (size_t i = 0; i < directory.size(); ++i) {
        const auto c = static_cast<unsigned char>(directory[i]);
        last = c == '/' || c == '\\';
        if (IsSjisLeadByte(c) && i + 1 < directory.size()) {
            ++i;
            last = false;
        }
    }
    return last;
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
    PeriodRules& rules = settings.rules;
    rules.m_nStartMonth = GetPrivateProfileIntA(appName, "StartMonth", 1, file);
    rules.m_nStartDay = GetPrivateProfileIntA(appName, "StartDay", 0, file);
    rules.m_strStartDay = GetPrivateProfileStringA(appName, "StartDaySpecified", "", file);
    rules.m_nEndMonth = GetPrivateProfileIntA(appName, "EndMonth", 1, file);
    rules.m_nEndDay = GetPrivateProfileIntA(appName, "EndDay", 1, file);
    rules.m_strEndDay = GetPrivateProfileStringA(appName, "EndDaySpecified", "", file);
    return settings;
}

void SaveSettings(const std::string& appName, const Settings& settings) {
    const std::string file = IniFile(appName);
    const auto writeInt = [&](const char* key, int32_t value) {
        WritePrivateProfileStringA(appName, key, std::to_string(value), file);
    };
    if (settings.logFile != settings.savedLogFile)
        WritePrivateProfileStringA(appName, "LogFile", settings.logFile, file);
    const PeriodRules& rules = settings.rules;
    writeInt("StartMonth", rules.m_nStartMonth);
    writeInt("StartDay", rules.m_nStartDay);
    WritePrivateProfileStringA(appName, "StartDaySpecified", rules.m_strStartDay, file);
    writeInt("EndMonth", rules.m_nEndMonth);
    writeInt("EndDay", rules.m_nEndDay);
    WritePrivateProfileStringA(appName, "EndDaySpecified", rules.m_strEndDay, file);
}
