// Level progress: unlock states, totals over packs and slots, the score hash and sanity check, the
// remembered positions, and what a reset of progress restores.
#include <gtest/gtest.h>

#include <limits>

#include "core/MathHelper.h"
#include "platform/IRichPresence.h"
#include "save/PreferenceKeys.h"
#include "save/PreferencesFixture.h"
#include "save/StarTotals.h"

using namespace corvx;
using corvx::testing::PreferencesTest;

namespace {
// Checks the rules for progress in the slot tables: how unlock states are stored and read, how
// stars and scores are summed, and what the defaults and a reset change. Tests write raw keys
// built from a prefix, a pack and a level, call the static functions of Preferences, and compare
// the results or the saved slot file. The tables, the save request and the pack list are static
// state, so several tests clear them between cases. CountingPresence counts menu calls, which lets
// the reset test see that the presence was updated.
class CountingPresence : public IRichPresence {
public:
    void Setup() override {}
    void MenuPresence() override { ++menuCalls; }
    void SetLevelPresence(int32_t, int32_t, int32_t, bool, const std::optional<std::string>&,
                          std::optional<int32_t>, std::optional<int32_t>) override {}
    int menuCalls = 0;
};
}  // namespace

// In the standard layout packs 0 and 1 keep their progress in slot 0 and pack 2 in slot 1. Pack 0
// has three levels and pack 3 has none. The expected sums below depend on this.
class PreferencesProgress : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        UseStandardPacks();
    }
};

// The flag decides between locked and unlocked, and the text can only refine an unlocked level.
// Exact names of the special states and plain numbers are taken, so "3" means
// JUSTUNLOCKEDWITHCHEAT and 7 passes through without a name. Text that cannot be used, or that
// says LOCKED or 0, falls back to UNLOCKED.
TEST_F(PreferencesProgress, UnlockStateIsReadFromTheStateTextOnlyForUnlockedLevels) {
    struct Case {
        bool unlocked;
        const char* text;  // nullptr: no state key
        UNLOCKEDSTATE expected;
    };
    const Case cases[] = {
        {true, nullptr, UNLOCKEDSTATE::UNLOCKED},
        {true, "JUSTUNLOCKED", UNLOCKEDSTATE::JUSTUNLOCKED},
        {true, "JUSTUNLOCKEDWITHCHEAT", UNLOCKEDSTATE::JUSTUNLOCKEDWITHCHEAT},
        {true, "3", UNLOCKEDSTATE::JUSTUNLOCKEDWITHCHEAT},
        {true, "7", static_cast<UNLOCKEDSTATE>(7)},
        {true, "UNLOCKED", UNLOCKEDSTATE::UNLOCKED},
        {true, "LOCKED", UNLOCKEDSTATE::UNLOCKED},
        {true, "0", UNLOCKEDSTATE::UNLOCKED},
        {true, "justunlocked", UNLOCKEDSTATE::UNLOCKED},
        {true, "", UNLOCKEDSTATE::UNLOCKED},
        {true, "2x", UNLOCKEDSTATE::UNLOCKED},
        {true, "99999999999", UNLOCKEDSTATE::UNLOCKED},
        {false, "JUSTUNLOCKED", UNLOCKEDSTATE::LOCKED},
    };
    for (const Case& c : cases) {
        // Without this, a state text from the previous case could still be present.
        Preferences::ClearAllBoxData();
        Preferences::SetBoxBoolForKey(0, "UNLOCKED_1_4", c.unlocked);
        if (c.text) Preferences::SetBoxStringForKey(0, "UNLOCKED_STATE_1_4", c.text);
        EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 1, 4), c.expected) << (c.text ? c.text : "(none)");
    }
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 1, 5), UNLOCKEDSTATE::LOCKED);
    // Slot 30 was never filled; asking for it gives LOCKED instead of failing.
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(30, 1, 4), UNLOCKEDSTATE::LOCKED);
}

