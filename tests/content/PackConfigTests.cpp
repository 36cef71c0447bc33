// The pack list and the pack files: every form they may take and every refusal, read from real files in
// a temporary content folder; and the queries over the loaded packs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "content/PackConfig.h"
#include "content/PackLimits.h"
#include "content/TexturePackerAtlasParser.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// ---- Queries over packs put in place directly

class PackConfigQueries : public ::testing::Test {
protected:
    // Puts three packs in place without reading a file. The second number of each is its level
    // count and the third its save slot. The pack without levels stands in the middle on purpose,
    // so that code which expects the coming-soon pack at the end gives wrong answers.
    void SetUp() override {
        PackConfig::ReplacePacks({{0, 25, 0, true}, {30, 0, 4, false}, {60, 12, 3, true}});
    }
};

TEST_F(PackConfigQueries, PackCountLeavesOutComingSoonPacksWhereverTheyStand) {
    // Packs() lists all three. With the level counts 25, 0 and 12, two packs are counted, the
    // largest count is 25 and the coming-soon pack is the one at index 1.
    EXPECT_EQ(PackConfig::Packs().size(), 3u);
    EXPECT_EQ(PackConfig::PackCount(), 2);
    EXPECT_EQ(PackConfig::MaxLevelCount(), 25);
    EXPECT_EQ(PackConfig::GetComingSoonPackIndex(), 1);
    // The pack after the coming-soon one is the last with levels, not PackCount() - 1.
    EXPECT_EQ(PackConfig::LastPackWithLevels(), 2);
    EXPECT_FALSE(PackConfig::PackHasLevels(1));
    EXPECT_TRUE(PackConfig::PackHasLevels(2));
}

// An index outside the list is allowed in these queries and gives a value the caller can use
// without a check. GetBoxCoverOrDefault is the exception and throws.
TEST_F(PackConfigQueries, IndexesOutsideAnswerTheNeutralValues) {
    EXPECT_EQ(PackConfig::GetLevelCount(0), 25);
    EXPECT_EQ(PackConfig::GetSaveSlot(2), 3);
    // The nearest indexes outside on either side: the valid ones run from 0 to 2.
    for (int32_t outside : {-1, 3}) {
        EXPECT_EQ(PackConfig::GetLevelCount(outside), 0) << outside;
        EXPECT_EQ(PackConfig::GetSaveSlot(outside), 0) << outside;
        EXPECT_EQ(PackConfig::GetVtlSittingPlatform(outside), -1) << outside;
        EXPECT_EQ(PackConfig::GetVtlPackPicture(outside), -1) << outside;
        EXPECT_EQ(PackConfig::GetBoxHoleBgColor(outside), PackConfig::DefaultBoxHoleBgColor) << outside;
        // Compares addresses, not contents: the query returns a reference, and it must refer to
        // the one shared empty list and not to a temporary.
        EXPECT_EQ(&PackConfig::GetBoxCovers(outside), &PackConfig::EmptyResourceNames) << outside;
        EXPECT_FALSE(PackConfig::GetPackTitle(outside, true)) << outside;
        // A try block in place of EXPECT_THROW, because the message is checked along with the
        // type. Without a throw, control reaches ADD_FAILURE.
        try {
            PackConfig::GetBoxCoverOrDefault(outside);
            ADD_FAILURE() << outside;
        } catch (const InvalidDataError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "pack config is missing boxCover for pack " + std::to_string(outside) + ".");
        }
    }
}

// ---- Loading from files

// A pack with levels and the two lists it needs.
std::string Playable(int levels, const std::string& extra = "") {
    // The extra text is pasted in before the closing brace, so it has to begin with a comma. It
    // comes after the keys written here, which lets a case repeat one of them, such as levelCount.
    // The two resource names must be ones the loader knows, or the load is refused.
    return R"({"levelCount": )" + std::to_string(levels) +
           R"(, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover")" + extra + "}";
}

// Wraps a pack in the object form of a pack file. A bare array of packs is accepted too, and some
// cases below write that form directly.
std::string PacksFile(const std::string& pack) {
    return R"({"packs": [)" + pack + "]}";
}

