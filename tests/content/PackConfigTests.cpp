// Pack queries: counts over the pack list and the answers for indexes outside it.
#include <gtest/gtest.h>

#include "content/PackConfig.h"

using namespace corvx;

class PackConfigQueries : public ::testing::Test {
protected:
    void SetUp() override {
        PackConfig::ReplacePacks({{0, 25, 0, true}, {30, 0, 4, false}, {60, 12, 3, true}});
    }
    void TearDown() override { PackConfig::ReplacePacks({}); }
};

TEST_F(PackConfigQueries, PackCountLeavesOutComingSoonPacks) {
    EXPECT_EQ(PackConfig::Packs().size(), 3u);
    EXPECT_EQ(PackConfig::PackCount(), 2);
}

TEST_F(PackConfigQueries, IndexesInsideAnswerThePackAndOutsideAnswerZero) {
    EXPECT_EQ(PackConfig::GetLevelCount(0), 25);
    EXPECT_EQ(PackConfig::GetLevelCount(1), 0);
    EXPECT_EQ(PackConfig::GetSaveSlot(1), 4);
    EXPECT_EQ(PackConfig::GetSaveSlot(2), 3);
    for (int32_t outside : {-1, 3, 1000}) {
        EXPECT_EQ(PackConfig::GetLevelCount(outside), 0) << outside;
        EXPECT_EQ(PackConfig::GetSaveSlot(outside), 0) << outside;
    }
}
