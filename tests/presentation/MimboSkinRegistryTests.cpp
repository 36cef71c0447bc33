// The skin manifest: which entries become skins and with what, how a broken manifest keeps the skins
// read before the fault, the player's stored choice, the index checks, the factory's choice of backend
// and the preview layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/ContentPaths.h"
#include "presentation/MimboSkinRegistry.h"
#include "presentation/MimboSlotPreviewLayout.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "save/Preferences.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

namespace corvx {
namespace {

// Warnings() compares each ManifestUnavailable entry with this exact text, so rewording the
// message in the registry fails every test that provokes it.
const char* const Warning = "Could not read the Mimbo skin manifest; only the classic skin is available.";

// Builds one manifest entry as JSON text. The extra part is pasted in unescaped right after the
// file name, so it has to start with its own comma: Skin("A", R"(, "name": "x")") gives an object
// with three keys.
std::string Skin(const std::string& id, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "animationXml": "skin.xml")" + extra + "}";
}

// The registry reads the manifest once and keeps the result, so a test writes its manifest before
// the first registry call, and a test that needs a second manifest calls
// MimboSkinRegistry::Reset() first. The log is declared after the content folder, so capturing
// starts once the folder exists and ends before it goes.
class SkinManifest : public ::testing::Test {
protected:
    // The stored skin choice would otherwise carry over from one test to the next.
    void SetUp() override { Preferences::Reset(); }
    void WriteManifest(const std::string& text) { content.Write("images/animations/mimbo_skins.json", text); }
    // Counts the manifest warnings in the log and checks category and text of each one on the way.
    // Entries with other event names are passed over.
    int Warnings() {
        int count = 0;
        for (const auto& entry : log->Entries())
            if (entry.eventName == "ManifestUnavailable") {
                EXPECT_EQ(entry.category, "Content.Packs");
                EXPECT_EQ(entry.message, Warning);
                ++count;
            }
        return count;
    }

    testing::TempContentFolder content;
    testing::ScopedLogCapture log;
};

TEST_F(SkinManifest, NoManifestMeansOnlyTheClassicSkinAndOneWarning) {
    Preferences::SetIntForKey(2, "PREFS_SELECTED_MIMBO", false);
    EXPECT_TRUE(MimboSkinRegistry::Skins().empty());
    // Index 0 stands for the classic skin. The stored 2 points past an empty skin list, so it
    // reads as 0.
    EXPECT_EQ(MimboSkinRegistry::GetSelectedSkinIndex(), 0);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_SELECTED_MIMBO"), 2);  // the stored value stays
    EXPECT_EQ(TargetAnimationBackendFactory::SkinIndexForTarget(0), 0);
    EXPECT_EQ(Warnings(), 1);  // read once per process
}

TEST_F(SkinManifest, RootsThatAreNotArraysAndMalformedText) {
    struct Case {
        const char* text;
        int warnings;
    };
    // An object at the root is valid JSON, so it gives no skins and no warning. The other three
    // texts cannot be parsed, and each must log exactly one warning.
    const Case cases[] = {
        {R"({"id": "MIMBO_A", "animationXml": "a.xml"})", 0},
        {"[{\"id\": \"MIMBO_A\", \"animationXml\": \"a.xml\"},]", 1},  // trailing comma
        {"// comment\n[]", 1},
        {"[", 1},
    };
    for (const Case& c : cases) {
        // Both resets are needed in each round: the log still holds the last case's warning, and
        // the registry would answer from the manifest it has already read.
        log->Clear();
        MimboSkinRegistry::Reset();
        WriteManifest(c.text);
        EXPECT_TRUE(MimboSkinRegistry::Skins().empty()) << c.text;
        EXPECT_EQ(Warnings(), c.warnings) << c.text;
    }
}

