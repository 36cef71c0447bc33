// The player's hands on the rope anchors, through the scene's touch handlers: a tap fires a gun's rope at
// the candy once (counted), the unfired barrel aims at the candy and the fired cup rides it; a finger drags
// a rail anchor along its rail with its rope; a candy that leaves play tells the anchors that held it; and
// frozen time stops a bee's anchor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyState.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/LevelPlayer.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

class AnchorHands : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    static std::unique_ptr<LevelPlayer> Loaded(const std::string& objects) {
        auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
        EXPECT_TRUE(player->LoadText(Level(objects)));
        return player;
    }
    static int Shots() { return Preferences::GetIntForKey(PreferenceKeys::RopesShoot); }
    // The rest lengths of the rope's links, head to tail.
    static float RestLength(const Bungee& rope) {
        float length = 0;
        for (size_t i = 0; i + 1 < rope.parts.size(); ++i)
            for (const Constraint& link : rope.parts[i + 1]->constraints)
                if (link.cp == rope.parts[i].get()) length += link.restLength;
        return length;
    }
    static float AngleDegrees(Vector from, Vector to) {
        return std::atan2(to.Y - from.Y, to.X - from.X) * 180.0f / 3.14159265f;
    }
};

// A candy on a rope at the left, a gun up at the right.
const char* const kGunLevel = R"(<candy x="200" y="170"/><grab x="200" y="40" length="130" radius="-1"/>
                                 <grab x="440" y="50" gun="true"/><target x="650" y="410"/>)";

struct GunTap {
    float dx;  // level units from the gun; 25 level units are 75 world units, the square's half side
    bool fires;
};

class GunTaps : public AnchorHands, public ::testing::WithParamInterface<GunTap> {};

