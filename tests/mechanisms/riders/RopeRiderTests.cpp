// Spiders and suction mounts in played levels: a spider wakes when its rope holds a candy, crawls down
// and steals it (the level is lost 2 s later) unless the rope is cut, which makes it fall; arming leaves
// a crawling, won or busted spider as it is. A tap kicks a mount off its wall with a stain (ten at most),
// a tap elsewhere lets it stick again four steps later, and that press's release does not kick it off. A
// spider waits while the level's opening camera pan runs and flies off with the stolen candy's picture.
// Hostile snails, spiders and mounts load as sound objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/riders/RopeRiders.h"
#include "mechanisms/snails/Snail.h"
#include "mechanisms/snails/SnailMechanism.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/Preferences.h"
#include "support/LevelPlayer.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

using testing::LevelOutcome;
using testing::LevelPlayer;

class RiderScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<RopeRiders> Riders(GameScene& scene) {
        for (const auto& riders : scene.Mechanisms().InRole<RopeRiders>()) return riders;
        return nullptr;
    }
    static Grab& Anchor(GameScene& scene, size_t i = 0) { return *scene.grabs.at(i); }
    // A candy hanging on a rope of `length` from (400, 40), the anchor with `extra` attributes.
    std::unique_ptr<LevelPlayer> Hanging(int length, const std::string& extra) {
        return Play(R"(<candy x="400" y=")" + std::to_string(40 + length) +
                    R"("/><grab x="400" y="40" length=")" + std::to_string(length) + R"(" radius="-1" )" +
                    extra + "/>");
    }
};

TEST(SpiderRider, ArmingLeavesACrawlingWonOrBustedSpiderAsItIs) {
    struct Case {
        int from;
        bool armed;
        int to;
    };
    for (const Case& c : {Case{SpiderRider::Idle, true, SpiderRider::Armed},
                          Case{SpiderRider::Armed, false, SpiderRider::Idle},
                          Case{SpiderRider::Idle, false, SpiderRider::Idle},
                          Case{SpiderRider::Crawling, false, SpiderRider::Crawling},
                          Case{SpiderRider::Won, true, SpiderRider::Won},
                          Case{SpiderRider::Busted, true, SpiderRider::Busted},
                          Case{SpiderRider::Busted, false, SpiderRider::Busted}}) {
        SpiderRider spider;
        spider.state = c.from;
        spider.Arm(c.armed);
        EXPECT_EQ(spider.state, c.to) << c.from << (c.armed ? " armed" : " disarmed");
    }
}

TEST_F(RiderScene, ASpiderCrawlsDownItsRopeStealsTheCandyAndTheLevelIsLostTwoSecondsLater) {
    auto player = Hanging(60, R"(spider="true")");
    GameScene& scene = player->Scene();
    SpiderRider& spider = *Anchor(scene).spider;
    ASSERT_NE(Riders(scene), nullptr);
    player->Run(1, false);
    EXPECT_EQ(spider.state, SpiderRider::Crawling);
    EXPECT_EQ(effects->Count("spider_activate"), 1);
    int stolenAt = -1;
    for (int tick = 1; tick < 400 && stolenAt < 0; ++tick) {
        player->Run(1, false);
        if (spider.state == SpiderRider::Won) stolenAt = tick;
    }
    ASSERT_GT(stolenAt, 0);
    // 180 world units of rope at 117 a second, after the wake-up frames.
    EXPECT_GT(stolenAt, 90);
    EXPECT_EQ(scene.Bodies().candies.at(0)->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(effects->Count("spider_win"), 1);
    // The spider that flies off carries the candy's picture as its child.
    const BaseElement* candyPicture = scene.Bodies().candies.at(0)->WholeBody->Visual.get();
    bool carried = false;
    for (int id = 0; id < 256; ++id)
        if (const auto flying = scene.Context().FrontEffectsPool()->GetChild(id))
            carried = carried || flying->GetChildId(candyPicture) >= 0;
    EXPECT_TRUE(carried);
    const testing::PlayResult result = player->Run(200);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost);
    EXPECT_GE(result.endTick, stolenAt + 120);
}

