// Rockets in played levels: the flight direction, fuel, reeling, a second rocket, turning by tap and
// drag with its snapping, time freeze, the level element's hostile forms, the trail of sparks and smoke
// behind a flying rocket and its flame growing with its speed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/rockets/Rocket.h"
#include "mechanisms/rockets/RocketMechanism.h"
#include "mechanisms/rockets/RocketSparks.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

// Plays small levels built from XML strings and checks what their rockets do to the candy, to
// themselves and to the screen. Most tests follow one path: play a level, step it until a rocket
// reaches a state, run some more steps, then compare positions, states, sounds, log entries or
// recorded draw calls. Rockets move from Waiting through Reeling to Flying and end Exhausted, so a
// test has to reach the earlier state before it measures the later one. Snapping and dragging are
// also tested on Rocket directly, without a level.
class RocketScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<Rocket>> Rockets(GameScene& scene) {
        // The return inside the loop takes the first rocket mechanism's list; a scene without one
        // falls through to the empty list. The result holds shared pointers, so a test's rockets
        // outlive their removal from the scene.
        for (const auto& rockets : scene.Mechanisms().InRole<RocketMechanism>()) return rockets->Rockets();
        return {};
    }
    // Steps until the rocket reaches `state`; the steps it took, or -1 within `limit`.
    static int RunUntil(LevelPlayer& player, const Rocket& rocket, Rocket::State state, int limit) {
        // The state is read after each step, so the count starts at 1 and a state already held on
        // entry also gives 1. Callers can therefore test for more than 0 to rule out the -1.
        for (int tick = 1; tick <= limit; ++tick) {
            player.Run(1, false);
            if (rocket.state == state) return tick;
        }
        return -1;
    }
};

TEST_F(RocketScene, ARocketPushesItsCandyAlongItsNose) {
    struct Case {
        float angle;
        Vector direction;
    };
    for (const Case& c : {Case{0, {1, 0}}, Case{90, {0, 1}}, Case{180, {-1, 0}}, Case{270, {0, -1}}}) {
        // The recorder is shared by the four levels of this loop; without the reset the count of
        // one start sound would fail from the second angle on.
        effects->sounds.clear();
        // The candy starts on the rocket: it binds at once.
        auto player = Play(R"(<candy x="400" y="200"/>)"
                           R"(<rocket x="400" y="200" impulse="20" angle=")" +
                           std::to_string(c.angle) + R"("/>)");
        GameScene& scene = player->Scene();
        const auto rocket = Rockets(scene).at(0);
        ASSERT_GT(RunUntil(*player, *rocket, Rocket::Flying, 60), 0) << c.angle;
        const Vector start = MainBody(scene).Point->pos;
        player->Run(20, false);
        // The dot product with the expected direction is the distance flown along the nose, and
        // the cross product is the sideways drift. For angle 90 the direction is (0, 1), so the
        // first is moved.Y and has to exceed 20, and the second is moved.X and has to stay within
        // 5.
        const Vector moved = MathHelper::VectSub(MainBody(scene).Point->pos, start);
        EXPECT_GT(moved.X * c.direction.X + moved.Y * c.direction.Y, 20.0f) << c.angle;
        EXPECT_LT(std::fabs(moved.X * c.direction.Y - moved.Y * c.direction.X), 5.0f) << c.angle;
        EXPECT_EQ(effects->Count("rocket_start"), 1);
    }
}

TEST_F(RocketScene, FuelRunsOutInTheStepItsTimeIsUsedUpAndNoFuelNeverRunsOut) {
    // The empty string leaves the time attribute out altogether, which has to behave like 0 and
    // -1: no limit on the flight.
    for (const std::string time : {"2", "0", "-1", ""}) {
        auto player = Play(R"(<candy x="400" y="200"/><rocket x="400" y="200" impulse="1" angle="270")" +
                           (time.empty() ? std::string() : " time=\"" + time + "\"") + "/>");
        const auto rocket = Rockets(player->Scene()).at(0);
        ASSERT_GT(RunUntil(*player, *rocket, Rocket::Flying, 60), 0);
        const int flown = RunUntil(*player, *rocket, Rocket::Exhausted, 400);
        if (time == "2") {
            // A step lasts 0.016 seconds, so 2 seconds of fuel are 2 / 0.016 = 125 steps counted
            // from the first flying one. The limit of 400 steps is well beyond that, so -1 in the
            // other cases means the fuel did not run down.
            EXPECT_EQ(flown, 125);
            // Going out has to release the candy as well: no rocket stays attached to it and
            // gravity acts on it again.
            EXPECT_FALSE(MainBody(player->Scene()).Owner->Lifecycle.Attachments.Rocket);
            EXPECT_FALSE(MainBody(player->Scene()).Point->disableGravity);
        } else {
            EXPECT_EQ(flown, -1) << "time '" << time << "'";
        }
    }
}