TEST_P(GunTaps, FireOnlyInsideTheGunsSquare) {
    auto player = Loaded(kGunLevel);
    GameScene& scene = player->Scene();
    player->Tap(20, {440 + GetParam().dx, 50});
    player->Run(30, false);
    EXPECT_EQ(scene.ropes->Entries().size(), GetParam().fires ? 2u : 1u);
    EXPECT_EQ(scene.grabs[1]->Gun()->fired, GetParam().fires);
    EXPECT_EQ(Shots(), GetParam().fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Offsets, GunTaps,
                         ::testing::Values(GunTap{0, true}, GunTap{-25, true}, GunTap{24.9f, true},
                                           GunTap{25.1f, false}, GunTap{-26, false}));

TEST_F(AnchorHands, AFiredGunHoldsTheCandyOnARopeOneSegmentShorterThanTheGapAndFiresOnce) {
    auto player = Loaded(kGunLevel);
    GameScene& scene = player->Scene();
    player->Run(19, false);
    const Vector gun = scene.grabs[1]->Position();
    const Vector candy = scene.Bodies().candies[0]->WholeBody->Point->pos;
    // Unfired, the barrel points from the candy to the gun.
    EXPECT_NEAR(scene.grabs[1]->Gun()->barrelImage->rotation, AngleDegrees(candy, gun), 1.0f);

    player->Tap(19, {440, 50});
    player->Tap(25, {440, 50});  // a spent gun fires no more
    player->Run(10, false);
    ASSERT_EQ(scene.ropes->Entries().size(), 2u);
    const RopeEntry& shot = scene.ropes->Entries()[1];
    EXPECT_EQ(shot.anchor, scene.grabs[1]);
    EXPECT_EQ(shot.rope, scene.grabs[1]->Rope());
    EXPECT_EQ(shot.rope->tail, scene.Bodies().candies[0]->WholeBody->Point);
    EXPECT_EQ(shot.rope->bungeeAnchor->pin, gun);
    // As long as a rope built at load with the gun's length: the gap less one segment.
    const float gap = std::hypot(candy.X - gun.X, candy.Y - gun.Y);
    Bungee reference;
    reference.InitWithHeadAtXYTailAtTXTYandLength(nullptr, gun.X, gun.Y, nullptr, candy.X, candy.Y,
                                                  GunSource::RopeLength(gap));
    EXPECT_NEAR(RestLength(*shot.rope), RestLength(reference), 2.0f);
    EXPECT_EQ(Shots(), 1);

    // The cup rides the candy (placed where the candy was at the start of the step).
    player->Run(20, false);
    const auto& cup = scene.grabs[1]->Gun()->cup;
    ASSERT_TRUE(cup);
    const Vector now = scene.Bodies().candies[0]->WholeBody->Point->pos;
    EXPECT_NEAR(cup->x, now.X, 6.0f);
    EXPECT_NEAR(cup->y, now.Y, 6.0f);
}

TEST_F(AnchorHands, ASwipeAfterTheShotCutsTheGunsRopeAndItsCupFadesWhereItIs) {
    auto player = Loaded(kGunLevel);
    GameScene& scene = player->Scene();
    player->Tap(10, {440, 50});
    player->Run(20, false);
    const auto rope = scene.grabs[1]->Rope();
    ASSERT_TRUE(rope);
    const Vector middle = rope->parts[rope->parts.size() / 2]->pos;
    const Vector level{(middle.X - scene.Level().MapOrigin().X) / 3,
                       (middle.Y - scene.Level().MapOrigin().Y) / 3};
    player->Swipe(20, {level.X - 30, level.Y + 30}, {level.X + 30, level.Y - 30}, 4, 1);
    player->Run(10, false);
    EXPECT_NE(rope->cutIndex, -1);
    const auto& cup = scene.grabs[1]->Gun()->cup;
    EXPECT_EQ(cup->currentTimeline, cup->timelines.at(1));
}

TEST_F(AnchorHands, AnEatenCandyLetsTheGunCupFallAndBustsTheSpiderOnItsRope) {
    // The candy hangs in reach of the open mouth from a rope with a spider, a gun beside it.
    auto player =
        Loaded(R"(<candy x="426" y="300"/><grab x="426" y="250" length="100" radius="-1" spider="true"/>
                            <grab x="300" y="420" gun="true"/><target x="426" y="400"/>)");
    GameScene& scene = player->Scene();
    player->Tap(5, {300, 420});
    const testing::PlayResult result = player->Run(400);
    ASSERT_EQ(result.outcome, testing::LevelOutcome::Won) << result.ToString();
    ASSERT_TRUE(scene.grabs[0]->spider);
    EXPECT_EQ(scene.grabs[0]->spider->state, SpiderRider::Busted);
    const auto& cup = scene.grabs[1]->Gun()->cup;
    EXPECT_EQ(cup->currentTimeline, cup->timelines.at(2));
}

// A candy hanging from an anchor that slides along a rail from x 180 to 660.
const char* const kRailLevel = R"(<candy x="180" y="190"/>
    <grab x="180" y="40" length="150" radius="-1" moveLength="480" moveOffset="0"/><target x="660" y="410"/>)";

TEST_F(AnchorHands, AFingerOnTheGripDragsTheAnchorAlongItsRailWithItsRopeAndNoCut) {
    auto player = Loaded(kRailLevel);
    GameScene& scene = player->Scene();
    const auto& grab = scene.grabs[0];
    const float y = grab->y;
    player->Down(10, 1, {185, 45});
    player->Move(11, 1, {300, 90});
    player->Move(12, 1, {900, 90});  // beyond the rail's end
    player->Run(13, false);
    EXPECT_FLOAT_EQ(grab->x, player->ToWorld({660, 0}).X);
    EXPECT_FLOAT_EQ(grab->y, y);  // a horizontal rail keeps the height
    EXPECT_EQ(grab->Rope()->bungeeAnchor->pos, grab->Position());
    EXPECT_EQ(grab->Rope()->cutIndex, -1);  // the drag crossed the rope but did not cut it
    EXPECT_EQ(grab->Rail()->DraggingTouch(), 0);

    player->Up(13, 1, {900, 90});
    player->Move(14, 1, {400, 90});
    player->Down(15, 2, {400, 300});  // away from the grip: a new finger does not drag
    player->Move(16, 2, {300, 300});
    player->Run(5, false);
    EXPECT_EQ(grab->Rail()->DraggingTouch(), -1);
    EXPECT_FLOAT_EQ(grab->x, player->ToWorld({660, 0}).X);
}