TEST_F(RiderScene, ASpiderWaitsOnItsAnchorWhileTheLevelsOpeningCameraPanRuns) {
    // A map three design widths wide: the camera pans over it before play follows the candy.
    auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) {
        scene.textures = LevelPlayer::ShippedTextures();
        scene.effects = effects;
    });
    ASSERT_TRUE(player->LoadText(
        "<level><layer name=\"settings\"><map width=\"2559\" height=\"480\"/>"
        "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\"/></layer><layer name=\"objects\">"
        R"(<candy x="400" y="100"/><grab x="400" y="40" length="60" radius="-1" spider="true"/>)"
        "</layer></level>"));
    GameScene& scene = player->Scene();
    SpiderRider& spider = *Anchor(scene).spider;
    player->Run(1, false);
    ASSERT_TRUE(scene.CameraState().cameraPanning);
    int panSteps = 1;
    for (; panSteps < 2000 && scene.CameraState().cameraPanning; ++panSteps) {
        EXPECT_NE(spider.state, SpiderRider::Crawling) << panSteps;
        EXPECT_EQ(spider.crawled, 0) << panSteps;
        player->Run(1, false);
    }
    ASSERT_FALSE(scene.CameraState().cameraPanning);
    // Once the camera has arrived and follows the candy, the spider wakes.
    for (int step = 0; step < 300 && spider.state != SpiderRider::Crawling; ++step) player->Run(1, false);
    EXPECT_EQ(spider.state, SpiderRider::Crawling) << panSteps;
    EXPECT_EQ(effects->Count("spider_activate"), 1);
}

TEST_F(RiderScene, CuttingTheRopeBustsTheSpiderThatThenFallsOnce) {
    auto player = Hanging(150, R"(spider="true")");
    GameScene& scene = player->Scene();
    const int before = Preferences::GetIntForKey("PREFS_SPIDERS_BUSTED");
    player->Run(60, false);
    SpiderRider& spider = *Anchor(scene).spider;
    ASSERT_EQ(spider.state, SpiderRider::Crawling);
    player->Swipe(60, {380, 150}, {420, 150});
    player->Run(120, false);
    EXPECT_EQ(spider.state, SpiderRider::Busted);
    EXPECT_EQ(effects->Count("spider_fall"), 1);
    EXPECT_EQ(effects->Count("spider_win"), 0);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_SPIDERS_BUSTED"), before + 1);
}

TEST_F(RiderScene, ASpiderOnARopeToABodySpidersCannotTakeStaysDisarmed) {
    // The rope holds a light bulb, not a candy.
    auto player = Play(
        R"(<candy x="100" y="100"/><grab x="100" y="40" length="60" radius="-1"/>)"
        R"(<lightBulb x="400" y="100" litRadius="100" bulbNumber="1"/>)"
        R"(<grab x="400" y="40" length="60" radius="-1" spider="true" bindBulb="true" bulbNumber="1"/>)");
    GameScene& scene = player->Scene();
    player->Run(300, false);
    const SpiderRider& spider = *Anchor(scene, 1).spider;
    EXPECT_EQ(spider.state, SpiderRider::Idle);
    EXPECT_EQ(effects->Count("spider_activate"), 0);
}

TEST_F(RiderScene, ATapKicksAMountOffAndATapElsewhereSticksItAgainOnTheFourthStep) {
    auto player = Hanging(80, R"(kickable="true")");
    GameScene& scene = player->Scene();
    Grab& anchor = Anchor(scene);
    player->Run(30, false);
    ASSERT_TRUE(anchor.mount->mounted);
    player->Tap(30, {400, 40});
    player->Run(2, false);
    EXPECT_FALSE(anchor.mount->mounted);
    EXPECT_FALSE(anchor.Rope()->bungeeAnchor->IsPinned());
    EXPECT_EQ(effects->Count("sucker_drop"), 1);
    ASSERT_EQ(Riders(scene)->Stains().size(), 1u);
    EXPECT_FLOAT_EQ(Riders(scene)->Stains()[0].alpha, 1.0f);
    // Falling with its candy; a tap far away starts the count.
    player->Run(5, false);
    player->Down(37, 0, {100, 400});
    player->Run(3, false);  // the touch's own step and two more: 0.048 s
    EXPECT_FALSE(anchor.mount->mounted);
    player->Run(1, false);
    EXPECT_TRUE(anchor.mount->mounted);
    EXPECT_TRUE(anchor.Rope()->bungeeAnchor->IsPinned());
    EXPECT_EQ(effects->Count("sucker_land"), 1);
}

TEST_F(RiderScene, AClickHeldUntilTheMountStuckAgainDoesNotKickItOffOnItsRelease) {
    auto player = Hanging(80, R"(kickable="true")");
    GameScene& scene = player->Scene();
    Grab& anchor = Anchor(scene);
    player->Run(30, false);
    player->Tap(30, {400, 40});
    player->Run(2, false);
    ASSERT_FALSE(anchor.mount->mounted);
    // A mouse click on the kicked sucker, held six steps: it sticks on the fourth and stays.
    player->Down(32, 0, {400, 40});
    player->Up(38, 0, {400, 40});
    player->Run(10, false);
    EXPECT_TRUE(anchor.mount->mounted);
    EXPECT_EQ(effects->Count("sucker_drop"), 1);
    // The next click on it kicks it off again.
    const Vector origin = player->ToWorld({0, 0});
    player->Tap(42, {(anchor.x - origin.X) / 3, (anchor.y - origin.Y) / 3});
    player->Run(3, false);
    EXPECT_FALSE(anchor.mount->mounted);
    EXPECT_EQ(effects->Count("sucker_drop"), 2);
}

