// Which resources a level needs, and the union over a pack.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/PackConfig.h"
#include "levels/LevelResourceScanner.h"
#include "levels/LevelsList.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "save/Preferences.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using namespace std::chrono;

namespace {

// Checks which resource names the scanner derives from a level, from single elements up to a whole
// pack. Most tests parse a snippet with Scan and look for names that must or must not be in the
// result; the pack tests write level files to a temporary content folder and scan those. The
// results also depend on global state, namely the date, the menu theme, the preferences and the
// pack list. The fixture fixes the date before each test and clears the date and packs afterwards,
// while a test that changes the theme puts it back itself.
class LevelResourceScannerTest : public ::testing::Test {
protected:
    // A day in May keeps the seasonal resources out, so tests that are not about the season get
    // the same names whenever they run.
    void SetUp() override { SpecialEvents::OverrideToday = local_days{2024y / 5 / 10}; }
    void TearDown() override {
        SpecialEvents::OverrideToday.reset();
        PackConfig::ReplacePacks({});
        // The level list is built from the packs, so it is reset after they are replaced; the
        // other way round, it could be rebuilt from the old packs.
        LevelsList::Reset();
    }
    // Each call replaces the document of the call before. The names come back as strings of their
    // own, so a test can keep one result while it scans again.
    std::vector<std::string> Scan(const char* xml) {
        document.load_string(xml);
        return LevelResourceScanner::GetRequiredResources(document.document_element(), 0);
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    pugi::xml_document document;
};

TEST_F(LevelResourceScannerTest, NoDocumentNeedsNothing) {
    EXPECT_TRUE(LevelResourceScanner::GetRequiredResources(pugi::xml_node(), 0).empty());
}

TEST_F(LevelResourceScannerTest, EveryLevelNeedsTheCommonResourcesAndEachNameComesOnce) {
    const auto names = Scan("<map><layer><bomb/><bomb/><spike1/><electro/></layer></map>");
    // The order of the list matters here: a common resource comes first, ahead of what the
    // elements add.
    EXPECT_EQ(names.front(), "hud_ui");
    EXPECT_TRUE(Has(names, "win"));
    EXPECT_TRUE(Has(names, "fx_explosion"));
    // Has would not notice a repeated name, so the entries are counted.
    EXPECT_EQ(std::count(names.begin(), names.end(), "spike_rotate_in"), 1);
    EXPECT_FALSE(Has(names, "obj_axe"));
}

// The scan reads an anchor as its loader does: a chain with no radius is an auto-radius chain anchor,
// and -1.0 is -1 (the rope is built at load, with the chain hook).
TEST_F(LevelResourceScannerTest, AnchorsNeedTheHookOfTheirKind) {
    struct Case {
        const char* xml;
        const char* hook;
        const char* notHook;
    };
    // The grab is itself the root, so the scan must look at the start node as well as what is
    // below it. A missing breakable counts as breakable, and '0' is not the same as 'false': with
    // radius -1 it brings obj_vtl_chain.
    const Case cases[] = {
        {"<grab/>", "obj_hook", "obj_hook_chain"},
        {"<grab breakable='false'/>", "obj_hook_auto_chain", "obj_hook_chain"},
        {"<grab breakable='false' radius='-1'/>", "obj_hook_chain", "obj_hook_auto_chain"},
        {"<grab breakable='false' radius='-1.0'/>", "obj_hook_chain", "obj_hook_auto_chain"},
        {"<grab breakable='0' radius='-1'/>", "obj_vtl_chain", "obj_hook_auto_chain"},
        {"<grab breakable='1' radius='-1'/>", "obj_hook", "obj_vtl_chain"},
        {"<grab breakable='false' radius='80' gun='true'/>", "obj_gun", "obj_hook_auto_chain"},
        {"<grab breakable='false' radius='-1' wheel='true'/>", "obj_hook", "obj_hook_auto_chain"},
        {"<grab breakable='false' radius='-1' moveLength='30'/>", "obj_hook", "obj_hook_auto_chain"},
    };
    for (const Case& c : cases) {
        const auto names = Scan(c.xml);
        EXPECT_TRUE(Has(names, c.hook)) << c.xml;
        EXPECT_FALSE(Has(names, c.notHook)) << c.xml;
    }
    // The wheel changes the choice of hook but does not take away what the spider needs.
    EXPECT_TRUE(Has(Scan("<grab spider='TRUE' wheel='true'/>"), "spider_win"));
    EXPECT_TRUE(Has(Scan("<grab path='0,0,10,10'/>"), "buzz"));
}

TEST_F(LevelResourceScannerTest, AFlyingCandyIsReadAsItsLoaderReadsIt) {
    EXPECT_TRUE(Has(Scan("<map><candy isDriven='1'/></map>"), "obj_candy_orlenwy"));
    EXPECT_TRUE(Has(Scan("<map><candy isDriven='TRUE'/></map>"), "wings_bomb"));
    // The leading space makes this read as false, as in the Flag reader, where "1" and any case of
    // "true" count but spaces are not trimmed.
    EXPECT_FALSE(Has(Scan("<map><candy isDriven=' true'/></map>"), "obj_candy_orlenwy"));
}

TEST_F(LevelResourceScannerTest, AMonsterNeedsItsSupportAndTheSoundsItPlays) {
    const auto names = Scan("<map><target targetType='1'/></map>");
    for (const char* name :
         {"char_animations", "char_supports", "fx_bubbles", "monster_chewing", "monster_open"})
        EXPECT_TRUE(Has(names, name)) << name;
    // The classic monster has no excited or greeting sound.
    EXPECT_FALSE(Has(names, "monster_excited"));
    EXPECT_FALSE(Has(names, "monster_greeting"));
    // The theme decides the support picture for a target without a targetType. TearDown leaves the
    // theme alone, so it is set back to Classic below.
    MenuTheme::Value = MenuTheme::Vantrel;
    EXPECT_TRUE(Has(Scan("<map><target/></map>"), "char_support_vantrel"));
    MenuTheme::Value = MenuTheme::Classic;
}

TEST_F(LevelResourceScannerTest, ASkinnedMonsterNeedsTheSkinsPicturesAndItsOwnSounds) {
    corvx::testing::TempContentFolder content;
    // A sound listed in uniqueSounds swaps its "monster" prefix for the skin's name, so
    // monster_chewing becomes Pirate_chewing. Sounds not listed, such as monster_sad, keep the
    // shared name.
    content.Write("images/animations/mimbo_skins.json",
                  R"([{"id": "MIMBO_A", "name": "Pirate", "animationXml": "a.xml",
                       "uniqueSounds": ["monster_chewing", "monster_greeting", "monster_sleep01"]},
                      {"id": "MIMBO_PREHISTORIC", "animationXml": "b.xml"}])");
    // The pictures come from the animation's own src and from the src of each Image inside it.
    content.Write("images/animations/a.xml", R"(<FlashAnimation src="char_animations_smooth">
                    <Image src="char_animations_skins"/><Image src="fx_bubbles"/></FlashAnimation>)");
    Preferences::Reset();
    // Selection 1 is the first skin in the JSON above, so the count starts at 1 there.
    Preferences::SetIntForKey(1, "PREFS_SELECTED_MIMBO", false);
    // The night setting is what brings in the sleep sounds; the skin replaces only the first of
    // them.
    const auto chosen = Scan("<map><target/><gameDesign nightLevel='true'/></map>");
    for (const char* name : {"char_animations_smooth", "char_animations_skins", "Pirate_chewing",
                             "Pirate_greeting", "monster_sad", "Pirate_sleep01", "monster_sleep02"})
        EXPECT_TRUE(Has(chosen, name)) << name;
    for (const char* name : {"char_animations", "monster_chewing", "monster_excited", "monster_sleep01"})
        EXPECT_FALSE(Has(chosen, name)) << name;
    // The level's "targetType" picks the skin as the loader does.
    const auto prehistoric = Scan("<map><target targetType='3'/></map>");
    // The level's targetType 3 wins over the stored selection, which is still 1.
    EXPECT_TRUE(Has(prehistoric, "char_animations_body_prehistoric"));
    EXPECT_FALSE(Has(prehistoric, "char_animations_smooth"));
    // targetType 1 gives the unskinned monster, whatever skin is selected.
    EXPECT_TRUE(Has(Scan("<map><target targetType='1'/></map>"), "char_animations"));
}

