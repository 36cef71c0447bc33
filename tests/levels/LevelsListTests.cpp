// The level file names by pack and level.
#include <gtest/gtest.h>

#include "content/PackConfig.h"
#include "levels/LevelsList.h"

using namespace corvx;

namespace {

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

TEST_F(LevelsListTest, OneRowPerPackAsWideAsTheLongestPack) {
    const auto table = LevelsList::Names();
    const auto& names = *table;
    // The coming-soon pack keeps its row, empty, so a pack after it would keep its own index.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], std::vector<std::string>(12));
    EXPECT_EQ(names[0].size(), 12u);
    EXPECT_EQ(names[0][0], "1_1.xml");
    EXPECT_EQ(names[0][1], "1_2.xml");
    EXPECT_EQ(names[0][2], "");  // beyond the first pack's two levels
    EXPECT_EQ(names[1][11], "2_12.xml");
}

TEST_F(LevelsListTest, CellsOutsideTheTableAreEmpty) {
    EXPECT_EQ(LevelsList::Get(1, 9), "2_10.xml");
    EXPECT_EQ(LevelsList::Get(2, 0), "");
    EXPECT_EQ(LevelsList::Get(-1, 0), "");
    EXPECT_EQ(LevelsList::Get(0, 12), "");
}

TEST_F(LevelsListTest, WithoutPacksTheTableHasNoRows) {
    PackConfig::ReplacePacks({});
    LevelsList::Reset();
    EXPECT_TRUE(LevelsList::Names()->empty());
}

TEST_F(LevelsListTest, ATableHandedOutStaysWholeWhenTheListIsRebuilt) {
    const auto before = LevelsList::Names();
    PackConfig::ReplacePacks({});
    LevelsList::Reset();
    EXPECT_TRUE(LevelsList::Names()->empty());
    ASSERT_EQ(before->size(), 3u);  // the holder's copy is untouched by the rebuild
    EXPECT_EQ((*before)[1][11], "2_12.xml");
}

}  // namespace