TEST_F(PreferencesProgress, SettingAnUnlockStateStoresTheFlagAndOnlyTheSpecialStates) {
    // The state comes before the pack and level here, while the getter takes slot, pack and level.
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::JUSTUNLOCKED, 2, 3);
    EXPECT_TRUE(Preferences::GameSaveRequested);
    EXPECT_EQ(Preferences::GetBoxStringForKey(1, "UNLOCKED_STATE_2_3"), "JUSTUNLOCKED");
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 3), UNLOCKEDSTATE::JUSTUNLOCKED);

    Preferences::SetUnlockedForPackLevel(1, static_cast<UNLOCKEDSTATE>(9), 2, 3);
    // A state without a name is stored as its decimal number, a form the getter can read back.
    EXPECT_EQ(Preferences::GetBoxStringForKey(1, "UNLOCKED_STATE_2_3"), "9");

    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::UNLOCKED, 2, 3);
    Preferences::Update(false);
    // Plain UNLOCKED needs no text, so the old state key must be removed and not just ignored.
    EXPECT_EQ(Read("qvrsave_slot01.json"), "{\"UNLOCKED_2_3\":true}");

    // Sets a special state first so that LOCKED has a text to remove. If it stayed, it would show
    // up again when the level is next unlocked.
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::JUSTUNLOCKEDWITHCHEAT, 2, 3);
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::LOCKED, 2, 3);
    Preferences::Update(false);
    EXPECT_EQ(Read("qvrsave_slot01.json"), "{\"UNLOCKED_2_3\":false}");
}

TEST_F(PreferencesProgress, StarTotalsAreTakenOverTheSlotOfThePack) {
    // Pack 0 counts 3 and 2, which is 5, and leaves out the key beyond its last level. Pack 1 adds
    // 1, so slot 0 has 6. Slot 1 counts only the 3 of pack 2.
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
    Preferences::SetBoxIntForKey(0, "STARS_0_2", 2);
    Preferences::SetBoxIntForKey(0, "STARS_0_3", 3);  // beyond pack 0's three levels
    Preferences::SetBoxIntForKey(0, "STARS_1_1", 1);
    Preferences::SetBoxIntForKey(1, "STARS_2_0", 3);
    Preferences::SetBoxIntForKey(1, "STARS_0_0", 3);  // pack 0 does not keep its progress in slot 1
    EXPECT_EQ(Preferences::GetTotalStarsInPack(0, 0), 5);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 6);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(1), 3);
    EXPECT_EQ(Preferences::GetTotalStars(), 6);  // no root controller: slot 0
    // Pack 2 lives in slot 1, so the total now comes from that slot.
    Preferences::RootSelectedPack = [] { return 2; };
    EXPECT_EQ(Preferences::GetTotalStars(), 3);
    {
        // Summed once for a screen that asks per pack: the same answers, a slot without packs gives 0,
        // and the totals end with the snapshot.
        const StarTotalsSnapshot snapshot;
        // Two snapshots alive at once must still give the right sums, and both end before the next
        // star is written.
        const StarTotalsSnapshot inner;
        EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 6);
        EXPECT_EQ(Preferences::GetTotalStarsInBox(1), 3);
        EXPECT_EQ(Preferences::GetTotalStarsInBox(7), 0);
    }
    Preferences::SetBoxIntForKey(1, "STARS_2_1", 2);
    // 3 and 2 stars make 5; the 3 summed during the snapshots must not be returned again.
    EXPECT_EQ(Preferences::GetTotalStarsInBox(1), 5);
}

TEST_F(PreferencesProgress, APackIsPerfectWhenEveryLevelHasThreeStars) {
    for (int l = 0; l < 3; ++l)
        Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, l), 3);
    EXPECT_TRUE(Preferences::IsPackPerfect(0, 0));
    Preferences::SetBoxIntForKey(0, "STARS_0_1", 2);
    EXPECT_FALSE(Preferences::IsPackPerfect(0, 0));
    // A pack without levels has none that falls short, so it counts as perfect. Code that rewards
    // perfect packs has to allow for this.
    EXPECT_TRUE(Preferences::IsPackPerfect(0, 3));  // no levels
}

