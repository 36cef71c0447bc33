// Progress over a pack list with a coming-soon pack in the middle: the packs after it keep their score,
// stars, unlocks and the last-box choice, and the level list keeps their rows.
#include <gtest/gtest.h>

#include "levels/LevelsList.h"
#include "save/PreferenceKeys.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using corvx::testing::PreferencesTest;

namespace {

class ComingSoonInTheMiddle : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        // Pack 0 (slot 0), a coming-soon pack 1 (slot 1), pack 2 (slot 1, so the entry pack of slot 1),
        // a second coming-soon pack 3 and pack 4 (slot 0).
        PackConfig::ReplacePacks(
            {{0, 2, 0, true}, {0, 0, 1, true}, {0, 2, 1, true}, {0, 0, 0, true}, {0, 3, 0, true}});
        LevelsList::Reset();
    }
    void TearDown() override { LevelsList::Reset(); }

    static void Store(int32_t slot, const char* prefix, int32_t pack, int32_t level, int32_t value) {
        Preferences::SetBoxIntForKey(slot, Preferences::GetPackLevelKey(prefix, pack, level), value);
    }
};

TEST_F(ComingSoonInTheMiddle, TotalsCountThePacksAfterIt) {
    Store(0, "SCORE_", 0, 0, 100);
    Store(1, "SCORE_", 2, 1, 20);
    Store(0, "SCORE_", 4, 2, 3);
    Store(0, "STARS_", 4, 0, 3);
    Store(1, "STARS_", 2, 0, 2);
    EXPECT_EQ(Preferences::GetTotalScore(), 123);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 3);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(1), 2);
}

TEST_F(ComingSoonInTheMiddle, TheFirstPackWithLevelsOfEachSlotIsUnlocked) {
    EXPECT_TRUE(Preferences::IsSlotEntryPack(0));
    EXPECT_FALSE(Preferences::IsSlotEntryPack(1));  // no levels to open
    EXPECT_TRUE(Preferences::IsSlotEntryPack(2));
    EXPECT_FALSE(Preferences::IsSlotEntryPack(4));
    Preferences::ResetToDefaults();
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 0), UNLOCKEDSTATE::UNLOCKED);
    Preferences::ClearAllBoxData();
    Preferences::EnsureSlotEntryPacksUnlocked();
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 0), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 0), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 4, 0), UNLOCKEDSTATE::LOCKED);
}

TEST_F(ComingSoonInTheMiddle, TheLastPackIsAValidLastBox) {
    Preferences::SetIntForKey(4, PreferenceKeys::LastBox, false);
    EXPECT_EQ(Preferences::GetLastBox(), 4);
    Preferences::SetIntForKey(5, PreferenceKeys::LastBox, false);
    EXPECT_EQ(Preferences::GetLastBox(), 0);
}

TEST_F(ComingSoonInTheMiddle, TheLevelListKeepsEveryPacksRow) {
    EXPECT_EQ(LevelsList::Get(2, 1), "3_2.xml");
    EXPECT_EQ(LevelsList::Get(4, 2), "5_3.xml");
    EXPECT_EQ(LevelsList::Get(1, 0), "");
    EXPECT_EQ(LevelsList::Get(4, 3), "");
}

}  // namespace
