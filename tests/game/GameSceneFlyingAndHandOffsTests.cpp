// Flying candies in formation and the hand-offs of a candy between the mechanisms that hold it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SceneMechanismFakes.h"
#include "game/CandyTransportSession.h"
#include "game/GameScene.h"
#include "mechanisms/ants/AntTrailsMechanism.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {
namespace {

using test::FakeAntSegment;
using test::MechanismToken;

// ---- flying candies ----

class FakeBouncer : public IBouncerBody {
public:
    std::array<Edge, 2> CollisionEdges() const override { return edges; }
    float Rotation() const override { return 0; }
    // Counts calls and ignores the time step, so a test can tell how often the scene updated the
    // bouncer.
    void UpdateOnce(float, bool) override { ++updates; }
    // Both edges start as a single point at the origin, away from the candies. A test that wants a
    // collision sets one of them itself.
    std::array<Edge, 2> edges{{{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}};
    int updates = 0;
};

// The leader stands at (100, 100) and the follower at (200, 150), so the offset the formation
// keeps is (100, 50). The expected positions in the tests below follow from it.
class FlyingCandies : public test::SceneMechanismTest {
protected:
    void SetUp() override {
        SceneMechanismTest::SetUp();
        // Setting the previous position as well leaves the point without leftover motion. Both
        // candies must be in place before the install, because the offset is measured from where
        // they stand then.
        Main().pos = Main().prevPos = {100, 100};
        follower = AddCandy(200, 150);
        // The list the install works from: it turns the candies named here into followers and
        // empties the list afterwards.
        scene->Bodies().drivenCandies = {follower};
        scene->InstallFlyingCandies();
    }
    std::shared_ptr<CandyContext> follower;
};

// With the offset (100, 50), a leader at (130, 90) puts the follower at (230, 140). The install
// itself starts the wing sound loop, before the first step.
TEST_F(FlyingCandies, ADrivenCandyFollowsTheEdibleLeaderAtItsOffset) {
    ASSERT_TRUE(follower->IsFlying());
    EXPECT_TRUE(scene->Bodies().drivenCandies.empty());
    EXPECT_EQ(effects->loops, std::vector<std::string>{"synchro_idle"});
    Main().pos = {130, 90};
    scene->StepFlyingCandies();
    EXPECT_EQ(PointOf(follower).pos.X, 230);
    EXPECT_EQ(PointOf(follower).pos.Y, 140);
    EXPECT_FALSE(follower->Flight->blocked);
}

// With both candies driven there is no ordinary one left to lead, so neither gets a flight record.
// Flight stays null here, rather than being present with flying turned off.
TEST(FlyingCandiesInstall, TwoDrivenCandiesWithoutAnOrdinaryOneNeverFly) {
    GameScene scene;
    scene.InitializeGameState();
    scene.InitializeCandyObjects();
    auto second = scene.CreateCandyContext(10, 10, "2");
    scene.Bodies().drivenCandies = {scene.Bodies().candies[0], second};
    scene.InstallFlyingCandies();
    EXPECT_FALSE(scene.Bodies().candies[0]->Flight);
    EXPECT_FALSE(second->Flight);
}

TEST_F(FlyingCandies, AGoneLeaderBlocksTheFollowerAndItsRemovalBreaksTheWings) {
    // Retiring the leader is enough to end the flight: no formation step is run between this call
    // and the checks.
    ASSERT_TRUE(
        scene->TryRetireCandyBody(scene->Bodies().candies[0]->WholeBody, CandyRemovalReason::OffScreen));
    // Lost off screen: the wings break without feathers or sound.
    EXPECT_FALSE(follower->IsFlying());
    EXPECT_EQ(effects->Count("wings_bomb"), 0);
    EXPECT_TRUE(effects->bursts.empty());
}

// The leader jumps to (500, 500) while in the lantern and the follower must stay at (200, 150). It
// counts as hovering meanwhile, both by its point and by its body.
TEST_F(FlyingCandies, ALeaderInALanternHoldsTheFormationWhereItIs) {
    scene->Bodies().candies[0]->Lifecycle.Attachments.InLantern = true;
    Main().pos = {500, 500};
    scene->StepFlyingCandies();
    EXPECT_TRUE(follower->Flight->blocked);
    EXPECT_EQ(scene->HoveringFlyingCandyPoint(&PointOf(follower)), &PointOf(follower));
    EXPECT_TRUE(GameScene::IsHoveringFlyingCandy(*follower->WholeBody));
    EXPECT_EQ(PointOf(follower).pos.X, 200);
    // 200 - 500 = -300. Measuring the offset again while blocked means the follower goes on from
    // where it hovers when the leader is free, instead of jumping to its old place in the
    // formation.
    EXPECT_EQ(follower->Flight->offset.X, -300);  // re-measured
}

TEST_F(FlyingCandies, AMoveThatWouldOverstretchItsRopeIsRefused) {
    auto rope = std::make_shared<Bungee>();
    // Five points make four segments, which is the 4 in the reach worked out below.
    for (int i = 0; i < 5; ++i) rope->parts.push_back(std::make_shared<ConstrainedPoint>());
    rope->bungeeAnchor = rope->parts.front();
    // The anchor is straight above the follower at y = -250, so the distance to check is simply
    // the target's y plus 250.
    rope->bungeeAnchor->pos = {200, 150 - 400};
    rope->tail = follower->WholeBody->Point;
    // -1 means the rope is whole; an index from 0 up marks where it was cut.
    rope->cutIndex = -1;
    scene->ropes->Register(rope, MechanismToken<Grab>());
    // 4 × 105 × 1.1 = 462 from the anchor at most.
    Main().pos = {100, 100 + 61};  // target 461 from the anchor: within reach
    scene->StepFlyingCandies();
    EXPECT_FALSE(follower->Flight->blocked);
    // 161 + 50 = 211, and 211 + 250 = 461, one short of the limit of 462.
    EXPECT_EQ(PointOf(follower).pos.Y, 211);
    Main().pos = {100, 100 + 113};  // target 463 from the anchor
    scene->StepFlyingCandies();
    EXPECT_TRUE(follower->Flight->blocked);
    EXPECT_EQ(PointOf(follower).pos.Y, 211);
    rope->cutIndex = 2;  // a cut rope holds nothing back
    Main().pos = {100, 300};
    scene->StepFlyingCandies();
    // The refused step measured the offset again: 211 - 213 = -2. With the rope cut, the leader at
    // 300 therefore puts the follower at 298, not at 350.
    EXPECT_EQ(PointOf(follower).pos.Y, 298);
}

TEST_F(FlyingCandies, BouncersHoldTheFollowerBackAndPushItOutAtRest) {
    auto bouncer = std::make_shared<FakeBouncer>();
    // A level edge at y = 250 from x = 150 to 350, crossing the follower's path straight down.
    bouncer->edges[0] = {{150, 250}, {350, 250}};
    scene->bouncers = {bouncer};
    Main().pos = {100, 200};  // target (200, 250) lies on the edge
    scene->StepFlyingCandies();
    // The move is dropped whole: the follower stays at its starting height and is not carried part
    // of the way to the edge.
    EXPECT_EQ(PointOf(follower).pos.Y, 150);
    // Pressed into the edge from above: set 60 above it with no velocity.
    PointOf(follower).pos = {200, 230};
    // The previous position lies 10 above the current one, so the candy is heading down into the
    // edge when the push comes.
    PointOf(follower).prevPos = {200, 220};
    scene->PushFlyingCandiesOutOfBouncers(0.016f);
    // 250 - 60 = 190. The previous position is set to the same value, which takes the downward
    // motion away; otherwise the candy would drift back into the edge on the next step.
    EXPECT_EQ(PointOf(follower).pos.Y, 190);
    EXPECT_EQ(PointOf(follower).prevPos.Y, 190);
    EXPECT_EQ(bouncer->updates, 1);  // once more per flying candy and step
    auto second = AddCandy(900, 900);
    second->Flight = std::make_shared<CandyFlight>();
    second->Flight->isFlying = true;
    scene->PushFlyingCandiesOutOfBouncers(0.016f);
    // 1 from the first push and 2 from this one, one for each flying candy. The second candy is
    // far from the edge at (900, 900) and still counts, so the update does not depend on contact.
    EXPECT_EQ(bouncer->updates, 3);
}

TEST_F(FlyingCandies, BreakingTheWingsOfARocketCandyStopsItDeadWithFeathers) {
    follower->Lifecycle.Attachments.BindRocket(MechanismToken<Rocket>());
    PointOf(follower).v = {50, 0};
    // The point has motion in two forms, the speed in v and the 10 units between the previous and
    // the current position. Both have to be cleared for the candy to stop dead.
    PointOf(follower).prevPos = {190, 150};
    // The flag asks for feathers and sound. The leader lost off screen above shows the quiet way
    // of breaking the wings.
    scene->BreakFlyingCandyWings(*follower, true);
    EXPECT_FALSE(follower->IsFlying());
    EXPECT_EQ(effects->Count("wings_bomb"), 1);
    ASSERT_EQ(effects->bursts.size(), 2u);
    EXPECT_EQ(effects->bursts[0].kind, ParticleBurstKind::WingsBreak);
    // One burst per wing, at -135 and -45, which mirror each other about -90.
    EXPECT_EQ(effects->bursts[0].angle, -135);
    EXPECT_EQ(effects->bursts[1].angle, -45);
    EXPECT_EQ(effects->bursts[0].speed, 10);
    EXPECT_EQ(effects->bursts[0].system->particleCount, 3);
    EXPECT_EQ(PointOf(follower).v.X, 0);
    EXPECT_EQ(PointOf(follower).prevPos.X, PointOf(follower).pos.X);
    // The wings are already gone, so a second call must change nothing: the sound count stays at
    // 1.
    scene->BreakFlyingCandyWings(*follower, true);  // once only
    EXPECT_EQ(effects->Count("wings_bomb"), 1);
}

// ---- hand-offs ----

using HandOffs = test::SceneMechanismTest;

// The holders of one candy; exactly one at any time ("free" when physics alone moves it, "gone" once
// it left play). A rocket rides along with the ants that carry its candy, so it is not counted then.
std::vector<std::string> Holders(const CandyContext& candy, const test::FakeMechanisms& mechanisms) {
    // Collects each holder it finds instead of stopping at the first, so that two at once show up
    // as a list of two and fail the size check.
    std::vector<std::string> holders;
    const CandyAttachments& a = candy.Lifecycle.Attachments;
    const CandyPresence presence = candy.Lifecycle.Presence();
    // Returns before the attachments are read: a candy out of play counts as gone, even if some
    // attachment were still set.
    if (presence == CandyPresence::Removed) return {"gone"};
    if (presence == CandyPresence::Hidden) holders.push_back("transport");
    if (a.AntCarrier) holders.push_back("ants");
    if (a.Hand) holders.push_back("hand");
    if (a.InLantern) holders.push_back("lantern");
    if (a.Rocket && !a.AntCarrier) holders.push_back("rocket");
    if (candy.WholeBody->Bubble) holders.push_back("bubble");
    // The mouse's hold is not among the candy's attachments. It is known by the point the
    // mechanisms say is being carried, so it is compared by address.
    if (mechanisms.CarriedPoint() == candy.WholeBody->Point.get()) holders.push_back("mouse");
    if (holders.empty()) holders.push_back("free");
    return holders;
}

// Runs scripted orders of takes and drops on one candy and checks the holder after each step. Many
// steps come at a moment when they cannot succeed, such as a hand reaching for a candy in a
// lantern; being refused is as valid as taking over, so long as one holder remains.
TEST_F(HandOffs, EveryHandOffSequenceKeepsExactlyOneHolder) {
    auto segment = std::make_shared<FakeAntSegment>(0, 400, 300);
    // The steps capture these variables by reference and read them when they run. The table can
    // therefore be built once, while each sequence puts new objects into them.
    std::shared_ptr<CandyContext> candy;
    std::shared_ptr<ICandyHand> hand;
    std::shared_ptr<CandyTransportSession> trip;
    std::shared_ptr<test::FakeGhost> ghost;
    std::shared_ptr<BubbleMechanism> bubbles;
    std::shared_ptr<AntTrailsMechanism> ants;
    // Points into the candy without owning it, so it has to be set again whenever candy is
    // replaced.
    ConstrainedPoint* p = nullptr;
    // Each step does what the scene update does for that mechanism, through the scene's helpers.
    const std::map<std::string, std::function<void()>> steps{
        {"antsTake", [&] { ants->TryStartAntInteraction(scene->Context(), segment, *candy, false); }},
        {"tap",
         [&] {
             // The tap lands on the candy's own position, so it always hits the candy.
             AntTrailsMechanism::HandleConveyorTouchConstrainedPointXY(scene->Context(), p, p->pos.X,
                                                                       p->pos.Y);
         }},
        {"handTakes",
         [&] {
             if (candy->Lifecycle.Presence() != CandyPresence::Present ||
                 candy->Lifecycle.Attachments.InLantern || scene->MouseCarries(*candy))
                 return;
             // The ants must let go before the hand is bound, or the candy would have two holders.
             // A candy that is hidden, in a lantern or with the mouse is refused above.
             scene->DetachCandyFromConveyor(candy.get());
             candy->Lifecycle.Attachments.Hand = hand;
             // The hold is recorded on both sides, in the candy's attachments and among the hands
             // in use. The scene's drop works on both.
             mechanisms->holding.insert(hand.get());
         }},
        {"handDrops", [&] { scene->DetachHandsForPoint(p); }},
        {"mouseTakes",
         [&] {
             if (Holders(*candy, *mechanisms) != std::vector<std::string>{"free"}) return;
             mechanisms->mousePoint = p;  // as the mouse does
             p->disableGravity = true;
         }},
        {"mouseDrops", [&] { scene->DropMouseCandyForPoint(p); }},
        {"rocketBinds",
         [&] {
             if (Holders(*candy, *mechanisms) == std::vector<std::string>{"free"})
                 candy->Lifecycle.Attachments.BindRocket(MechanismToken<Rocket>());
         }},
        {"rocketSpent", [&] { scene->ExhaustRocketForCandy(*candy); }},
        {"lantern",
         [&] {
             if (candy->Lifecycle.Presence() != CandyPresence::Present) return;
             // The capture marks the candy as in the lantern and returns what held it before. The
             // next line then releases those holders, so the snapshot has to be taken first.
             const auto snapshot = candy->Lifecycle.Attachments.CaptureInLantern();
             scene->ReleaseLanternCaptureAttachments(snapshot, *p);
         }},
        {"lanternLets",
         [&] {
             candy->Lifecycle.Attachments.InLantern = false;  // as the lantern's release does
             // Worked out again from whatever still holds the candy, instead of simply being
             // turned back on.
             p->disableGravity = scene->IsCandyGravitySuppressed(*candy);
         }},
        {"enterHat",
         [&] {
             std::optional<CandyAttachmentSnapshot> snapshot;
             trip = CandyTransportSession::ForSock(candy, MechanismToken<ITeleportHat>(), 100);
             // The release runs only if the candy was really hidden and a snapshot came back. A
             // refused entry must leave the present holder alone.
             if (candy->Lifecycle.TryHide(trip, snapshot) && snapshot) {
                 // Dropped by a call of its own, because the mouse's hold is not part of the
                 // attachments the snapshot covers.
                 scene->DropMouseCandyForPoint(p);
                 scene->ReleaseTransportAttachments(*snapshot, *p);
             }
         }},
        {"leaveHat", [&] { scene->Teleport(trip); }},
        {"broken", [&] { scene->TryRetireCandyBody(candy->WholeBody, CandyRemovalReason::Hazard); }},
        {"ghostWraps",
         [&] {
             if (Holders(*candy, *mechanisms) != std::vector<std::string>{"free"}) return;
             auto bubble = std::make_shared<Bubble>();  // as the ghost's bubble form does
             bubbles->Add(bubble);
             candy->WholeBody->Bubble = bubble;
             candy->WholeBody->BubbleIsGhost = true;
             // A plain pointer, with the bubble owned elsewhere. It has to become null when the
             // bubble pops or the candy is lost, which the last check of the loop watches.
             ghost->bubble = bubble.get();
         }},
        {"bubblePop", [&] { scene->PopCandyBubble(candy->WholeBody.get()); }},
    };
    // The third sequence shows the one shared case: the rocket is bound, then the ants take the
    // candy, and the rocket rides along without being counted until the tap frees the candy.
    const std::vector<std::vector<std::string>> sequences{
        {"antsTake", "handTakes", "antsTake", "handDrops", "antsTake", "tap", "antsTake"},
        {"mouseTakes", "antsTake", "handTakes", "mouseDrops", "handTakes", "mouseTakes", "handDrops",
         "mouseTakes"},
        {"rocketBinds", "antsTake", "tap", "rocketSpent", "handTakes", "handDrops", "antsTake"},
        {"antsTake", "lantern", "antsTake", "handTakes", "lanternLets", "antsTake"},
        {"handTakes", "enterHat", "handTakes", "antsTake", "leaveHat", "antsTake", "enterHat", "leaveHat"},
        {"mouseTakes", "enterHat", "leaveHat", "rocketBinds", "lantern", "rocketBinds", "broken", "antsTake"},
        {"antsTake", "broken", "handTakes", "mouseTakes", "leaveHat"},
        {"ghostWraps", "antsTake", "tap", "ghostWraps", "mouseTakes", "bubblePop", "mouseTakes", "ghostWraps",
         "mouseDrops", "ghostWraps", "broken", "ghostWraps"},
        {"ghostWraps", "bubblePop", "rocketBinds", "ghostWraps", "rocketSpent", "ghostWraps", "antsTake"},
    };
    for (const auto& sequence : sequences) {
        // gtest has already run SetUp once for the test; running it again gives each sequence a
        // new scene. That is why the candy and the mechanisms are added afresh below.
        SetUp();
        candy = AddCandy(100, 300);
        p = candy->WholeBody->Point.get();
        hand = MechanismToken<ICandyHand>();
        // Drops the trip of the previous sequence, so that leaveHat cannot bring an old candy into
        // the new scene.
        trip.reset();
        ghost = std::make_shared<test::FakeGhost>();
        scene->AddMechanism(ghost);
        bubbles = std::make_shared<BubbleMechanism>(nullptr);
        scene->AddMechanism(bubbles);
        ants = std::make_shared<AntTrailsMechanism>();
        ants->AddStretch(segment);
        scene->AddMechanism(ants);
        // Holds the steps taken so far, so a failure message shows the exact path to it.
        std::string done;
        for (const std::string& step : sequence) {
            // at() throws on a name that is not in the table, so a misspelt step stops the test
            // instead of passing as a step that does nothing.
            steps.at(step)();
            done += step + " ";
            const auto holders = Holders(*candy, *mechanisms);
            // Holders returns at least one name, "free" or "gone" if nothing else, so holders[0]
            // below exists even after this check fails.
            EXPECT_EQ(holders.size(), 1u) << done << "-> " << ::testing::PrintToString(holders);
            // Gravity is off exactly while something other than free physics holds the candy.
            if (holders[0] == "free") {
                EXPECT_FALSE(p->disableGravity) << done;
            }
            // These three holders move the candy themselves and need gravity off. For the hand,
            // the rocket, the bubble and the transport the gravity flag is not checked here.
            if (holders[0] == "ants" || holders[0] == "mouse" || holders[0] == "lantern") {
                EXPECT_TRUE(p->disableGravity) << done;
            }
            // The ghost wraps the candy exactly while its bubble holds it.
            EXPECT_EQ(ghost->bubble != nullptr, holders[0] == "bubble") << done;
        }
    }
}

}  // namespace
}  // namespace corvx