// One row of the table below: the files to write, and then either the message of the refusal or a
// check of the loaded packs. A row that expects a refusal has nullptr as its check, as the check
// runs only after a successful load.
struct FileCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::optional<std::string> packList;  // none: no packlist.json
    // Pairs of a path below the content folder and the text to write there.
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;  // the message of the refusal; empty when the load succeeds
    // Receives the log captured during the load, so that a case can examine both the packs and the
    // entries.
    std::function<void(CapturingLogFactory&)> check;
};

// The pack file used when the list is missing or has no entries.
const std::string kDefault = "qvroriginal_packs.json";
// The shortest list that leads to a.json, for the cases that are about the pack file itself.
const std::string kList = R"([{"boxDataName": "a.json"}])";

// The size is asserted first because GetSaveSlot answers 0 for an index outside the list. Without
// it, an empty result would pass for a pack in slot 0.
void ExpectOnePackInSlot(int32_t slot) {
    ASSERT_EQ(PackConfig::Packs().size(), 1u);
    EXPECT_EQ(PackConfig::GetSaveSlot(0), slot);
}

// The same message covers text that is no number, fractions, booleans, null and values beyond 32
// bits, so the cases differ only in the file and the key.
std::string InvalidInt(const std::string& file, const std::string& key) {
    return file + " has invalid integer value for '" + key + "'.";
}

// Repeats one entry count times. Naming the same file again is allowed and adds its packs once
// more, so a single small file is enough to go past the limit on packs.
std::string ManyEntries(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += std::string(i ? "," : "") + R"({"boxDataName": "a.json"})";
    return list + "]";
}

