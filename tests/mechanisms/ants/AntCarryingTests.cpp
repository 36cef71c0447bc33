// The ants' carrying rules one at a time, on stretches of known shape (the fakes' straight stretches)
// in the trails' mechanism of a scene: taking a candy once with its sound, what keeps a candy from
// being taken, the tap that knocks it off with the brake, the silent hand-on, the drop off an open end,
// what a take shakes off, and the carried candy easing onto its ants.
#include <gtest/gtest.h>

#include <memory>

#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/SceneMechanismFakes.h"
#include "mechanisms/ants/AntTrailsMechanism.h"
#include "mechanisms/flying/FlyingCandies.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

using test::FakeAntSegment;
using test::MechanismToken;

class AntCarrying : public test::SceneMechanismTest {
protected:
    void SetUp() override {
        test::SceneMechanismTest::SetUp();
        ants->AddStretch(first);
        ants->AddStretch(second);
        scene->AddMechanism(ants);
        candy = AddCandy(150, 500);
    }
    MechanismContext& Context() { return scene->Context(); }

    std::shared_ptr<AntTrailsMechanism> ants = std::make_shared<AntTrailsMechanism>();
    std::shared_ptr<FakeAntSegment> first = std::make_shared<FakeAntSegment>(100, 300, 500);
    std::shared_ptr<FakeAntSegment> second = std::make_shared<FakeAntSegment>(300, 600, 500);
    std::shared_ptr<CandyContext> candy;
};

TEST_F(AntCarrying, AntsTakeACandyOnTheirTrailOnceWithSound) {
    EXPECT_TRUE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    const CandyAttachments& a = candy->Lifecycle.Attachments;
    EXPECT_EQ(a.AntCarrier, first);
    EXPECT_NEAR(a.CarriedPosition.X, 150.5f, 1e-4);  // nearest point + velocity × 0.01
    EXPECT_TRUE(PointOf(candy).disableGravity);
    EXPECT_EQ(effects->Count("ants_take_candy"), 1);
    EXPECT_FALSE(ants->TryStartAntInteraction(Context(), first, *candy, false));  // just came from it
}

TEST_F(AntCarrying, ACandyOffTheTrailHeldOrHiddenIsNotTaken) {
    PointOf(candy).pos = {150, 530};
    EXPECT_FALSE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    PointOf(candy).pos = {150, 500};
    candy->Lifecycle.Attachments.Hand = MechanismToken<ICandyHand>();
    EXPECT_FALSE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    candy->Lifecycle.Attachments.Hand.reset();
    mechanisms->mousePoint = &PointOf(candy);
    EXPECT_FALSE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    mechanisms->mousePoint = nullptr;
    first->active = false;
    EXPECT_FALSE(ants->TryStartAntInteraction(Context(), first, *candy, false));
}

TEST_F(AntCarrying, ATapMakesTheAntsDropTheCandyWithABrakeAndKeepsThemOffIt) {
    ASSERT_TRUE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    ConstrainedPoint& p = PointOf(candy);
    p.v = {100, 0};
    const float x = p.pos.X;
    // The square about the candy: its lower edges count, its upper edges do not.
    EXPECT_FALSE(AntTrailsMechanism::HandleConveyorTouchConstrainedPointXY(Context(), &p, x + 30, p.pos.Y));
    EXPECT_FALSE(AntTrailsMechanism::HandleConveyorTouchConstrainedPointXY(Context(), &p, x, p.pos.Y + 30));
    EXPECT_TRUE(
        AntTrailsMechanism::HandleConveyorTouchConstrainedPointXY(Context(), &p, x + 29.5f, p.pos.Y - 30));
    EXPECT_FALSE(candy->Lifecycle.Attachments.AntCarrier);
    EXPECT_TRUE(candy->Lifecycle.Attachments.ReleasedFromAnts);
    EXPECT_NEAR(p.pos.X, x - 0.7f, 1e-4);  // -0.7 × v × 0.01
    EXPECT_FALSE(p.disableGravity);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 1);
    // Still on the trail: the ants leave it alone.
    ants->UpdateAntConveyorForCandy(Context(), *candy, 0.016f);
    EXPECT_FALSE(candy->Lifecycle.Attachments.AntCarrier);
    // Off every stretch the mark goes, and back on a stretch it is taken again.
    p.pos = {700, 900};
    ants->UpdateAntConveyorForCandy(Context(), *candy, 0.016f);
    EXPECT_FALSE(candy->Lifecycle.Attachments.ReleasedFromAnts);
}

