/*
 * Checks how the five plan texts are kept in the settings file beside the seven keys of the main
 * section. Each test works in a temporary configuration directory, loads and saves through the
 * public functions, and compares the whole file byte for byte. Saves go through Exit, which writes
 * the settings first and the plan second, so a new plan section comes after the seven keys.
 */
#include "settings/plan_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "settings/settings.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

const std::string kSevenKeys =
    "[DIALTLY]\r\nLogFile=/logs/a.txt\r\nStartMonth=1\r\nStartDay=0\r\n"
    "StartDaySpecified=\r\nEndMonth=1\r\nEndDay=1\r\nEndDaySpecified=\r\n";

class PlanSettings : public testing::Test {
protected:
    TempDir m_dir;
    // Stands after m_dir because members are built in the order written, and this one needs the
    // directory's path.
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path().c_str()};
    std::string m_windows = m_dir.File("dialtally");
    std::string m_ini = m_windows + "/DIALTLY.INI";

    void Store(const std::string& contents) {
        mkdir(m_windows.c_str(), 0700);
        WriteFileBytes(m_ini, contents);
    }
    // An exit with OK, as the main dialog saves.
    void Exit(const PlanTexts& plan) {
        ASSERT_TRUE(SaveSettings("DIALTLY", Settings{"/logs/a.txt", "", DefaultPeriodRules()}));
        ASSERT_TRUE(SavePlan("DIALTLY", plan));
    }
};

TEST_F(PlanSettings, NoPlanLeavesTheSevenKeysAlone) {
    EXPECT_EQ(LoadPlan("DIALTLY"), PlanTexts{});
    // An empty plan saved where none was stored adds no section, unlike the cleared plan of the
    // next test.
    Exit(PlanTexts{});
    EXPECT_EQ(ReadFileBytes(m_ini), kSevenKeys);
    Exit(LoadPlan("DIALTLY"));
    EXPECT_EQ(ReadFileBytes(m_ini), kSevenKeys);
}

TEST_F(PlanSettings, APlanHasASectionOfItsOwn) {
    const PlanTexts plan{"20:00", "180", "10", "1800", "23:00-08:00"};
    Exit(plan);
    EXPECT_EQ(ReadFileBytes(m_ini),
              kSevenKeys + "[DIALTLY.Plan]\r\nAllowance=20:00\r\nUnitSeconds=180\r\nUnitYen=10\r\n"
                           "BaseFee=1800\r\nFreeBand=23:00-08:00\r\n");
    EXPECT_EQ(LoadPlan("DIALTLY"), plan);
    EXPECT_EQ(LoadSettings("DIALTLY").rules, DefaultPeriodRules());

    // Cleared, the keys stay with empty values: what was set is not taken for never set.
    Exit(PlanTexts{});
    EXPECT_EQ(ReadFileBytes(m_ini),
              kSevenKeys + "[DIALTLY.Plan]\r\nAllowance=\r\nUnitSeconds=\r\nUnitYen=\r\n"
                           "BaseFee=\r\nFreeBand=\r\n");
    EXPECT_EQ(LoadPlan("DIALTLY"), PlanTexts{});
}

TEST_F(PlanSettings, StoredTextsKeepTheirBytes) {
    // Written by hand: other cases, quotes, a text the plan cannot read, a line of its own.
    const std::string section = Sjis(u8"[dialtly.plan]\r\nallowance = \"20:00\"\r\n"
                                     u8"UNITSECONDS=180\r\nUnitYen='10'\r\n"
                                     u8"FreeBand=２３:00-08:00\r\n; a note\r\nOther=x\r\n");
    Store(kSevenKeys + section);
    const PlanTexts loaded = LoadPlan("DIALTLY");
    // One pair of quotes comes off, the absent BaseFee loads as empty, and the full-width digit
    // stays as it was typed.
    EXPECT_EQ(loaded, (PlanTexts{"20:00", "180", "10", "", Sjis(u8"２３:00-08:00")}));
    Exit(loaded);
    EXPECT_EQ(ReadFileBytes(m_ini), kSevenKeys + section);

    PlanTexts changed = loaded;
    // Only the UnitYen line may change: '10' becomes a bare 12, while the unchanged Allowance line
    // keeps its quotes and spaces.
    changed.unitYen = "12";
    Exit(changed);
    EXPECT_EQ(ReadFileBytes(m_ini),
              kSevenKeys + Sjis(u8"[dialtly.plan]\r\nallowance = \"20:00\"\r\n"
                                u8"UNITSECONDS=180\r\nUnitYen=12\r\n"
                                u8"FreeBand=２３:00-08:00\r\n; a note\r\nOther=x\r\n"));
}

} // namespace
