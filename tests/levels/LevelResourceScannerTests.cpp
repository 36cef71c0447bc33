// Which resources a level needs, and the union over a pack.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/PackConfig.h"
#include "levels/LevelResourceScanner.h"
#include "levels/LevelsList.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using namespace std::chrono;

namespace {

class LevelResourceScannerTest : public ::testing::Test {
protected:
    void SetUp() override { SpecialEvents::OverrideToday = local_days{2024y / 5 / 10}; }
    void TearDown() override {
        SpecialEvents::OverrideToday.reset();
        PackConfig::ReplacePacks({});
        LevelsList::Reset();
    }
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
    EXPECT_EQ(names.front(), "hud_ui");
    EXPECT_TRUE(Has(names, "win"));
    EXPECT_TRUE(Has(names, "fx_explosion"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "spike_rotate_in"), 1);
    EXPECT_FALSE(Has(names, "obj_axe"));
}

TEST_F(LevelResourceScannerTest, AnchorsNeedTheHookOfTheirKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"<grab/>", "obj_hook"},
        {"<grab breakable='false'/>", "obj_hook_chain"},
        {"<grab breakable='false' radius='-1'/>", "obj_hook_chain"},
        {"<grab breakable='false' radius='-1.0'/>", "obj_hook_auto_chain"},
        {"<grab breakable='false' radius='80' gun='true'/>", "obj_hook_chain"},
    };
    for (const auto& [xml, hook] : cases) {
        const auto names = Scan(xml);
        EXPECT_TRUE(Has(names, hook)) << xml;
    }
    EXPECT_TRUE(Has(Scan("<grab spider='TRUE' wheel='true'/>"), "spider_win"));
    EXPECT_TRUE(Has(Scan("<grab path='0,0,10,10'/>"), "buzz"));
}

TEST_F(LevelResourceScannerTest, NightAndWaterLevelsAddTheirResourcesWhereverTheSettingsStand) {
    const auto names = Scan(
        "<map><layer><star/></layer><layer name='settings'>"
        "<gameDesign nightLevel='true' water='12'/></layer></map>");
    EXPECT_TRUE(Has(names, "obj_star_night"));
    EXPECT_TRUE(Has(names, "char_animations_sleeping"));
    EXPECT_TRUE(Has(names, "water_tile"));
    EXPECT_FALSE(Has(names, "monster_sleep01"));  // no monster to sleep
}

TEST_F(LevelResourceScannerTest, TheChristmasSeasonAddsItsLightsAndInJanuaryTheHatGreeting) {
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
    PackConfig::ReplacePacks({{0, 4, 0, true}});
    LevelsList::Reset();
    const std::set<std::string> names = LevelResourceScanner::GetBoxResources(0);
    EXPECT_TRUE(names.contains("obj_bomb"));
    EXPECT_TRUE(names.contains("obj_pump"));
    EXPECT_TRUE(names.contains("hud_ui"));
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