TEST_F(SkinManifest, NestingBeyondSixtyFourLevelsIsMalformed) {
    // The root array and the skin object take two of the levels, so nested(64) adds 62 arrays and
    // nested(65) adds 63. A depth below 2 would turn into a huge string length and throw.
    const auto nested = [](int depth) {
        // The array root and one skin object, then arrays down to `depth` levels in an ignored key.
        return "[{\"id\": \"MIMBO_A\", \"animationXml\": \"a.xml\", \"deep\": " +
               std::string(depth - 2, '[') + std::string(depth - 2, ']') + "}]";
    };
    WriteManifest(nested(64));
    EXPECT_EQ(MimboSkinRegistry::Skins().size(), 1u);
    EXPECT_EQ(Warnings(), 0);
    MimboSkinRegistry::Reset();
    WriteManifest(nested(65));
    // The key that goes too deep costs the skin as well, although its id and file stand before
    // that key.
    EXPECT_TRUE(MimboSkinRegistry::Skins().empty());
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(SkinManifest, EntriesWithoutAnIdOrAFileAreSkippedAndTheRestNumberedInOrder) {
    // Of seven entries only the first and the last have both a text id and a file name that are
    // not blank. The others are left out without a warning and take no number, so the seventh
    // entry becomes skin 2.
    WriteManifest("[" + Skin("MIMBO_ONE") +
                  R"(, 7, {"id": "MIMBO_NOFILE"}, {"id": "   ", "animationXml": "x.xml"},
                  {"id": "MIMBO_BLANKFILE", "animationXml": " "}, {"id": 5, "animationXml": "x.xml"}, )" +
                  Skin("  MIMBO_PIRATE  ") + "]");
    const auto& skins = MimboSkinRegistry::Skins();
    ASSERT_EQ(skins.size(), 2u);
    // Definitions are numbered from 1 because 0 is the classic skin, while Skins() counts from 0:
    // definition 1 is skins[0].
    EXPECT_EQ(MimboSkinRegistry::GetXmlSkinDefinition(1).Id, "MIMBO_ONE");
    // The spaces around the id in the manifest are trimmed off.
    EXPECT_EQ(MimboSkinRegistry::GetXmlSkinDefinition(2).Id, "MIMBO_PIRATE");
    EXPECT_EQ(Warnings(), 0);
    // The file name in the manifest is taken relative to images/animations under the content root,
    // and the stored path is absolute.
    const std::filesystem::path expected =
        std::filesystem::path(ContentPaths::GetContentRootAbsolute()) / "images" / "animations" / "skin.xml";
    EXPECT_EQ(skins[0].AnimationXmlPath, expected.string());
}

TEST_F(SkinManifest, TimelinesFollowupsAndIdListsKeepOnlyWholeNumbersAndKnownNames) {
    // Each bad value sits beside a good one, to show that only the bad pair or list item is
    // dropped and the skin stays. 1e1 equals ten but is not written as a whole number, and
    // 4294967296 does not fit into 32 bits.
    WriteManifest("[" + Skin("MIMBO_A", R"(, "name": " Pirate ",
        "timelines": {"IdleLoop": 3, "idleloop": 4, "Sleeping": 9.5, "7": 12, "16": 1, "Sad": 1e1,
                      "Excited": 2, "Excited": 5, "Greeting": 4294967296},
        "followups": {" 4 ": 0, "+5": 6, "x": 1, "7": 2.5},
        "idleVariants": [1, 2.5, 3, 99999999999], "slowTimelines": [8],
        "idleToSleepTrimFrames": 12, "startWithGreeting": true)") +
                  "]");
    const MimboSkinDefinition& skin = MimboSkinRegistry::GetXmlSkinDefinition(1);
    EXPECT_EQ(skin.Name, "Pirate");
    // State names are matched by exact case. If "idleloop" counted too, its later 4 would have
    // replaced the 3.
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::IdleLoop), 3);
    // -1 is the answer for a state without a timeline, here because 9.5 was dropped.
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Sleeping), -1);
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Chewing), 12);  // by its number
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Sad), -1);
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Excited), 5);  // the later pair wins
    EXPECT_EQ(skin.GetTimelineId(TargetAnimationState::Greeting), -1);
    // IdleLoop, Chewing and Excited are left. The key "16" matches no state, so its pair is
    // dropped.
    EXPECT_EQ(skin.Timelines.size(), 3u);
    // Keys may have spaces around them or a plus sign, so " 4 " and "+5" become 4 and 5. The key
    // "x" and the value 2.5 each drop their pair.
    EXPECT_EQ(skin.Followups, (std::map<int32_t, int32_t>{{4, 0}, {5, 6}}));
    EXPECT_EQ(skin.IdleVariants, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(skin.SlowTimelines, (std::vector<int32_t>{8}));
    EXPECT_EQ(skin.IdleToSleepTrimFrames, 12);
    EXPECT_TRUE(skin.StartWithGreeting);
}

TEST_F(SkinManifest, TrimFramesGreetingFlagAndNameFallBackToTheirDefaults) {
    // A negative or fractional trim count becomes 0, and only a real JSON true sets the greeting
    // flag, not the text "true" or the number 1. None of these values costs the skin its place.
    WriteManifest(
        "[" + Skin("MIMBO_A", R"(, "idleToSleepTrimFrames": -5, "startWithGreeting": "true")") + "," +
        Skin("MIMBO_B", R"(, "idleToSleepTrimFrames": 2.5, "startWithGreeting": 1, "name": 3)") + "]");
    for (const int index : {1, 2}) {
        const MimboSkinDefinition& skin = MimboSkinRegistry::GetXmlSkinDefinition(index);
        EXPECT_EQ(skin.IdleToSleepTrimFrames, 0) << index;
        EXPECT_FALSE(skin.StartWithGreeting) << index;
        EXPECT_EQ(skin.Name, "") << index;
    }
}