TEST_F(LevelResourceScannerTest, AGhostNeedsThePicturesOfTheFormsItMayTake) {
    // Ghost forms are read with spaces trimmed and case ignored, as PlainBool does, unlike
    // isDriven on a candy.
    const auto bouncing = Scan("<map><ghost bouncer=' TRUE '/></map>");
    for (const char* name : {"obj_ghost", "ghost_puff", "obj_bouncer", "bouncer"})
        EXPECT_TRUE(Has(bouncing, name)) << name;
    EXPECT_FALSE(Has(bouncing, "obj_hook"));
    // 'yes' is not true, so the bubble form adds nothing while the grab form brings the hook.
    const auto anchoring = Scan("<map><ghost grab='true' bubble='yes'/></map>");
    EXPECT_TRUE(Has(anchoring, "obj_hook"));
    EXPECT_FALSE(Has(anchoring, "obj_bouncer"));
    EXPECT_FALSE(Has(anchoring, "bubble_break"));
}

TEST_F(LevelResourceScannerTest, ASockGroupIsAWholeNumber) {
    EXPECT_TRUE(Has(Scan("<map><sock group=' 2 '/></map>"), "obj_hat_maskable"));
    // '2.5' is not cut down to 2; text that is not a whole number reads as 0, and no maskable hat
    // is needed.
    EXPECT_FALSE(Has(Scan("<map><sock group='2.5'/></map>"), "obj_hat_maskable"));
}