TEST_F(RocketScene, AReelingDesktopRocketReelsIn3Point2UnitsAStepThenFlies) {
    // The candy falls onto the catch box left of the rocket's centre.
    auto player = Play(R"(<candy x="380" y="170"/><rocket x="400" y="200" angle="0"/>)");
    GameScene& scene = player->Scene();
    const auto rocket = Rockets(scene).at(0);
    ASSERT_GT(RunUntil(*player, *rocket, Rocket::Reeling, 60), 0);
    ConstrainedPoint* candy = MainBody(scene).Point.get();
    // The rest length between the rocket's point and the candy is what reeling shortens. It is
    // read on the first reeling step, and the check below makes sure enough is left to measure a
    // rate.
    const float first = rocket->point->RestLengthFor(candy);
    ASSERT_GT(first, 10.0f);
    int steps = 0;
    while (rocket->state == Rocket::Reeling && steps < 100) {
        player->Run(1, false);
        ++steps;
    }
    EXPECT_EQ(rocket->state, Rocket::Flying);
    // 3.2 units a step: the reel takes about as many steps as its length in 3.2s.
    EXPECT_NEAR(static_cast<float>(steps), first / 3.2f, 4.0f);
}

TEST_F(RocketScene, ASecondRocketExhaustsTheFirst) {
    auto player = Play(R"(<candy x="300" y="200"/><rocket x="300" y="200" impulse="15" angle="0"/>)"
                       R"(<rocket x="450" y="200" angle="270" impulse="15"/>)");
    GameScene& scene = player->Scene();
    const auto first = Rockets(scene).at(0);
    const auto second = Rockets(scene).at(1);
    // The run stops in the very step the second rocket starts to reel, so the checks below show
    // that the handover is complete by then and does not wait for the second to fly.
    ASSERT_GT(RunUntil(*player, *second, Rocket::Reeling, 200), 0);
    EXPECT_EQ(first->state, Rocket::Exhausted);
    EXPECT_EQ(MainBody(scene).Owner->Lifecycle.Attachments.Rocket, second);
    EXPECT_EQ(effects->Count("rocket_start"), 2);
}

TEST_F(RocketScene, DragsSnapToTheNearestEighthWithHalvesToTheEvenOne) {
    struct Case {
        float ends, snaps;
    };
    // The angle is divided by 45 and rounded: 112 gives 2.49 and so 90, 113 gives 2.51 and so 135.
    // Exact halves go to the even eighth, so 112.5 (2.5) falls to 90 while 67.5 (1.5) rises to 90.
    // 359 becomes 360 and is not wrapped to 0.
    for (const Case c : {Case{112, 90}, Case{113, 135}, Case{112.5f, 90}, Case{67.5f, 90}, Case{22.5f, 0},
                         Case{157.5f, 180}, Case{359, 360}, Case{0, 0}})
        EXPECT_EQ(Rocket::SnapToEighth(c.ends), c.snaps) << c.ends;
}

TEST_F(RocketScene, ATapTurnsARotatableRocket45DegreesAndADragTurnsAndSnapsIt) {
    // The candy hangs on a rope far from both rockets, so neither can bind it and the tapped one
    // is still Waiting at the end.
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="50" length="50"/>)"
                       R"(<rocket x="400" y="300" angle="0" isRotatable="TRUE"/>)"
                       R"(<rocket x="600" y="300" angle="0" isRotatable="maybe"/>)");
    GameScene& scene = player->Scene();
    const auto rocket = Rockets(scene).at(0);
    const auto fixed = Rockets(scene).at(1);
    ASSERT_TRUE(rocket->rotatable);
    ASSERT_FALSE(fixed->rotatable);
    EXPECT_FLOAT_EQ(rocket->rotation, -180);
    player->Tap(1, {401, 301});
    player->Tap(2, {601, 301});
    player->Run(10, false);
    EXPECT_NEAR(rocket->rotation, -135, 1e-3f);
    EXPECT_FLOAT_EQ(fixed->rotation, -180);
    // A tap while a turn runs completes it and adds another 45.
    player->Tap(20, {401, 301});
    // This comes two ticks after the previous tap, with that turn still under way. The first turn
    // is completed to -90 and the second leads to -45; adding 45 to a half-turned angle would end
    // short of that.
    player->Tap(22, {401, 301});
    player->Run(20, false);
    EXPECT_NEAR(rocket->rotation, -45, 1e-3f);
    EXPECT_EQ(rocket->state, Rocket::Waiting);
}