// Builds the table of cases, each with its own set of files. They cover the limits, the choice of
// the list or the default file, refusals by the list, refusals by a pack file, and finally the
// accepted forms of values.
std::vector<FileCase> FileCases() {
    return {
        {"AListOfThousandsOfPacksStopsAtTheLimitWithOneLogLine",
         ManyEntries(10000),
         {{"a.json", PacksFile(Playable(3))}},
         "",
         [](CapturingLogFactory& log) {
             EXPECT_EQ(PackConfig::Packs().size(), static_cast<size_t>(PackLimits::MaxPacks));
             // One line for the whole load: thousands of entries lie past the limit, and a line
             // for each of them would flood the log.
             EXPECT_EQ(log.Lines("TooManyPacks"), 1);
         }},
        {"OnePackFileOfThousandsOfPacksStopsAtTheLimit",
         R"([{"boxDataName": "a.json"}, {"boxDataName": "b.json"}])",
         {{"a.json", R"({"packs": [)" +
                         [] {
                             std::string packs;
                             // Here the limit is reached inside one file and not between entries,
                             // so the loader has to check it for each pack that it adds.
                             for (int i = 0; i < 1000; ++i) packs += (i ? "," : "") + Playable(3);
                             return packs;
                         }() +
                         "]}"},
          {"b.json", "broken, never read"}},
         "",
         [](CapturingLogFactory& log) {
             // b.json is not valid JSON, and a pack file that cannot be loaded refuses the whole
             // load. Success therefore shows that the loader stops opening files once the list is
             // full.
             EXPECT_EQ(PackConfig::Packs().size(), static_cast<size_t>(PackLimits::MaxPacks));
             EXPECT_EQ(log.Lines("TooManyPacks"), 1);
         }},
        {"APackOfMillionsOfLevelsHasTheLimitWithALogLine",
         kList,
         {{"a.json", PacksFile(Playable(2000000))}},
         "",
         [](CapturingLogFactory& log) {
             // Too many levels do not refuse the pack. It is kept with the count cut to the limit,
             // and the log names both the number in the file and the one used.
             EXPECT_EQ(PackConfig::GetLevelCount(0), PackLimits::MaxLevelsPerPack);
             EXPECT_TRUE(log.Contains("a.json gives a pack 2000000 levels; 256 are used", "TooManyLevels"));
         }},
        {"NoPackListUsesTheDefaultFileAndLogsOnce",
         std::nullopt,
         {{kDefault, PacksFile(Playable(3))}},
         "",
         [](CapturingLogFactory& log) {
             // Without a list there is no entry to give a slot or the box number setting, so the
             // pack gets slot 0 and shows its number.
             ExpectOnePackInSlot(0);
             EXPECT_TRUE(PackConfig::Packs()[0].ShowBoxNumber);
             int failures = 0;
             // Adds the comparison as 0 or 1. Only LoadFailed entries are counted, so other
             // entries in the log do not upset the result.
             for (const auto& entry : log.Entries()) failures += entry.eventName == "LoadFailed";
             EXPECT_EQ(failures, 1);
             EXPECT_TRUE(log.Contains("Failed to load 'packlist.json'", "LoadFailed"));
         }},
        {"AnEmptyArrayUsesTheDefaultWithoutALogEntry",
         "[]",
         {{kDefault, PacksFile(Playable(3))}},
         "",
         [](CapturingLogFactory& log) {
             ExpectOnePackInSlot(0);
             // A missing list is reported, but an empty one is a valid way to ask for the default
             // file and stays silent.
             EXPECT_TRUE(log.Entries().empty());
         }},
        {"AnEmptyEntriesArrayUsesTheDefault",
         R"({"entries": [], "other": 1})",
         {{kDefault, PacksFile(Playable(3))}},
         "",
         [](CapturingLogFactory&) { ExpectOnePackInSlot(0); }},
        {"ARootObjectIsItsOwnEntry",
         R"({"boxDataName": "a", "saveSlot": "3", "entries": 4})",
         {{"a.json", PacksFile(Playable(2))}},
         "",
         [](CapturingLogFactory&) { ExpectOnePackInSlot(3); }},
        {"ARootThatIsNoObjectOrArray", "5", {}, "packlist.json root must be an object or array.", nullptr},
        {"AnEntryThatIsNoObject", "[5]", {}, "packlist.json entry must be an object.", nullptr},
        {"AnEntryWithoutBoxDataName",
         R"({"entries": 3})",
         {},
         "packlist.json is missing required property 'boxDataName'.",
         nullptr},
        {"ABlankBoxDataName",
         R"([{"boxDataName": "  "}])",
         {},
         "packlist.json is missing required property 'boxDataName'.",
         nullptr},
        {"AnAbsoluteBoxDataName",
         R"([{"boxDataName": "/etc/packs"}])",
         {},
         "packlist.json entry '/etc/packs' has invalid boxDataName: it must be a relative path inside the "
         "content "
         "folder.",
         nullptr},
        {"ABoxDataNameThatClimbsOut",
         R"([{"boxDataName": "extra/../../packs"}])",
         {},
         "packlist.json entry 'extra/../../packs' has invalid boxDataName: it must be a relative path inside "
         "the "
         "content folder.",
         nullptr},
        {"ANegativeSaveSlot",
         R"([{"boxDataName": " a ", "saveSlot": -1}])",
         {},
         "packlist.json entry 'a' has invalid saveSlot '-1'. saveSlot must be >= 0.",
         nullptr},
        {"AFractionalSaveSlot",
         R"([{"boxDataName": "a", "saveSlot": 2.5}])",
         {},
         InvalidInt("packlist.json", "saveSlot"),
         nullptr},
        {"ABooleanSaveSlot",
         R"([{"boxDataName": "a", "saveSlot": true}])",
         {},
         InvalidInt("packlist.json", "saveSlot"),
         nullptr},
        {"ANullSaveSlot",
         R"([{"boxDataName": "a", "saveSlot": null}])",
         {},
         InvalidInt("packlist.json", "saveSlot"),
         nullptr},
        {"ASaveSlotBeyond32Bits",
         R"([{"boxDataName": "a", "saveSlot": 4294967296}])",
         {},
         InvalidInt("packlist.json", "saveSlot"),
         nullptr},
        {"ASaveSlotTextBeyond32Bits",
         R"([{"boxDataName": "a", "saveSlot": " 2147483648 "}])",
         {},
         InvalidInt("packlist.json", "saveSlot"),
         nullptr},
        {"AShowBoxNumberThatIsNoBoolean",
         R"([{"boxDataName": "a", "showBoxNumber": "yes"}])",
         {},
         "packlist.json has invalid boolean value for 'showBoxNumber'.",
         nullptr},
        {"NamesAreNormalisedAndFilesLoadedInOrder",
         R"([{"boxDataName": "extra/packs2", "showBoxNumber": " FALSE "},
             {"boxDataName": "B.JSON", "saveSlot": 2, "introVideo": "", "outroVideo": "end"},
             {"boxDataName": "extra/packs2", "saveSlot": 5, "introVideo": "late"}])",
         {{"extra/packs2.json", "[" + Playable(2) + "," + Playable(4) + "]"},
          {"B.JSON", PacksFile(Playable(1))}},
         "",
         [](CapturingLogFactory&) {
             // Two packs from extra/packs2.json, one from B.JSON and the same two again make five.
             // "extra/packs2" gains the .json ending, while "B.JSON" is recognised as having it
             // despite the capitals.
             ASSERT_EQ(PackConfig::Packs().size(), 5u);
             // Index 2 is the single pack of B.JSON, after the two of the first file. The slot
             // comes from the list entry and not from the pack file, which is how one file can be
             // loaded under two slots.
             EXPECT_EQ(PackConfig::GetSaveSlot(2), 2);
             EXPECT_EQ(PackConfig::GetSaveSlot(4), 5);  // the same file again, under its own slot
             // The list says " FALSE ": a boolean may be given as text, with spaces around it and
             // in whatever case.
             EXPECT_FALSE(PackConfig::Packs()[0].ShowBoxNumber);
             // An empty text counts as a value, so the first introVideo wins over "late" in the
             // third entry.
             EXPECT_EQ(PackConfig::IntroVideo, "");  // the first entry with the key decides
             EXPECT_EQ(PackConfig::OutroVideo, "end");
             // Titles count from one, so index 2 begins with "3. ". Only the first three
             // characters are compared, which keeps the test free of the title's own text.
             EXPECT_EQ(PackConfig::GetPackTitle(2, true).value_or("?").substr(0, 3), "3. ");
             EXPECT_EQ(PackConfig::MaxLevelCount(), 4);
         }},
        {"AMissingPackFile", kList, {}, "Failed to load pack config file 'a.json'.", nullptr},
        {"APackFileRootThatIsNoPacksArray",
         kList,
         {{"a.json", R"({"packs": 3})"}},
         "a.json root must be a packs array or object with 'packs'.",
         nullptr},
        {"APackThatIsNoObject",
         kList,
         {{"a.json", "[3]"}},
         "a.json contains a non-object pack entry.",
         nullptr},
        {"APlayablePackWithoutBackground",
         kList,
         {{"a.json", R"([{"levelCount": 1, "boxCover": "bgr_01_cover"}])"}},
         "a.json is missing required boxBackground.",
         nullptr},
        {"APlayablePackWithoutCover",
         kList,
         {{"a.json", R"([{"levelCount": 1, "boxBackground": "bgr_01_p1"}])"}},
         "a.json is missing required boxCover.",
         nullptr},
        {"AnUnknownCoverName",
         kList,
         {{"a.json", R"([{"boxBackground": "bgr_01_p1", "boxCover": "nope"}])"}},
         "a.json contains unknown resource name 'nope' in 'boxCover'.",
         nullptr},
        {"ACoverListWithABlankPieceKeepsTheEmptyName",
         kList,
         {{"a.json", R"([{"boxCover": "bgr_01_cover,   ,bgr_02_cover"}])"}},
         "a.json contains unknown resource name '' in 'boxCover'.",
         nullptr},
        {"AnUnknownMusicTrack",
         kList,
         {{"a.json", PacksFile(Playable(1, R"(, "musicList": ["nope"])"))}},
         "a.json contains unknown resource name 'nope' in 'musicList'.",
         nullptr},
        {"ALevelCountThatIsNoNumber",
         kList,
         {{"a.json", R"([{"levelCount": "abc"}])"}},
         InvalidInt("a.json", "levelCount"),
         nullptr},
        {"ALevelCountBeyond32Bits",
         kList,
         {{"a.json", R"([{"levelCount": 3000000000}])"}},
         InvalidInt("a.json", "levelCount"),
         nullptr},
        {"TheFirstBadKeyInReadingOrderDecides",
         kList,
         {{"a.json", R"([{"sittingPlatform": "x", "unlockStars": "y"}])"}},
         InvalidInt("a.json", "unlockStars"),
         nullptr},
        {"AVectorWithOneNumber",
         kList,
         {{"a.json", R"([{"earthBgPosition": [1]}])"}},
         "a.json has invalid vector value for 'earthBgPosition'.",
         nullptr},
        {"AVectorTextWithOneNumber",
         kList,
         {{"a.json", R"([{"earthBgPosition": "7"}])"}},
         "a.json has invalid vector value for 'earthBgPosition'.",
         nullptr},
        {"AComingSoonPackNeedsNoPictures",
         kList,
         {{"a.json", "[" + Playable(2) + R"(, {"levelCount": 0, "packQuadIndex": 7}, )" + Playable(3) + "]"}},
         "",
         [](CapturingLogFactory&) {
             // The middle pack has neither boxBackground nor boxCover and still loads, because a
             // level count of 0 frees it from both. The level counts are 2, 0 and 3, so two packs
             // are counted and the last with levels is at index 2.
             EXPECT_EQ(PackConfig::Packs().size(), 3u);
             EXPECT_EQ(PackConfig::PackCount(), 2);
             EXPECT_EQ(PackConfig::GetComingSoonPackIndex(), 1);
             EXPECT_EQ(PackConfig::LastPackWithLevels(), 2);
         }},
        {"ValueFormsOfAPack",
         kList,
         {{"a.json", "[" + Playable(1, R"(, "boxHoleBgColor": "255, 0, 0", "ghostGrabColor": {},
              "earthBgPosition": "100, 200", "sittingPlatformTheme": "VANTREL", "packSpritesheet": 2,
              "useBambooGate": " True ", "musicPack": "qvr_original", "levelCount": "  +4 ",
              "boxCover": ["bgr_01_cover", "   ", 7])") +
                         R"(, {"boxHoleBgColor": [255, 128, 0, 128], "packSpritesheet": " 2 ",
                             "sittingPlatformTheme": "classic", "ghostGrabColor": null,
                             "earthBgPosition": [1.5, -2, 9]},
                            {"boxHoleBgColor": "1,2", "sittingPlatformTheme": ""},
                            {"boxHoleBgColor": {}}])"}},
         "",
         [](CapturingLogFactory& log) {
             ASSERT_EQ(PackConfig::Packs().size(), 4u);
             const PackDefinition& first = PackConfig::Packs()[0];
             // The value is the text "  +4 ", so spaces around a number and a plus sign are
             // accepted. Playable wrote the 1 that it replaces.
             EXPECT_EQ(first.LevelCount, 4);  // the key written twice: the last occurrence counts
             // Colour parts are given from 0 to 255 and divided by 255. With three parts the alpha
             // is 1; the second pack below gives a fourth, 128, which becomes 128 / 255.
             EXPECT_EQ(first.BoxHoleBgColor, (RGBAColor{1, 0, 0, 1}));
             // An empty object is a value that cannot be read as a colour and gives the default.
             // The null in the second pack counts as no value and leaves the field unset.
             EXPECT_EQ(first.GhostGrabColor, PackConfig::DefaultBoxHoleBgColor);
             EXPECT_EQ(first.EarthBgPosition, (Vector{100, 200}));
             EXPECT_EQ(first.SittingPlatformTheme, 1);
             // The number 2 does not select a sheet here, while the text " 2 " in the second pack
             // is trimmed and leads to menu_pack_selection2.
             EXPECT_EQ(first.PackSpritesheet, "menu_pack_selection");
             EXPECT_TRUE(first.UseBambooGate);
             EXPECT_TRUE(PackConfig::AnyPackUsesBambooGate());
             // In an array a blank text is kept as an empty name and the number 7 is dropped. A
             // blank piece in a comma-separated text is treated differently: it refuses the load
             // as an unknown name, as an earlier case shows.
             EXPECT_EQ(first.BoxCovers, (std::vector<std::string>{"bgr_01_cover", ""}));
             EXPECT_EQ(PackConfig::GetMusicPackOrDefault(0), "qvr_original");
             const PackDefinition& second = PackConfig::Packs()[1];
             EXPECT_EQ(second.BoxHoleBgColor, (RGBAColor{1, 128 / 255.0f, 0, 128 / 255.0f}));
             EXPECT_EQ(second.PackSpritesheet, "menu_pack_selection2");
             // An unknown theme does not refuse the load. The field stays unset and the log entry
             // checked below names the bad value.
             EXPECT_FALSE(second.SittingPlatformTheme);
             EXPECT_FALSE(second.GhostGrabColor);
             // A vector uses the first two numbers, and the 9 that follows is ignored. A single
             // number is refused in an earlier case.
             EXPECT_EQ(second.EarthBgPosition, (Vector{1.5f, -2}));
             EXPECT_TRUE(
                 log.Contains("a.json has unknown sittingPlatformTheme 'classic'; expected 'original' or "
                              "'vantrel'. Following the menu style.",
                              "UnknownSittingPlatformTheme"));
             // Two parts are too few for a colour, which gives the default and no refusal.
             EXPECT_EQ(PackConfig::Packs()[2].BoxHoleBgColor, PackConfig::DefaultBoxHoleBgColor);
             EXPECT_FALSE(PackConfig::Packs()[2].SittingPlatformTheme);
             EXPECT_EQ(PackConfig::Packs()[3].BoxHoleBgColor, PackConfig::DefaultBoxHoleBgColor);
         }},
    };
}

