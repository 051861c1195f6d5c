/*
 * Loads and saves a plan's texts as keys of one INI section, both by walking the same table. A
 * save first loads what is stored and passes on just the keys whose text differs.
 */
#include "settings/plan_settings.h"

#include <utility>
#include <vector>

#include "platform/private_profile.h"

namespace {

// One row per key: its name and its text, for load and save alike.
struct PlanKey {
    const char* name;
    // A pointer to member, so that one loop can reach a different field of PlanTexts for each row.
    std::string PlanTexts::*text;
};
constexpr PlanKey kKeys[] = {
    {"Allowance", &PlanTexts::allowance}, {"UnitSeconds", &PlanTexts::unitSeconds},
    {"UnitYen", &PlanTexts::unitYen},     {"BaseFee", &PlanTexts::baseFee},
    {"FreeBand", &PlanTexts::freeBand},
};

std::string IniFile(const std::string& appName) {
    return appName + ".INI";
}

} // namespace

std::string PlanSection(const std::string& appName) {
    return appName + ".Plan";
}

PlanTexts LoadPlan(const std::string& appName) {
    const PrivateProfileSnapshot profile(IniFile(appName));
    PlanTexts plan;
    for (const PlanKey& key : kKeys)
        plan.*key.text = profile.GetString(PlanSection(appName), key.name, "");
    return plan;
}

bool SavePlan(const std::string& appName, const PlanTexts& plan) {
    const PlanTexts stored = LoadPlan(appName);
    std::vector<std::pair<std::string, std::string>> keys;
    for (const PlanKey& key : kKeys) {
        if (plan.*key.text != stored.*key.text)
            keys.emplace_back(key.name, plan.*key.text);
    }
    // With nothing changed the save succeeds without a write; otherwise the changed keys go out in
    // a single call.
    return keys.empty() || WritePrivateProfileKeys(PlanSection(appName), keys, IniFile(appName));
}