TEST_F(AnchorHands, TheRailStopsAtItsStart) {
    auto player = Loaded(kRailLevel);
    const auto& grab = player->Scene().grabs[0];
    player->Down(10, 1, {180, 40});
    player->Move(11, 1, {-200, 40});
    player->Run(12, false);
    EXPECT_FLOAT_EQ(grab->x, player->ToWorld({180, 0}).X);
}

TEST_F(AnchorHands, FrozenTimeStopsABeeAndTheAnchorItCarries) {
    auto player = Loaded(R"(<candy x="426" y="200"/><grab x="426" y="60" length="140" radius="-1" path="RC40"
                            moveSpeed="30"/><target x="426" y="440"/>)");
    GameScene& scene = player->Scene();
    const auto& grab = scene.grabs[0];
    ASSERT_TRUE(grab->bee);
    player->Run(10, false);
    // What the time-freeze switch sets.
    scene.timeFrozen = true;
    player->Run(1, false);
    const Vector frozenAt = grab->Position();
    player->Run(30, false);
    EXPECT_EQ(grab->Position(), frozenAt);
    EXPECT_FALSE(grab->bee->updateable);
    scene.timeFrozen = false;
    player->Run(30, false);
    EXPECT_NE(grab->Position(), frozenAt);
    EXPECT_TRUE(grab->bee->updateable);
}

TEST_F(AnchorHands, TheFiredGunKeepsItsBaseAndItsIndicatorShowsItSpent) {
    auto player = Loaded(kGunLevel);
    GunSource& gun = *player->Scene().grabs[1]->Gun();
    player->Run(5, false);
    EXPECT_EQ(gun.baseImage->quadToDraw, 0);
    EXPECT_EQ(gun.indicatorImage->quadToDraw, 2);
    player->Tap(5, {440, 50});
    player->Run(10, false);
    ASSERT_TRUE(gun.fired);
    EXPECT_EQ(gun.baseImage->quadToDraw, 0);
    EXPECT_EQ(gun.indicatorImage->quadToDraw, 3);
}

// A split candy: each half on its own rope, a gun of the right half down at the right.
const char* const kSplitGunLevel = R"(<level><layer name="settings"><map width="853" height="480"/>
    <gameDesign ropePhysicsSpeed="1" useMobilePhysics="false" twoParts="true"/></layer>
    <layer name="objects"><candyL x="290" y="170"/><candyR x="560" y="170"/>
    <grab x="290" y="40" length="130" radius="-1" part="L"/><grab x="560" y="40" length="130" radius="-1" part="R"/>
    <grab x="700" y="300" gun="true" part="R"/><target x="425" y="410"/></layer></level>)";

TEST_F(AnchorHands, AGunOfASplitCandysHalfAimsAtThatHalfAndFiresItsRopeToIt) {
    auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
    ASSERT_TRUE(player->LoadText(kSplitGunLevel));
    GameScene& scene = player->Scene();
    const auto& split = scene.Bodies().candies[0]->Lifecycle.Split();
    ASSERT_TRUE(split);
    const auto right = split->rightHalf->body;
    const auto& grab = scene.grabs[2];
    player->Run(10, false);
    EXPECT_NEAR(grab->Gun()->barrelImage->rotation, AngleDegrees(right->Point->pos, grab->Position()), 1.0f);

    player->Tap(10, {700, 300});
    player->Run(5, false);
    ASSERT_TRUE(grab->Gun()->fired);
    ASSERT_TRUE(grab->Rope());
    EXPECT_EQ(grab->Rope()->tail, right->Point);
    EXPECT_EQ(Shots(), 1);
}

}  // namespace
}  // namespace corvx