// Adds nothing to the base class: a case brings its files as data, and the test body creates the
// folder for them.
class PackFiles : public ::testing::TestWithParam<FileCase> {};

// The order matters. The files are written first, then Reset drops what an earlier test loaded,
// and the capture starts before the first query, because that query is what reads the files and
// writes the log.
TEST_P(PackFiles, LoadOrRefuseWithTheirMessage) {
    const FileCase& c = GetParam();
    TempContentFolder content;
    if (c.packList) content.Write("packlist.json", *c.packList);
    for (const auto& [path, text] : c.files) content.Write(path, text);
    PackConfig::Reset();
    ScopedLogCapture log;
    if (c.error.empty()) {
        // Packs() sets off the load. An exception ends the test here, since the check would
        // otherwise look at packs that are not there.
        ASSERT_NO_THROW(PackConfig::Packs());
        if (c.check) c.check(*log);
        return;
    }
    // PackCount is used here where the success path uses Packs: a refusal has to reach the caller
    // through whichever query comes first. Both attempts must give the same message.
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failed load fails again, without a retry
        try {
            PackConfig::PackCount();
            ADD_FAILURE() << "no refusal";
        } catch (const InvalidDataError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

// Makes a separate test of each row, named after it, so that a failure points at its case and one
// case can be run alone through the test filter.
INSTANTIATE_TEST_SUITE_P(Forms, PackFiles, ::testing::ValuesIn(FileCases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

// The parts of a colour text go through a number reader that throws standard exceptions, and these
// reach the caller as they are, without the InvalidDataError and file name of the other refusals.
// "red" is no number and gives invalid_argument; 99999999999 does not fit in 32 bits and gives
// out_of_range.
TEST(PackFileNumbers, ANumberPartThatIsNoNumberKeepsTheReadersOwnError) {
    TempContentFolder content;
    content.Write("packlist.json", kList);
    content.Write("a.json", R"([{"boxHoleBgColor": "red, 0, 0"}])");
    PackConfig::Reset();
    EXPECT_THROW(PackConfig::Packs(), std::invalid_argument);
    content.Write("a.json", R"([{"boxHoleBgColor": "99999999999, 0, 0"}])");
    // Needed a second time because a failed load is remembered: without it the next query would
    // repeat the first error and not read the new file.
    PackConfig::Reset();
    EXPECT_THROW(PackConfig::Packs(), std::out_of_range);
}

// No temporary folder is set up here, so the load reads the real content. Every pack and resource
// name in it has to pass the checks exercised above, as a single refusal would fail the whole
// load.
TEST(PackFileNumbers, TheShippedPackListLoads) {
    PackConfig::Reset();
    ASSERT_NO_THROW(PackConfig::Packs());
    EXPECT_GE(PackConfig::PackCount(), 1);
    EXPECT_EQ(PackConfig::GetSaveSlot(0), 0);
}

}  // namespace
