// The cutter on its own, over ropes without anchors: a segment cuts at most one rope, in registry
// order; chains and axe-only ropes are never cut by a pointer; a cut tells its hook which rope; the
// click-to-cut link search never picks the tail and skips a cut rope.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Grab.h"
#include "game/RopeCutting.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

class RopeCuttingTest : public ::testing::Test {
protected:
    void SetUp() override {
        cutting.ropeCut = [this](const Bungee& rope) { heard.push_back(&rope); };
    }
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    // A vertical rope at x from y 0 down to y 300.
    std::shared_ptr<Bungee> RopeAt(float x) {
        auto rope = std::make_shared<Bungee>();
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, x, 0, nullptr, x, 300, 300);
        ropes->Register(rope, nullptr);
        return rope;
    }

    std::shared_ptr<RopeRegistry> ropes = std::make_shared<RopeRegistry>();
    std::vector<std::shared_ptr<Grab>> anchors;
    RopeCutting cutting{ropes, anchors};
    std::vector<const Bungee*> heard;
};

TEST_F(RopeCuttingTest, ASegmentAcrossTwoRopesCutsTheFirstInRegistryOrderAndTellsTheHook) {
    auto first = RopeAt(100);
    auto second = RopeAt(200);
    EXPECT_EQ(cutting.CutAlong({50, 150}, {250, 150}, false), 1);
    EXPECT_NE(first->cutIndex, -1);
    EXPECT_EQ(second->cutIndex, -1);
    EXPECT_FLOAT_EQ(first->cutTime, Bungee::CutFadeTime);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], first.get());
    // The same segment again cuts the second rope: the first is cut already.
    EXPECT_EQ(cutting.CutAlong({50, 150}, {250, 150}, true), 1);
    EXPECT_NE(second->cutIndex, -1);
    EXPECT_FLOAT_EQ(second->cutTime, 0);  // cut at once
    EXPECT_EQ(cutting.CutAlong({50, 150}, {250, 150}, false), 0);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(RopeCuttingTest, ChainsAndAxeOnlyRopesAreNeverCutByAPointerAndAMissCutsNothing) {
    auto chain = RopeAt(100);
    chain->isChain = true;
    auto axeOnly = RopeAt(200);
    axeOnly->axeOnly = true;
    EXPECT_EQ(cutting.CutAlong({50, 150}, {250, 150}, false), 0);
    EXPECT_EQ(cutting.CutAlong({300, 0}, {300, 300}, false), 0);
    EXPECT_EQ(chain->cutIndex, -1);
    EXPECT_EQ(axeOnly->cutIndex, -1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(RopeCuttingTest, TheNearestLinkIsNeverTheTailAndACutRopeHasNone) {
    auto rope = RopeAt(100);
    const RopeEntry entry{rope, nullptr};
    ASSERT_GE(rope->parts.size(), 3u);
    Vector point{100, 350};  // below the tail
    const std::optional<int> link = cutting.NearestLink(point, entry);
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, static_cast<int>(rope->parts.size()) - 2);
    EXPECT_EQ(point, rope->parts[static_cast<size_t>(*link)]->pos);  // moved onto the link's upper point
    cutting.CutSegment(entry, *link, false);
    Vector again = point;
    EXPECT_FALSE(cutting.NearestLink(again, entry));
}

TEST_F(RopeCuttingTest, WithoutAnchorsNothingIsHighlightedOrKeptOff) {
    auto rope = RopeAt(100);
    cutting.HighlightNearest({100, 150});
    EXPECT_FALSE(rope->highlighted);  // only anchored ropes show the click-to-cut highlight
    EXPECT_FALSE(cutting.AnchorsSuppressHighlight({100, 150}));
    EXPECT_TRUE(cutting.AnchoredRopes().empty());
    EXPECT_EQ(cutting.OrderedForCutting().size(), 1u);
}

}  // namespace
}  // namespace corvx
