// The bombs' and axes' contacts (BombContacts) in a scene with the mechanisms' fakes: the blast's push,
// bombs going off on bodies, on each other and on hazard edges, an exploded bomb's debris and removal,
// its rocket sent off, and axes breaking candies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/CandyCapabilities.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/SceneMechanismFakes.h"
#include "mechanisms/bombs/BombContacts.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

using test::MechanismToken;

using BombContactsTest = test::SceneMechanismTest;

// The push falls off in a straight line, (1 - d / 600) × 1800 along the offset. At d = 300 that is
// 900, which the slanted offset (180, 240) splits into 540 and 720; at 599 just 3 is left.
TEST(BlastImpulse, PushesAwayInsideTheRadiusAndNeverPullsOrDividesByZero) {
    struct Case {
        Vector offset;
        Vector expected;
    };
    const Case cases[] = {
        {{300, 0}, {900, 0}},                              // D × 3 at 300
        {{0, -300}, {0, -900}},                            // the same upward
        {{180, 240}, {540, 720}},                          // d = 300 on a slant
        {{599, 0}, {599 * (1.0f / 600) * 1800 / 599, 0}},  // barely
        {{0, 0}, {0, 0}},                                  // at the blast point: no direction, no push
        {{600, 0}, {0, 0}},                                // at the radius
        {{900, 0}, {0, 0}},                                // beyond it: never pulled back
    };
    for (const Case& c : cases) {
        const Vector impulse = BombContacts::BlastImpulseFor(c.offset);
        EXPECT_NEAR(impulse.X, c.expected.X, 1e-3) << c.offset.X << "," << c.offset.Y;
        EXPECT_NEAR(impulse.Y, c.expected.Y, 1e-3) << c.offset.X << "," << c.offset.Y;
        // The zero offset is the row that matters here: dividing it by its own length would give
        // NaN, which would then spread into the body's position.
        EXPECT_FALSE(std::isnan(impulse.X) || std::isnan(impulse.Y));
        // Never toward the bomb.
        EXPECT_GE(impulse.X * c.offset.X + impulse.Y * c.offset.Y, 0);
    }
}

TEST_F(BombContactsTest, TwoBombsExplodeTogetherAt120ButNotAt121) {
    for (const auto& [gap, explode] : {std::pair{120.0f, true}, std::pair{121.0f, false}}) {
        // Called by hand for each gap, on top of the framework's own call before the test, so that
        // the bombs of one gap do not take part in the next.
        SetUp();
        auto a = AddBomb(1000, 1000);
        auto b = AddBomb(1000 + gap, 1000);
        BombContacts::DetonateBombsOnContact(scene->Context(), 0.016f);
        EXPECT_EQ(Exploded(a), explode) << gap;
        EXPECT_EQ(Exploded(b), explode) << gap;
        // One pass sets off both bombs of the pair, each with its own sound, hence two.
        EXPECT_EQ(effects->Count("explosion"), explode ? 2 : 0) << gap;
        // Without this the two sounds of the first gap would still be counted when the second
        // expects none.
        effects->sounds.clear();
    }
}

TEST_F(BombContactsTest, ABombExplodesOnABodyWithin108AndStopsItDead) {
    for (const auto& [gap, explode] : {std::pair{108.0f, true}, std::pair{108.5f, false}}) {
        SetUp();
        auto bomb = AddBomb(1000, 1000);
        auto candy = AddCandy(1000, 1000 + gap);
        ConstrainedPoint& p = PointOf(candy);
        // The candy is moving down, away from the bomb, so being near is enough and no approach is
        // needed. At gap 108 prevPos starts at 1103 and must end at 1108, the contact point.
        // Stopping has to come before the push: the other way round, prevPos would take the pushed
        // position.
        p.prevPos = {1000, 1000 + gap - 5};
        p.v = {0, 300};
        BombContacts::DetonateBombsOnContact(scene->Context(), 0.016f);
        EXPECT_EQ(Exploded(bomb), explode) << gap;
        if (explode) {
            // Stopped where it touched; the blast then pushes it on from there.
            EXPECT_EQ(p.v.Y, 0);
            EXPECT_EQ(p.prevPos.Y, 1000 + gap);
            EXPECT_GT(p.pos.Y, 1000 + gap);
            ASSERT_EQ(effects->explosions.size(), 1u);
            EXPECT_EQ(effects->explosions[0].X, 1000);
        }
    }
}

TEST_F(BombContactsTest, TheBlastPushesBodiesAwayButNotFlyingCandiesOrExplodedBombs) {
    auto bomb = AddBomb(1000, 1000);
    auto near = AddCandy(1300, 1000);
    auto far = AddCandy(1000, 1700);
    auto flying = AddCandy(700, 1000);
    flying->Flight = std::make_shared<CandyFlight>();
    flying->Flight->isFlying = true;
    auto spent = AddBomb(1000, 700);
    // Marks the bomb as spent through the fake, without a blast of its own. It is 300 away, so it
    // would move by 450 if spent bombs were still pushed; the flying candy is placed at the same
    // distance for the same reason.
    mechanisms->MarkBombDetonated(*spent->Bomb);

    BombContacts::ApplyBlastAt(scene->Context(), {1000, 1000}, 0.5f, *bomb);
    // At 300 the impulse is 900, and over a step of 0.5 seconds it moves the candy by 450, to
    // 1750. The far candy, 700 away, is beyond the radius of 600.
    EXPECT_NEAR(PointOf(near).pos.X, 1300 + 900 * 0.5f, 1e-2);
    EXPECT_EQ(PointOf(far).pos.Y, 1700);
    EXPECT_EQ(PointOf(flying).pos.X, 700);
    EXPECT_EQ(PointOf(spent).pos.Y, 700);
    EXPECT_EQ(PointOf(bomb).pos.X, 1000);
}