TEST_F(RiderScene, TheEleventhKickLeavesNoStainButStillKicks) {
    auto player = Hanging(80, R"(kickable="true")");
    GameScene& scene = player->Scene();
    Grab& anchor = Anchor(scene);
    int tick = 0;
    for (int kick = 1; kick <= 11; ++kick) {
        // Kick where the anchor is now, then stick it again with a tap away from it.
        const Vector origin = player->ToWorld({0, 0});
        player->Tap(tick, {(anchor.x - origin.X) / 3, (anchor.y - origin.Y) / 3});
        player->Run(2, false);
        tick += 2;
        ASSERT_FALSE(anchor.mount->mounted) << kick;
        player->Tap(tick, {800, 450});
        player->Run(8, false);
        tick += 8;
        ASSERT_TRUE(anchor.mount->mounted) << kick;
    }
    EXPECT_EQ(Riders(scene)->Stains().size(), 10u);
    EXPECT_NEAR(Riders(scene)->Stains().back().alpha, 0.1f, 1e-6);
    EXPECT_EQ(effects->Count("sucker_drop"), 11);
}

TEST_F(RiderScene, AKickedMountDoesNotStickWhileTimeIsFrozen) {
    // Time is frozen and thawed by taps on the level's switch.
    auto player =
        Play(R"(<candy x="400" y="120"/><grab x="400" y="40" length="80" radius="-1" kickable="true"/>)"
             R"(<pauseSwitcher x="150" y="400"/>)");
    GameScene& scene = player->Scene();
    Grab& anchor = Anchor(scene);
    player->Tap(0, {400, 40});
    player->Run(2, false);
    ASSERT_FALSE(anchor.mount->mounted);
    player->Tap(2, {150, 400});
    player->Run(3, false);
    ASSERT_TRUE(scene.Context().TimeFrozen());
    ASSERT_FALSE(anchor.mount->mounted);
    player->Tap(5, {100, 300});
    player->Run(10, false);
    EXPECT_FALSE(anchor.mount->mounted);
    EXPECT_EQ(effects->Count("sucker_land"), 0);
    player->Tap(15, {150, 400});
    player->Run(3, false);
    ASSERT_FALSE(scene.Context().TimeFrozen());
    player->Tap(18, {100, 300});
    player->Run(10, false);
    EXPECT_TRUE(anchor.mount->mounted);
    EXPECT_EQ(effects->Count("sucker_land"), 1);
}

TEST_F(RiderScene, HostileSnailsSpidersAndMountsLoadAsSoundObjectsAndThePlayGoesOn) {
    // Coordinates that do not read as a 32-bit integer land on 0; spiders and mounts on anchors that hold
    // no rope yet, a kicked mount that never was mounted, and every kind on one anchor.
    auto player = Play(R"(<candy x="300" y="120"/>
        <grab x="300" y="40" length="60" radius="-1" spider="true" kickable="true" kicked="true"/>
        <grab x="NaN" y="inf" length="-5" radius="-1" spider="true" kickable="true"/>
        <grab x="500" y="100" radius="60" spider="true" kickable="true" kicked="true"/>
        <grab x="600" y="40" radius="-1" gun="true" spider="true" kickable="true"/>
        <load/><load x="NaN" y="inf"/><load x="99999999999" y="-1e30"/><load x="2147483647" y="-2147483648"/>
        <target x="600" y="400"/>)");
    GameScene& scene = player->Scene();
    std::vector<std::shared_ptr<Snail>> snails;
    for (const auto& keeper : scene.Mechanisms().InRole<SnailMechanism>()) snails = keeper->Snails();
    ASSERT_EQ(snails.size(), 4u);
    for (const auto& snail : snails) {
        EXPECT_TRUE(std::isfinite(snail->position.X) && std::isfinite(snail->position.Y));
    }
    // Taps on every anchor and snail, a swipe across the ropes, and a long run.
    int tick = 1;
    for (const Vector at :
         {Vector{300, 40}, Vector{0, 0}, Vector{500, 100}, Vector{600, 40}, Vector{800, 450}}) {
        player->Tap(tick, at);
        tick += 3;
    }
    player->Swipe(tick, {250, 60}, {650, 60});
    player->Run(600, false);
    for (const auto& grab : scene.grabs) {
        EXPECT_TRUE(std::isfinite(grab->x) && std::isfinite(grab->y));
        if (grab->spider && grab->spider->animation) {
            EXPECT_TRUE(std::isfinite(grab->spider->animation->x) &&
                        std::isfinite(grab->spider->animation->y));
        }
    }
    for (const auto& snail : snails) {
        EXPECT_TRUE(std::isfinite(snail->position.X) && std::isfinite(snail->position.Y));
    }
}

}  // namespace
}  // namespace corvx