TEST_F(RocketScene, ADragTurnsARotatableRocketAroundItsCentreAndItSnapsOnRelease) {
    Rocket rocket;
    rocket.Setup(nullptr, {1200, 900}, 0);
    rocket.rotatable = true;
    // Too far to take, then taken; a drag of 10 units or less turns nothing.
    EXPECT_FALSE(rocket.TryTakeTouch({1300, 900}, 1));
    ASSERT_TRUE(rocket.TryTakeTouch({1260, 900}, 1));
    rocket.HandleRotate({1260, 909});
    EXPECT_FALSE(rocket.rotating);
    EXPECT_FLOAT_EQ(rocket.rotation, -180);
    // From the right of the centre to below it and a little right: about 75 degrees, to -105.
    rocket.HandleRotate({1257, 918});
    rocket.HandleRotate({1215, 957});
    EXPECT_TRUE(rocket.rotating);
    const float dragged = MathHelper::AngleTo0_360(rocket.rotation);
    // The final touch is 15 right of and 57 below the centre, an angle of atan2(57, 15) = 75.26
    // degrees. The drag began at 0 degrees and the rotation at -180, so it ends at -104.74, or
    // 255.26 once normalised. The movement made before turning began is thus included.
    EXPECT_NEAR(dragged, 255.26f, 0.05f);
    rocket.ReleaseTouch();
    EXPECT_EQ(rocket.draggingTouch, -1);
    for (int i = 0; i < 10; ++i) rocket.Step(0.016f, false);
    EXPECT_FLOAT_EQ(rocket.rotation, 270);  // 255.26 is nearer 270 than 225
}

TEST_F(RocketScene, WhileTimeIsFrozenAFlyingRocketRidesItsCandyWithoutThrust) {
    auto player = Play(R"(<candy x="400" y="200"/><rocket x="400" y="200" impulse="20" angle="0"/>)");
    GameScene& scene = player->Scene();
    const auto rocket = Rockets(scene).at(0);
    ASSERT_GT(RunUntil(*player, *rocket, Rocket::Flying, 60), 0);
    scene.Context().SetTimeFrozen(true);
    const Vector at = MainBody(scene).Point->pos;
    player->Run(30, false);
    // The comparison is exact: the slightest thrust or gravity during the 30 frozen steps would
    // show.
    EXPECT_EQ(MainBody(scene).Point->pos, at);
    EXPECT_EQ(rocket->point->pos, at);
    EXPECT_EQ(rocket->state, Rocket::Flying);
    scene.Context().SetTimeFrozen(false);
    player->Run(10, false);
    EXPECT_GT(MainBody(scene).Point->pos.X, at.X + 5);
}

TEST_F(RocketScene, ALevelWithHostileRocketsClampsLogsAndPlays) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="400" y="100"/>
        <rocket/>
        <rocket x="NaN" y="inf" angle="NaN" impulse="inf" impulseFactor="-inf" time="NaN"/>
        <rocket x="10" y="20" angle="1e39" impulse="-1e30" time="-5" isRotatable="1"/>
        <rocket x="99999999999" y="-1e30" angle="-725.5" impulseFactor="1e20" time="1e30" path="RC99999" moveSpeed="3e38" rotateSpeed="-inf"/>
        <rocket x="300" y="300" angle="2147483647" impulse="abc" time="" isRotatable=""/>)");
    GameScene& scene = player->Scene();
    const auto rockets = Rockets(scene);
    ASSERT_EQ(rockets.size(), 5u);
    int clamped = 0;
    for (const auto& entry : log->Entries()) {
        // The capture holds everything logged while the level loads, so other events are skipped.
        if (entry.eventName != "RocketValueClamped") continue;
        ++clamped;
        EXPECT_NE(entry.message.find("test.xml"), std::string::npos) << entry.message;
        EXPECT_NE(entry.message.find("rocket"), std::string::npos) << entry.message;
    }
    // Unreadable numbers read as 0 and are flown with; the rest is clamped: thrust, factor, fuel, angle.
    EXPECT_EQ(clamped, 4);
    player->Run(300, false);
    for (const auto& rocket : rockets) {
        EXPECT_TRUE(std::isfinite(rocket->rotation));
        EXPECT_TRUE(std::isfinite(rocket->impulse));
        EXPECT_TRUE(std::isfinite(rocket->fuel));
        // The lowest fuel allowed is -1, which as a time means a flight without limit; the -5 in
        // the level may not remain.
        EXPECT_GE(rocket->fuel, -1.0f);
        EXPECT_LE(std::fabs(rocket->impulse), 10000.0f);
    }
}