// A number of the wrong kind, such as 2.5, is merely dropped, but a string, null or boolean in a
// number's place ends the reading. MIMBO_C is lost with its fault and MIMBO_D is not reached, so
// two of four skins remain.
TEST_F(SkinManifest, ANonNumberWhereANumberIsReadStopsTheReadingButKeepsEarlierSkins) {
    const char* const faults[] = {R"("timelines": {"IdleLoop": "3"})", R"("followups": {"1": null})",
                                  R"("idleVariants": [1, "2"])", R"("slowTimelines": [true])",
                                  R"("idleToSleepTrimFrames": "4")"};
    for (const char* fault : faults) {
        log->Clear();
        MimboSkinRegistry::Reset();
        WriteManifest("[" + Skin("MIMBO_A") + "," + Skin("MIMBO_B") + "," +
                      Skin("MIMBO_C", std::string(", ") + fault) + "," + Skin("MIMBO_D") + "]");
        // This has to be an ASSERT, as the next line indexes the second skin.
        ASSERT_EQ(MimboSkinRegistry::Skins().size(), 2u) << fault;
        EXPECT_EQ(MimboSkinRegistry::Skins()[1].Id, "MIMBO_B");
        EXPECT_EQ(Warnings(), 1) << fault;
    }
}

// An entry may be a resource name or a sound identifier. "  MonsterSad  " is trimmed and stored as
// monster_sad, while the number and the unknown name are dropped. HasUniqueSound compares resource
// names by exact case.
TEST_F(SkinManifest, UniqueSoundsResolveNamesAndIdentifiers) {
    WriteManifest("[" + Skin("MIMBO_A", R"(, "name": "Pirate",
        "uniqueSounds": ["monster_chewing", "  MonsterSad  ", 7, "no_such_sound"])") +
                  "]");
    const MimboSkinDefinition& skin = MimboSkinRegistry::GetXmlSkinDefinition(1);
    EXPECT_EQ(skin.UniqueSounds, (std::vector<std::string>{"monster_chewing", "monster_sad"}));
    EXPECT_TRUE(skin.HasUniqueSound("monster_sad"));
    EXPECT_FALSE(skin.HasUniqueSound("MONSTER_SAD"));
}

TEST_F(SkinManifest, SkinIndicesOutsideTheManifestAreRefusedOrReadAsClassic) {
    WriteManifest("[" + Skin("MIMBO_A") + "," + Skin("MIMBO_B") + "," + Skin("MIMBO_C") + "]");
    // With three skins the valid range is 1 to 3. 0 is refused too, since the classic skin has no
    // XML definition.
    for (const int bad : {0, 4, -1}) {
        try {
            MimboSkinRegistry::GetXmlSkinDefinition(bad);
            // Reached only when nothing was thrown. An exception of another type leaves the try
            // block and fails the test as well.
            ADD_FAILURE() << bad;
        } catch (const SkinIndexOutOfRange& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Skin index " + std::to_string(bad) + " is out of range. Valid range: 1-3.");
        }
    }
    struct Case {
        int stored;
        int selected;
    };
    // The choice is looked up again on each call, so no Reset() is needed between the cases.
    // Values outside 0 to 3 read as the classic skin.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{1, 1}, Case{4, 0}, Case{-2, 0}}) {
        Preferences::SetIntForKey(c.stored, "PREFS_SELECTED_MIMBO", false);
        EXPECT_EQ(MimboSkinRegistry::GetSelectedSkinIndex(), c.selected) << c.stored;
    }
}

// A target type from 1 up to the number of skins plus one forces skin targetType - 1. With two
// skins, type 4 would need a third, so the stored 2 counts, as it does for 0 and -1.
TEST_F(SkinManifest, TheLevelsTargetTypeForcesASkinElseThePlayersChoiceCounts) {
    WriteManifest("[" + Skin("MIMBO_A") + "," + Skin("MIMBO_B") + "]");
    Preferences::SetIntForKey(2, "PREFS_SELECTED_MIMBO", false);
    struct Case {
        int targetType;
        int skin;
    };
    // 1 the classic monster, 2 and 3 the skins, 0 and beyond the skins the player's choice.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{0, 2}, Case{4, 2}, Case{-1, 2}})
        EXPECT_EQ(TargetAnimationBackendFactory::SkinIndexForTarget(c.targetType), c.skin) << c.targetType;
}

TEST(MimboSlotPreviewLayout, ScaleAndOffsetPerPreviewMode) {
    struct Case {
        int mode;
        float scale;
        float offset;
    };
    // Modes 0 to 2 have layouts of their own. Values outside them, here 7 and -1, leave the
    // preview at scale 1 with no offset.
    const Case cases[] = {{0, 0.75f, -10}, {1, 0.75f, -10}, {2, 1.25f, -10}, {7, 1, 0}, {-1, 1, 0}};
    for (const Case& c : cases) {
        const MimboSlotPreviewLayout layout =
            MimboSlotPreviewLayout::Resolve(static_cast<MimboSlotPreviewMode>(c.mode));
        EXPECT_EQ(layout.Scale, c.scale) << c.mode;
        EXPECT_EQ(layout.VerticalOffset, c.offset) << c.mode;
    }
}

}  // namespace
}  // namespace corvx