TEST_F(PreferencesProgress, TotalScoreReadsEachPackFromItsOwnSlotAndWrapsWithoutOverflow) {
    Preferences::SetBoxIntForKey(0, "SCORE_0_0", 100);
    Preferences::SetBoxIntForKey(0, "SCORE_1_1", 20);
    Preferences::SetBoxIntForKey(1, "SCORE_2_3", 3);
    Preferences::SetBoxIntForKey(0, "SCORE_2_3", 5000);  // wrong slot for pack 2
    // 100, 20 and 3 are counted. The 5000 is ignored because pack 2 is read from slot 1 only.
    EXPECT_EQ(Preferences::GetTotalScore(), 123);
    Preferences::SetScoreHash();
    // The hash is taken over the total written as decimal text.
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::ScoreHash), MathHelper::GetSHA256("123"));

    Preferences::SetBoxIntForKey(0, "SCORE_0_0", std::numeric_limits<int32_t>::max());
    Preferences::SetBoxIntForKey(0, "SCORE_0_1", 2);
    // The largest int32_t plus 2 wraps to the smallest plus 1. The expected value is built up from
    // the smallest, since overflowing a signed int in the test itself would be undefined.
    EXPECT_EQ(Preferences::GetTotalScore(), std::numeric_limits<int32_t>::min() + 1 + 20 + 3);
}

// With three packs that have levels, LastBox accepts 0 to 3, the upper end included, and 4 falls
// back to 0. LastGamePack falls back when negative, while 7 is returned as stored.
TEST_F(PreferencesProgress, RememberedPositionsFallBackToZeroOutsideTheirRange) {
    struct Case {
        const char* key;
        int32_t stored;
        int32_t expected;
    };
    // Three packs have levels.
    const Case cases[] = {{PreferenceKeys::LastBox, 3, 3},       {PreferenceKeys::LastBox, 4, 0},
                          {PreferenceKeys::LastBox, -1, 0},      {PreferenceKeys::LastBox, 2, 2},
                          {PreferenceKeys::LastGamePack, -3, 0}, {PreferenceKeys::LastGamePack, 7, 7}};
    for (const Case& c : cases) {
        Preferences::SetIntForKey(c.stored, c.key, false);
        // The string_view makes this compare the text of the keys and not their addresses.
        const int32_t got = std::string_view(c.key) == PreferenceKeys::LastBox
                                ? Preferences::GetLastBox()
                                : Preferences::GetLastGamePack();
        EXPECT_EQ(got, c.expected) << c.key << " " << c.stored;
    }
}

TEST_F(PreferencesProgress, TheFirstPackOfEverySlotIsKeptUnlocked) {
    EXPECT_TRUE(Preferences::IsSlotEntryPack(0));
    EXPECT_FALSE(Preferences::IsSlotEntryPack(1));
    EXPECT_TRUE(Preferences::IsSlotEntryPack(2));
    // A false flag and a leftover state text both have to be repaired. With only the flag set to
    // true, the level would read as JUSTUNLOCKED.
    Preferences::SetBoxBoolForKey(1, "UNLOCKED_2_0", false);
    Preferences::SetBoxStringForKey(1, "UNLOCKED_STATE_2_0", "JUSTUNLOCKED");
    Preferences::EnsureSlotEntryPacksUnlocked();
    EXPECT_TRUE(Preferences::GameSaveRequested);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 0), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 0), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 1, 0), UNLOCKEDSTATE::LOCKED);

    // Cleared by hand so that a request made by the second call can be seen.
    Preferences::GameSaveRequested = false;
    Preferences::EnsureSlotEntryPacksUnlocked();
    EXPECT_FALSE(Preferences::GameSaveRequested);  // nothing changed
}

TEST_F(PreferencesProgress, AResetClearsProgressAndStatisticsButKeepsSwitchesAndWindow) {
    auto presence = std::make_shared<CountingPresence>();
    // The test keeps its own pointer so that it can read the count after the reset.
    PlatformServices::RichPresence = presence;
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
    Preferences::SetBoxIntForKey(1, "STARS_2_1", 3);
    for (const char* key : {PreferenceKeys::RopesCut, PreferenceKeys::SelectedCandy, PreferenceKeys::LastBox,
                            PreferenceKeys::WindowWidth})
        Preferences::SetIntForKey(5, key, false);
    Preferences::SetBooleanForKey(false, PreferenceKeys::SoundOn, false);
    Preferences::SetStringForKey("de", PreferenceKeys::Locale, false);

    Preferences::ResetToDefaults();
    EXPECT_EQ(presence->menuCalls, 1);
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 0);
    EXPECT_EQ(Preferences::GetBoxIntForKey(1, "STARS_2_1"), 0);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 0), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(1, 2, 0), UNLOCKEDSTATE::UNLOCKED);
    // Only the first pack of each slot is opened again; pack 1 stays locked.
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 1, 0), UNLOCKEDSTATE::LOCKED);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::RopesCut), 0);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::SelectedCandy), 0);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::LastBox), 0);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::WindowWidth), 5);
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::SoundOn));
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::Locale), "de");
    // The hash has to follow the cleared scores, and their total is now 0.
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::ScoreHash), MathHelper::GetSHA256("0"));
}