TEST_F(BombContactsTest, AnExplodedBombLeavesPlayWithItsDebrisATenthOfASecondLater) {
    auto bomb = AddBomb(1000, 1000);
    BombContacts::Explode(scene->Context(), *bomb, 0.016f);
    BombContacts::Explode(scene->Context(), *bomb, 0.016f);  // once only
    EXPECT_EQ(effects->Count("explosion"), 1);
    // Between the explosion and the removal the bomb still counts as present, so presence alone
    // does not tell a live bomb from a spent one.
    EXPECT_EQ(bomb->Lifecycle.Presence(), CandyPresence::Present);
    scene->dispatcher->Update(0.05f);
    EXPECT_EQ(bomb->Lifecycle.Presence(), CandyPresence::Present);
    // 0.05 + 0.06 = 0.11 seconds, clearly past the delay of 0.1, so rounding at the exact moment
    // cannot decide the result.
    scene->dispatcher->Update(0.06f);
    EXPECT_EQ(bomb->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(bomb->Lifecycle.RemovalReason(), CandyRemovalReason::Hazard);
    ASSERT_EQ(effects->bursts.size(), 1u);
    EXPECT_EQ(effects->bursts[0].kind, ParticleBurstKind::BombDebris);
    EXPECT_EQ(effects->bursts[0].system->particleCount, 7);
    EXPECT_TRUE(effects->bursts[0].system->active);
}

TEST_F(BombContactsTest, ABombCarryingARocketSendsItOff) {
    auto bomb = AddBomb(1000, 1000);
    // This local pointer keeps the rocket alive after the bomb lets go of it, so the address
    // compared at the end is still valid.
    auto rocket = MechanismToken<ICandyRocket>();
    bomb->Lifecycle.Attachments.BindRocket(rocket);
    BombContacts::Explode(scene->Context(), *bomb, 0.016f);
    EXPECT_FALSE(bomb->Lifecycle.Attachments.Rocket);
    ASSERT_EQ(mechanisms->exhausted.size(), 1u);
    EXPECT_EQ(mechanisms->exhausted[0], rocket.get());
}

TEST_F(BombContactsTest, ASpikeEdgeAcrossTheBombSquareSetsItOff) {
    auto bomb = AddBomb(1000, 1000);
    // Each pair holds the two ends of an edge. These edges pass 100 above and 100 below the bomb's
    // centre, clear of its square.
    const std::array<std::pair<Vector, Vector>, 2> missing{
        {{{900, 900}, {1100, 900}}, {{900, 1100}, {1100, 1100}}}};
    BombContacts::DetonateBombsTouchedByEdges(scene->Context(), missing, 0.016f);
    EXPECT_FALSE(Exploded(bomb));
    // The upper edge still misses; the lower one now passes 10 below the centre. One crossing edge
    // is enough.
    const std::array<std::pair<Vector, Vector>, 2> crossing{
        {{{900, 900}, {1100, 900}}, {{900, 1010}, {1100, 1010}}}};
    BombContacts::DetonateBombsTouchedByEdges(scene->Context(), crossing, 0.016f);
    EXPECT_TRUE(Exploded(bomb));
}

TEST_F(BombContactsTest, AnAxeBreaksTheFirstBreakableBodyWithin96) {
    auto axe = AddAxe(1000, 1000);
    // One unit out of reach: the limit is 96, and the candy added later at exactly 96 is broken.
    auto farther = AddCandy(1000, 1097);
    EXPECT_FALSE(BombContacts::BreakCandyTouchedByAxes(scene->Context()));
    // At 50 this candy is well within reach, so the lantern alone keeps it whole.
    auto inLantern = AddCandy(1000, 1050);
    inLantern->Lifecycle.Attachments.InLantern = true;
    EXPECT_FALSE(BombContacts::BreakCandyTouchedByAxes(scene->Context()));
    auto touching = AddCandy(1096, 1000);
    // The two candies added earlier are passed over and do not end the search. The axe is a body
    // in the scene too, but it stays whole.
    EXPECT_TRUE(BombContacts::BreakCandyTouchedByAxes(scene->Context()));
    EXPECT_EQ(touching->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(touching->Lifecycle.RemovalReason(), CandyRemovalReason::Hazard);
    EXPECT_EQ(farther->Lifecycle.Presence(), CandyPresence::Present);
    EXPECT_EQ(axe->Lifecycle.Presence(), CandyPresence::Present);
    EXPECT_EQ(effects->Count("candy_break"), 1);
}

TEST_F(BombContactsTest, AnAxeHandsTheBreakToTheOutcomeWhichLosesTheLevelAMomentLater) {
    AddAxe(1000, 1000);
    auto touching = AddCandy(1000, 1010);
    // Checked first so that the change of state below can be put down to this break.
    ASSERT_EQ(scene->Outcome().levelFlow.outcome, LevelFlowState::Playing);
    EXPECT_TRUE(BombContacts::BreakCandyTouchedByAxes(scene->Context()));
    EXPECT_EQ(touching->Lifecycle.Presence(), CandyPresence::Removed);
    // The call itself just schedules the loss; the level is not yet lost when it returns.
    EXPECT_EQ(scene->Outcome().levelFlow.outcome, LevelFlowState::LossScheduled);
}

}  // namespace
}  // namespace corvx