TEST_F(LevelResourceScannerTest, NightAndWaterLevelsAddTheirResourcesWhereverTheSettingsStand) {
    // The star stands before the settings, so a scan that chose its picture on reaching it,
    // without knowing of the night setting, would miss obj_star_night.
    const auto names = Scan(
        "<map><layer><star/></layer><layer name='settings'>"
        "<gameDesign nightLevel='true' water='12'/></layer></map>");
    EXPECT_TRUE(Has(names, "obj_star_night"));
    EXPECT_TRUE(Has(names, "char_animations_sleeping"));
    EXPECT_TRUE(Has(names, "water_tile"));
    EXPECT_FALSE(Has(names, "monster_sleep01"));  // no monster to sleep
}

TEST_F(LevelResourceScannerTest, TheChristmasSeasonAddsItsLightsAndInJanuaryTheHatGreeting) {
    // The last day of January and the first of December both fall in the season, but each month
    // brings a different greeting picture.
    SpecialEvents::OverrideToday = local_days{2025y / 1 / 31};
    const auto january = Scan("<map/>");
    EXPECT_TRUE(Has(january, "christmas_lights"));
    EXPECT_TRUE(Has(january, "char_animations_hollin"));
    SpecialEvents::OverrideToday = local_days{2024y / 12 / 1};
    const auto december = Scan("<map/>");
    EXPECT_TRUE(Has(december, "char_greeting_xmas"));
    EXPECT_FALSE(Has(december, "char_animations_hollin"));
}

TEST_F(LevelResourceScannerTest, APacksResourcesAreTheUnionOfItsLevelsThatCanBeRead) {
    corvx::testing::TempContentFolder content;
    content.Write("maps/1_1.xml", "<map><bomb/></map>");
    content.Write("maps/1_2.xml", "<map><pump/></map>");
    content.Write("maps/1_3.xml", "<map><broken");
    // The pack claims four levels, but 1_3.xml is cut off mid-tag and 1_4.xml is not written here.
    // Neither may stop the scan or lose the names found in the first two.
    PackConfig::ReplacePacks({{0, 4, 0, true}});
    LevelsList::Reset();
    const std::set<std::string> names = LevelResourceScanner::GetBoxResources(0);
    EXPECT_TRUE(names.contains("obj_bomb"));
    EXPECT_TRUE(names.contains("obj_pump"));
    EXPECT_TRUE(names.contains("hud_ui"));
    // An index with no pack gives an empty set, without even the common resources.
    EXPECT_TRUE(LevelResourceScanner::GetBoxResources(5).empty());
}

// The background scan works from a snapshot: packs, theme and date changed after it was taken (as the
// main thread may do while the scan runs) do not reach it.
TEST_F(LevelResourceScannerTest, APackScanReadsOnlyItsSnapshot) {
    corvx::testing::TempContentFolder content;
    content.Write("maps/1_1.xml", "<map><target/></map>");
    content.Write("maps/1_2.xml", "<map><pump/></map>");
    PackConfig::ReplacePacks({{0, 2, 0, true}});
    LevelsList::Reset();
    // Everything changed below comes after this point. Read live, the emptied packs would lose
    // obj_pump, the theme would add char_support_vantrel and the December date christmas_lights.
    const BoxScanSnapshot snapshot = BoxScanSnapshot::Take(0);
    EXPECT_EQ(snapshot.levelFiles, (std::vector<std::string>{"1_1.xml", "1_2.xml"}));

    PackConfig::ReplacePacks({});
    LevelsList::Reset();
    MenuTheme::Value = MenuTheme::Vantrel;
    SpecialEvents::OverrideToday = local_days{2024y / 12 / 10};
    const std::set<std::string> names = LevelResourceScanner::GetBoxResources(snapshot);
    MenuTheme::Value = MenuTheme::Classic;

    EXPECT_TRUE(names.contains("obj_pump"));
    EXPECT_TRUE(names.contains("char_supports"));
    EXPECT_FALSE(names.contains("char_support_vantrel"));
    EXPECT_FALSE(names.contains("christmas_lights"));
}

}  // namespace