TEST_F(RocketScene, AFlyingRocketLeavesSparksAndSmokeBehindItThatStopWhenItIsSpent) {
    // Flying toward +x (angle 0): the trail comes out of the tail and drifts the other way.
    auto player =
        Play(R"(<candy x="300" y="200"/><rocket x="300" y="200" impulse="15" angle="0" time="1"/>)");
    GameScene& scene = player->Scene();
    const auto rocket = Rockets(scene).at(0);
    ASSERT_GT(RunUntil(*player, *rocket, Rocket::Flying, 60), 0);
    // One second of fuel is about 62 steps, so after 20 the rocket is still flying and its
    // emitters are running.
    player->Run(20, false);
    ASSERT_TRUE(rocket->sparks && rocket->clouds);
    for (const auto& trail : {rocket->sparks, rocket->clouds}) {
        ASSERT_GT(trail->particleCount, 0);
        EXPECT_NE(trail->parent, nullptr);  // in the scene's effects pool
        for (int i = 0; i < trail->particleCount; ++i) {
            const Particle& p = trail->particles[static_cast<size_t>(i)];
            EXPECT_LT(p.pos.X, rocket->x) << i;  // behind the rocket
            EXPECT_LT(p.dir.X, 0) << i;          // moving away from its flight
        }
    }
    // Spent: the emitters stop and the rocket lets go of them.
    const std::shared_ptr<RocketSparks> sparks = rocket->sparks;
    ASSERT_GT(RunUntil(*player, *rocket, Rocket::Exhausted, 120), 0);
    EXPECT_FALSE(rocket->sparks);
    EXPECT_FALSE(sparks->active);
}

TEST_F(RocketScene, TheFlameBurnsLongerTheFasterTheRocketFlies) {
    const auto flameWidth = [this](int impulse) {
        auto player = Play(R"(<candy x="300" y="200"/><rocket x="300" y="200" angle="0" impulse=")" +
                           std::to_string(impulse) + R"("/>)");
        const auto rocket = Rockets(player->Scene()).at(0);
        // The lambda returns a float, and the ASSERT macros only work in functions returning void,
        // so failures here are recorded and the lambda goes on.
        EXPECT_GT(RunUntil(*player, *rocket, Rocket::Flying, 60), 0);
        player->Run(25, false);
        // Recording starts after the flight, so only the single Draw below is captured.
        testing::ScopedRecordingBackend backend;
        rocket->Draw();
        // The flame is the first strip drawn (the rocket's body follows).
        const auto strips = backend->Find("DrawTriangleStrip");
        EXPECT_FALSE(strips.empty()) << impulse;
        // A width of 0 makes the check that the slow flame is wider than 0 fail, instead of
        // reading vertices that are not there.
        if (strips.empty() || strips[0]->texturedVertices.size() < 2) return 0.0f;
        return strips[0]->texturedVertices[1].position.X - strips[0]->texturedVertices[0].position.X;
    };
    const float slow = flameWidth(2);
    const float fast = flameWidth(40);
    EXPECT_GT(slow, 0);
    EXPECT_GT(fast, slow * 1.2f) << slow << " vs " << fast;
}

TEST_F(RocketScene, AnAngleBeyondAnySensibleValueIsLoggedWithTheDirectionTheRocketFlies) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="400" y="100"/><rocket x="300" y="300" angle="5000000"/>)");
    const auto rocket = Rockets(player->Scene()).at(0);
    // 5000000 degrees is 320 degrees past whole turns; the rotation is angle - 180.
    EXPECT_FLOAT_EQ(rocket->rotation, 140);
    int logged = 0;
    for (const auto& entry : log->Entries()) {
        if (entry.eventName != "RocketValueClamped") continue;
        ++logged;
        // 5000000 is 13888 whole turns (4999680) plus 320. The message has to give this reduced
        // angle, not the stored rotation of 140.
        EXPECT_NE(entry.message.find("320"), std::string::npos) << entry.message;
    }
    EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace corvx