// A level score of 6000 is already too high and 5999 still passes. The check applies to data of
// version 0; version 1 skips it, so the same 6000 does no harm there.
TEST_F(PreferencesProgress, OldDataWithImpossibleScoresIsReset) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int32_t>> scores;  // all in slot 0, pack 0 or 1
        int32_t version;
        bool reset;
    };
    const Case cases[] = {
        {"one level at 6000", {{"SCORE_0_0", 6000}}, 0, true},
        {"one level at 5999", {{"SCORE_0_0", 5999}}, 0, false},
        {"pack total 150000", {{"SCORE_0_0", 5999}, {"SCORE_0_1", 5999}, {"SCORE_0_2", 138002}}, 0, true},
        {"newer data is not checked", {{"SCORE_0_0", 6000}}, 1, false},
    };
    for (const Case& c : cases) {
        Preferences::Reset();
        // With this key set, InitializeGameDefaults treats the data as existing and returns false,
        // which is the path that checks old scores.
        Preferences::SetBooleanForKey(true, PreferenceKeys::Exist, false);
        Preferences::SetIntForKey(c.version, PreferenceKeys::Version, false);
        Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
        for (const auto& [key, score] : c.scores) Preferences::SetBoxIntForKey(0, key, score);
        EXPECT_FALSE(Preferences::InitializeGameDefaults()) << c.name;
        EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), c.reset ? 0 : 3) << c.name;
        // The version ends at 2 with or without a reset, so the check is not repeated on the next
        // start.
        EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::Version), 2) << c.name;
    }
}

TEST_F(PreferencesProgress, PackScoresJustBelowTheLimitPass) {
    // Levels 0 to 25 are filled below, so pack 0 needs 26 of them to count every score.
    PackConfig::ReplacePacks({{0, 26, 0, true}, {0, 26, 0, true}});
    Preferences::SetBooleanForKey(true, PreferenceKeys::Exist, false);
    for (int l = 0; l < 25; ++l)
        Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("SCORE_", 0, l), 5999);
    // 25 times 5999 is 149975, and 24 more makes 149999, one below the limit of 150000. No version
    // is set, so the data counts as old and is checked.
    Preferences::SetBoxIntForKey(0, "SCORE_0_25", 24);  // pack 0 adds up to 149999
    Preferences::SetBoxIntForKey(0, "SCORE_1_0", 5999);
    Preferences::InitializeGameDefaults();
    // Both packs together exceed 150000 and nothing is reset, because the limit applies to each
    // pack on its own.
    EXPECT_EQ(Preferences::GetTotalScore(), 149999 + 5999);
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::ScoreHash), MathHelper::GetSHA256("155998"));
}

TEST_F(PreferencesProgress, MissingSwitchesAreAddedAsOnWithoutTouchingPresentOnes) {
    Preferences::SetBooleanForKey(true, PreferenceKeys::Exist, false);
    Preferences::SetBooleanForKey(false, PreferenceKeys::RichPresenceEnabled, false);
    // Being present is what counts, not the kind or the value: a stored 0 must not be replaced by
    // true.
    Preferences::SetIntForKey(0, PreferenceKeys::UpdateCheck, false);  // present, though of another kind
    Preferences::SetIntForKey(2, PreferenceKeys::Version, false);
    EXPECT_FALSE(Preferences::InitializeGameDefaults());
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn));
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::RichPresenceEnabled));
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::UpdateCheck), 0);
}