TEST_F(AntCarrying, ACandyPassedToTheNextStretchIsTakenSilently) {
    ASSERT_TRUE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    candy->Lifecycle.Attachments.CarryTime = 0.2f;
    PointOf(candy).pos = {320, 500};  // past the first stretch, on the second
    ants->UpdateAntConveyorForCandy(Context(), *candy, 0.016f);
    EXPECT_EQ(candy->Lifecycle.Attachments.AntCarrier, second);
    EXPECT_EQ(effects->Count("ants_take_candy"), 1);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 0);  // it never left the trail
}

TEST_F(AntCarrying, ACandyFallingOffTheTrailEndIsBrakedAndDropped) {
    auto alone = std::make_shared<AntTrailsMechanism>();
    alone->AddStretch(first);
    ASSERT_TRUE(alone->TryStartAntInteraction(Context(), first, *candy, false));
    candy->Lifecycle.Attachments.CarryTime = 0.2f;
    ConstrainedPoint& p = PointOf(candy);
    p.pos = {400, 500};
    p.v = {50, 0};
    alone->UpdateAntConveyorForCandy(Context(), *candy, 0.016f);
    EXPECT_FALSE(candy->Lifecycle.Attachments.AntCarrier);
    EXPECT_NEAR(p.pos.X, 400 - 0.35f, 1e-3);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 1);
}

TEST_F(AntCarrying, AntsTakingACandyShakeOffItsSnailsAndBreakItsWings) {
    ConstrainedPoint& p = PointOf(candy);
    p.SetWeight(3);
    mechanisms->snailPoint = &p;
    mechanisms->snails = 2;
    candy->Flight = std::make_shared<CandyFlight>();
    candy->Flight->isFlying = true;
    scene->AddMechanism(std::make_shared<FlyingCandies>());
    ASSERT_TRUE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    EXPECT_EQ(p.weight, 1);
    EXPECT_EQ(scene->Context().SnailKeepersCount(&p), 0);
    EXPECT_FALSE(candy->IsFlying());
    EXPECT_EQ(effects->Count("wings_bomb"), 1);
}

TEST_F(AntCarrying, CarriedCandiesFollowTheirAnts) {
    ASSERT_TRUE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    ConstrainedPoint& p = PointOf(candy);
    p.pos = {140, 500};
    AntTrailsMechanism::ApplyAntCarryToCandyPosition(Context());
    EXPECT_NEAR(p.pos.X, 140 + (150.5f - 140) * 0.3f, 1e-3);  // 30 percent of the way
    candy->Lifecycle.Attachments.CarryTime = 0.15f;
    AntTrailsMechanism::ApplyAntCarryToCandyPosition(Context());
    EXPECT_NEAR(p.pos.X, 150.5f, 1e-4);
}

TEST_F(AntCarrying, AHandThatCatchesTheCarriedCandyEndsTheCarryWithTheDropSound) {
    ASSERT_TRUE(ants->TryStartAntInteraction(Context(), first, *candy, false));
    // What a hand does when it catches the candy.
    Context().DetachCandyFromConveyor(*candy);
    const CandyAttachments& a = candy->Lifecycle.Attachments;
    EXPECT_FALSE(a.AntCarrier);
    EXPECT_FALSE(a.LastAntSegment);
    EXPECT_FALSE(PointOf(candy).disableGravity);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 1);
    // A candy the ants do not carry is let go silently.
    Context().DetachCandyFromConveyor(*candy);
    EXPECT_EQ(effects->Count("ants_drop_candy"), 1);
}

}  // namespace
}  // namespace corvx
