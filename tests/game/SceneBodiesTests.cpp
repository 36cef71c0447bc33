// The bodies component on its own: an empty one answers none everywhere, the removal protocol lets go
// in its order (ropes, the body's bubble keeper, the candy holders, then gravity again), and the
// desktop nudge between two candies acts only once they came closer since the last pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneMechanismFakes.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "game/SceneBodies.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

TEST(SceneBodies, AnEmptyComponentAnswersNoneAndRetiresNothing) {
    SceneBodies bodies;
    int visits = 0;
    bodies.ForEachActiveBody(std::nullopt, [&](const std::shared_ptr<CandyBody>&) { return ++visits > 0; });
    EXPECT_EQ(visits, 0);
    EXPECT_TRUE(bodies.ActiveBodies().empty());
    ConstrainedPoint point;
    EXPECT_EQ(bodies.CandyForPoint(&point), nullptr);
    EXPECT_EQ(bodies.BodyForPoint(nullptr), nullptr);
    EXPECT_EQ(bodies.CameraFocusPoint(), nullptr);
    EXPECT_EQ(bodies.FindNumberedOrLast("weightNumber", std::nullopt), nullptr);
    bodies.ResolveCollisions(0.016f);
    EXPECT_TRUE(bodies.candyPairDistances.Empty());

    GameScene scene;
    EXPECT_FALSE(SceneBodies::TryRetire(nullptr, CandyRemovalReason::Hazard, nullptr, scene.Mechanisms(),
                                        scene.Context()));
    // A body of no candy is refused, and no rope registry means no rope to let go.
    EXPECT_FALSE(SceneBodies::TryRetire(std::make_shared<CandyBody>(), CandyRemovalReason::Hazard, nullptr,
                                        scene.Mechanisms(), scene.Context()));
    SceneBodies::ReleaseRopesForPoint(nullptr, &point);
    SceneBodies::DetachRopeConstraintsForPoint(nullptr, &point);
}

// Writes what it heard into the shared log.
class LoggingKeeperAndHolder : public ILevelMechanism, public IBubbleKeeper, public ICandyHolder {
public:
    explicit LoggingKeeperAndHolder(std::vector<std::string>& log) : log(log) {}
    bool PopCandyBubbleAt(MechanismContext&, CandyBody&, Vector) override { return false; }
    bool ReleaseBubbleForRemoval(MechanismContext&, CandyBody& body, CandyRemovalReason) override {
        log.push_back(body.Point && body.Point->disableGravity ? "bubble (gravity off)" : "bubble");
        body.Bubble.reset();
        return true;
    }
    void PopBubbleAt(MechanismContext&, Vector) override {}
    void LetGoOfCandy(MechanismContext&, ConstrainedPoint&, const CandyAttachmentSnapshot&,
                      CandyLetGo why) override {
        log.push_back(why == CandyLetGo::LeftPlay ? "holder: left play" : "holder: other");
    }
    std::vector<std::string>& log;
};

// A scene with its main candy, built as a level build leaves it.
std::shared_ptr<GameScene> SceneWithMainCandy() {
    auto scene = std::make_shared<GameScene>();
    scene->InitializeGameState();
    scene->InitializeCandyObjects();
    return scene;
}

TEST(SceneBodiesProtocol, ARemovalCutsTheRopesThenAsksTheKeeperThenTheHoldersAndGravityReturns) {
    const auto scene = SceneWithMainCandy();
    std::vector<std::string> log;
    scene->AddMechanism(std::make_shared<LoggingKeeperAndHolder>(log));
    const auto& body = scene->Bodies().candies[0]->WholeBody;
    auto rope = std::make_shared<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, body->Point->pos.X, body->Point->pos.Y - 100,
                                              body->Point, body->Point->pos.X, body->Point->pos.Y, 100);
    scene->ropes->Register(rope, nullptr);
    body->Bubble = std::make_shared<ICandyBubble>();
    body->Point->disableGravity = true;

    ASSERT_TRUE(SceneBodies::TryRetire(body, CandyRemovalReason::Spider, scene->ropes.get(),
                                       scene->Mechanisms(), scene->Context()));
    EXPECT_NE(rope->cutIndex, -1);
    EXPECT_EQ(log, (std::vector<std::string>{"bubble (gravity off)", "holder: left play"}));
    EXPECT_FALSE(body->Point->disableGravity);
    EXPECT_EQ(scene->Bodies().candies[0]->Lifecycle.Presence(), CandyPresence::Removed);

    EXPECT_FALSE(SceneBodies::TryRetire(body, CandyRemovalReason::Spider, scene->ropes.get(),
                                        scene->Mechanisms(), scene->Context()));
    EXPECT_EQ(log.size(), 2u);
}

TEST(SceneBodiesProtocol, TwoCandiesAreNudgedApartOnlyWhileTheyComeCloser) {
    const auto scene = SceneWithMainCandy();
    ASSERT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel());
    SceneBodies& bodies = scene->Bodies();
    ConstrainedPoint& a = *bodies.candies[0]->WholeBody->Point;
    a.pos = a.prevPos = {0, 0};
    const auto other = scene->CreateCandyContext(90, 0, "2");
    ConstrainedPoint& b = *other->WholeBody->Point;

    bodies.ResolveCollisions(0.016f);  // the first pass only remembers the distance
    EXPECT_EQ(a.pos, (Vector{0, 0}));
    EXPECT_EQ(b.pos, (Vector{90, 0}));
    EXPECT_FLOAT_EQ(bodies.candyPairDistances.Get(0, 1), 90);

    b.prevPos = {90, 0};  // it moves closer: both are pushed apart, by its motion
    b.pos = {85, 0};
    bodies.ResolveCollisions(0.016f);
    EXPECT_LT(a.pos.X, 0);
    EXPECT_GT(b.pos.X, 85);

    const Vector keptA = a.pos, keptB = b.pos;
    bodies.ResolveCollisions(0.016f);  // no closer than last time: left alone
    EXPECT_EQ(a.pos, keptA);
    EXPECT_EQ(b.pos, keptB);
}

// ---- a rope's step ----

using SceneBodiesRopes = test::SceneMechanismTest;

TEST_F(SceneBodiesRopes, ARopeDoesNotPullACandyTheAntsCarry) {
    auto candy = AddCandy(100, 400);
    auto& point = PointOf(candy);
    Bungee rope;
    // Stretched: the anchor 300 above a rope of 100 pulls its tail up.
    rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 100, 100, candy->WholeBody->Point, 100, 400, 100);
    rope.bungeeAnchor->pin = rope.bungeeAnchor->pos;

    candy->Lifecycle.Attachments.BeginAntCarry(std::make_shared<test::FakeAntSegment>(0, 400, 400), 100, 400,
                                               CandyAttachments::AntCooldownSeconds,
                                               CandyAttachments::AntFirstCarryTime);
    scene->Bodies().StepRope(rope, GameScene::StepSeconds);
    EXPECT_EQ(point.pos, (Vector{100, 400}));

    candy->Lifecycle.Attachments.ResetAnts();
    scene->Bodies().StepRope(rope, GameScene::StepSeconds);
    EXPECT_LT(point.pos.Y, 399);
}

}  // namespace
}  // namespace corvx
