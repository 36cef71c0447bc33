// The Halloween bats and sticker: the curves' start, the swarm's layers arriving in turn, a bat's
// three-second life, costumes that never repeat, and where the sticker finds room around the panel.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/MathHelper.h"
#include "core/SharedRandom.h"
#include "presentation/HalloweenBatSwarm.h"
#include "support/MenuFixture.h"

namespace corvx {
namespace {

using Swarm = HalloweenBatSwarm;

TEST(HalloweenBatCurve, StartsAtItsSampledA0AndTheLayersAreTheTable) {
    const Swarm::Curve curve{10, 2, 3, 4, 5, 0.7f};
    EXPECT_NEAR(curve.StartingAtA0().At(0), 10, 1e-5f);
    EXPECT_NEAR(curve.At(1), 10 + 2 + 3 + 4 * std::sin(5.7f), 1e-4f);
    const auto& layers = Swarm::Layers();
    EXPECT_EQ(layers[0].Count + layers[1].Count + layers[2].Count, 70);
    EXPECT_EQ(layers[2].Scale, Swarm::LargeScale);
    EXPECT_EQ(layers[0].Quad, 1);
    EXPECT_EQ(layers[2].DiveSpeedSpread, 1100);
    EXPECT_EQ((Swarm::Range{0.5f, 0}).ToString(), "Range { Value = 0.5, Delta = 0 }");
}

class HalloweenExtras : public testing::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        StartWith({{0, 8, 0}});
    }
};

TEST_F(HalloweenExtras, TheLayersArriveInTurnAndOneLongStepBringsThemAll) {
    Swarm swarm;
    EXPECT_EQ(swarm.x, 1280);
    swarm.Update(0.0f);
    EXPECT_TRUE(swarm.Spawned(2));  // layer 2 has no delay
    EXPECT_EQ(swarm.LayerContainer(2)->ChildsCount(), 30);
    EXPECT_GE(swarm.PostponeOf(1), 0.1f);
    EXPECT_LE(swarm.PostponeOf(0), 0.3f);

    Swarm late;
    late.Update(0.5f);
    for (int layer = 0; layer < 3; ++layer) EXPECT_TRUE(late.Spawned(layer)) << layer;
    EXPECT_EQ(late.LayerContainer(0)->ChildsCount(), 10);
    EXPECT_EQ(late.LayerContainer(1)->ChildsCount(), 30);
}

TEST_F(HalloweenExtras, ABatLivesThreeSecondsThenStaysHidden) {
    const auto bat = Swarm::Bat::Create(Swarm::Layers()[2]);
    ASSERT_NE(bat->texture, nullptr);
    // A dark grey of its own, starting within 400 units across and 200 up or down of the origin.
    EXPECT_LT(bat->color.r, 160 / 255.0f + 1e-4f);
    EXPECT_LE(std::abs(bat->x), 800);
    EXPECT_LE(std::abs(bat->y), 400);
    bat->Update(1.5f);
    bat->Update(1.5f);
    EXPECT_EQ(bat->age, 3.0f);
    EXPECT_TRUE(bat->visible);
    bat->Update(0.01f);
    EXPECT_FALSE(bat->visible);
    EXPECT_FALSE(bat->updateable);
}

TEST(HalloweenSticker, TwoStickersInARowNeverWearTheSameCostume) {
    SharedRandom::Seed(99);
    std::set<int> seen;
    int last = HalloweenSticker::NextCostume();
    for (int i = 0; i < 200; ++i) {
        const int next = HalloweenSticker::NextCostume();
        EXPECT_NE(next, last);
        EXPECT_GE(next, 0);
        EXPECT_LT(next, HalloweenSticker::CostumeCount);
        seen.insert(next);
        last = next;
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST(HalloweenSticker, FindsRoomOnlyWhereAStripBesideThePanelIsWideEnough) {
    const Rectangle area{0, 0, 2000, 1000};
    // The panel fills the area but for a strip 35 units wide on the left: no room anywhere.
    EXPECT_FALSE(HalloweenSticker::TryPlace({35, 0, 1965, 1000}, area, 200, 200, 0));
    // 400 units free on the left (fit 1) and 140 below (fit 0.7): always the left.
    for (int i = 0; i < 50; ++i) {
        const auto placed = HalloweenSticker::TryPlace({440, 0, 1560, 820}, area, 200, 200, 0);
        ASSERT_TRUE(placed);
        EXPECT_LE(placed->centreX + 100 * placed->scale, 400 + 1e-3f);
        EXPECT_GE(placed->scale, 0.8f - 1e-4f);
        EXPECT_LE(placed->scale, 1.0f);
    }
    // Free room on both sides of the same fit: both are used.
    std::set<bool> leftSide;
    for (int i = 0; i < 60; ++i) {
        const auto placed = HalloweenSticker::TryPlace({600, 0, 800, 1000}, area, 200, 200, 10);
        ASSERT_TRUE(placed);
        leftSide.insert(placed->centreX < 1000);
    }
    EXPECT_EQ(leftSide.size(), 2u);
    // A tiny fit is raised to the smallest scale.
    const auto small = HalloweenSticker::TryPlace({110, 0, 1890, 1000}, area, 200, 200, 0);
    ASSERT_TRUE(small);
    EXPECT_GE(small->scale, 0.3f);
    EXPECT_EQ(HalloweenSticker::Between(5, 3), 5);
}

}  // namespace
}  // namespace corvx
