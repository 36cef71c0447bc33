// The level file names by pack and level, and the candy skin textures.
#include <gtest/gtest.h>

#include "game/CandySkinHelper.h"
#include "game/LevelsList.h"
#include "menus/PackConfig.h"

using namespace corvx;

namespace {

// Checks the table of level file names against a small pack list of its own, and the mapping from
// candy skins to atlas names. The pack list and the table are static state, so the fixture
// replaces the packs first and resets the table after, then does both again to leave nothing for
// the next test.
class LevelsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A coming-soon pack last, as the pack list keeps them.
        PackConfig::ReplacePacks({{0, 2, 0, true}, {0, 12, 0, true}, {0, 0, 0, true}});
        LevelsList::Reset();
    }
    void TearDown() override {
        PackConfig::ReplacePacks({});
        LevelsList::Reset();
    }
};

TEST_F(LevelsListTest, OneRowPerPlayablePackAsWideAsTheLongestPack) {
    const auto& names = LevelsList::Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].size(), 12u);
    EXPECT_EQ(names[0][0], "1_1.xml");
    EXPECT_EQ(names[0][1], "1_2.xml");
    EXPECT_EQ(names[0][2], "");  // beyond the first pack's two levels
    EXPECT_EQ(names[1][11], "2_12.xml");
}

// Pack and level count from zero here but from one in the file name, so (1, 9) gives 2_10.xml. Row
// 2 belongs to the coming-soon pack, which gets no row.
TEST_F(LevelsListTest, CellsOutsideTheTableAreEmpty) {
    EXPECT_EQ(LevelsList::Get(1, 9), "2_10.xml");
    EXPECT_EQ(LevelsList::Get(2, 0), "");
    EXPECT_EQ(LevelsList::Get(-1, 0), "");
    EXPECT_EQ(LevelsList::Get(0, 12), "");
}

TEST_F(LevelsListTest, WithoutPacksTheTableHasNoRows) {
    PackConfig::ReplacePacks({});
    LevelsList::Reset();
    EXPECT_TRUE(LevelsList::Names().empty());
}

TEST(CandySkinHelper, SkinsNameTheirAtlasWithTwoDigitsAndUnknownSkinsFallBackToTheFirst) {
    // The number is the skin plus one, so 51 is the last known skin; only the first carries the
    // _new ending.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "candies/obj_candy_01_new"}, {1, "candies/obj_candy_02"},  {8, "candies/obj_candy_09"},
        {9, "candies/obj_candy_10"},     {51, "candies/obj_candy_52"}, {52, "candies/obj_candy_01_new"},
        {-3, "candies/obj_candy_01_new"}};
    for (const auto& [skin, name] : cases) EXPECT_EQ(CandySkinHelper::GetCandyResource(skin), name) << skin;
}

}  // namespace
