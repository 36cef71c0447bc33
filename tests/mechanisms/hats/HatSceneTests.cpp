// Teleport hats in a played level: a candy falling into a hat leaves by the other hat of its group along
// that hat's facing at the exit speed, a rising candy is not swallowed, the exit rests before it catches
// again, the first other hat of the group is the exit, and hostile hats are clamped with a log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandyTransportSession.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/hats/HatMechanism.h"
#include "mechanisms/hats/Sock.h"
#include "mechanisms/hats/SockLoader.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "presentation/SpecialEvents.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class HatScene : public testing::MechanismSceneFixture {
protected:
    // Outside the Christmas season unless a case says otherwise: the hats' look and sound follow it.
    void SetUp() override {
        SpecialEvents::OverrideToday = std::chrono::local_days{std::chrono::year{2024} / 6 / 15};
    }
    void TearDown() override {
        SpecialEvents::OverrideToday.reset();
        MechanismSceneFixture::TearDown();
    }

    static std::vector<std::shared_ptr<Sock>> Hats(GameScene& scene) {
        for (const auto& hats : scene.Mechanisms().InRole<HatMechanism>()) return hats->Hats();
        return {};
    }

    // Steps until the main candy is hidden in a hat; answers its speed (units per second) in the step
    // before, or -1 when it never went in.
    static float RunUntilSwallowed(LevelPlayer& player, int limit = 200) {
        CandyContext& candy = *player.Scene().Bodies().candies.at(0);
        for (int tick = 0; tick < limit; ++tick) {
            const float speed = MathHelper::VectLength(candy.WholeBody->Point->v);
            player.Run(1, false);
            if (candy.Lifecycle.Presence() == CandyPresence::Hidden) return speed;
        }
        return -1;
    }
};

// An entry hat opening upward under the candy, and an exit hat facing the given angle.
std::string TwoHats(const std::string& exitAngle) {
    return R"(<candy x="200" y="60"/><sock group="0" x="200" y="200" angle="-90"/>)"
           R"(<sock group="0" x="600" y="300" angle=")" +
           exitAngle + R"("/>)";
}

TEST(HatExitSpeed, IsNineTenthsOfTheEntrySpeedTimesTheModelsMultiplier) {
    struct Case {
        bool mobile;
        Vector velocity;
        float exit;
    };
    for (const Case& c : {Case{false, {0, 1000}, 1260}, Case{true, {0, 1000}, 900}, Case{false, {0, 0}, 0},
                          Case{false, {-600, 800}, 1260}}) {
        ActivePhysicsConstants::Configure(c.mobile, false);
        EXPECT_NEAR(HatMechanism::ExitSpeed(c.velocity), c.exit, 1e-2) << c.mobile;
    }
    ActivePhysicsConstants::Reset();
}

TEST_F(HatScene, ACandyFallingInLeavesTheOtherHatAlongItsFacingWithTheTeleportSound) {
    auto player = Play(TwoHats("0"));
    GameScene& scene = player->Scene();
    ASSERT_EQ(Hats(scene).size(), 2u);
    ASSERT_GT(RunUntilSwallowed(*player), 0);
    EXPECT_EQ(effects->Count("teleport"), 1);
    CandyContext& candy = *scene.Bodies().candies.at(0);
    ASSERT_NE(candy.Lifecycle.Transport(), nullptr);
    EXPECT_GT(candy.Lifecycle.Transport()->ExitSpeed, 500);
    // It comes out 0.1 s later, moving right from the exit hat facing right.
    int ticks = 0;
    for (; ticks < 10 && candy.Lifecycle.Presence() == CandyPresence::Hidden; ++ticks) player->Run(1, false);
    EXPECT_GE(ticks, 5);
    ASSERT_EQ(candy.Lifecycle.Presence(), CandyPresence::Present);
    const std::shared_ptr<Sock> exit = Hats(scene).at(1);
    const ConstrainedPoint& p = *candy.WholeBody->Point;
    EXPECT_NEAR(p.pos.Y, exit->y, 10);
    EXPECT_GT(p.pos.X, exit->x + 10);
    EXPECT_GT(p.v.X, 10 * std::fabs(p.v.Y));
    EXPECT_EQ(exit->state, Sock::Used);
    EXPECT_EQ(Hats(scene).at(0)->state, Sock::Ready);  // a candy that was not flying leaves it ready
}

TEST_F(HatScene, TheCandyLeavesAtTheExitsOpeningAlongItsFacingAtTheTripsSpeed) {
    struct Case {
        bool mobile;
        std::string angle;
        Vector offset;     // from the exit hat's position
        Vector direction;  // of the velocity
    };
    for (const Case& c : {Case{false, "0", {16, 0}, {1, 0}}, Case{true, "0", {24, 0}, {1, 0}},
                          Case{false, "90", {0, 16}, {0, 1}}, Case{false, "180", {-16, 0}, {-1, 0}},
                          Case{false, "-90", {0, -16}, {0, -1}}}) {
        auto player = Play(TwoHats(c.angle));
        ActivePhysicsConstants::Configure(c.mobile, false);  // after the level, which sets the desktop model
        GameScene& scene = player->Scene();
        const std::shared_ptr<Sock> exit = Hats(scene).at(1);
        const auto candy = scene.Bodies().candies.at(0);
        auto trip = CandyTransportSession::ForSock(candy, exit, 1000);
        std::optional<CandyAttachmentSnapshot> detached;
        ASSERT_TRUE(candy->Lifecycle.TryHide(trip, detached));
        HatMechanism::Teleport(scene.Context(), trip);
        ConstrainedPoint& p = *candy->WholeBody->Point;
        EXPECT_NEAR(p.pos.X, exit->x + c.offset.X, 1e-2) << c.angle << " " << c.mobile;
        EXPECT_NEAR(p.pos.Y, exit->y + c.offset.Y, 1e-2) << c.angle;
        EXPECT_NEAR(p.v.X, 1000 * c.direction.X, 1e-2) << c.angle;
        EXPECT_NEAR(p.v.Y, 1000 * c.direction.Y, 1e-2) << c.angle;
        EXPECT_NEAR(p.prevPos.X, p.pos.X - p.v.X / 60, 1e-2) << c.angle;
        EXPECT_EQ(candy->Lifecycle.Presence(), CandyPresence::Present);
        p.pos.X = 0;
        const Vector before = p.pos;
        HatMechanism::Teleport(scene.Context(), trip);  // a second completion of the same trip does nothing
        EXPECT_EQ(p.pos, before);
        ActivePhysicsConstants::Reset();
    }
}

TEST_F(HatScene, TheExitHatRestsForEightTenthsOfASecondThenIsReadyAgain) {
    // The exit sends the candy right across the whole map, so the level is still playing meanwhile.
    auto player = Play(R"(<candy x="200" y="60"/><sock group="0" x="200" y="200" angle="-90"/>)"
                       R"(<sock group="0" x="40" y="300" angle="0"/>)");
    GameScene& scene = player->Scene();
    ASSERT_GT(RunUntilSwallowed(*player), 0);
    const std::shared_ptr<Sock> exit = Hats(scene).at(1);
    EXPECT_EQ(exit->state, Sock::Used);
    // Set in the entry hat's turn; the exit, later in the list, already counted this step.
    EXPECT_NEAR(exit->readyTimer, Sock::ReadyDelay - GameScene::StepSeconds, 1e-4);
    player->Run(40, false);  // 0.64 s
    EXPECT_EQ(exit->state, Sock::Used);
    player->Run(12, false);  // past 0.8 s
    EXPECT_EQ(exit->state, Sock::Ready);
}

TEST_F(HatScene, ACandyRisingThroughTheOpeningIsNotSwallowed) {
    // The candy starts under the entry hat's opening and is thrown upward through it.
    auto player = Play(R"(<candy x="200" y="260"/><sock group="0" x="200" y="200" angle="-90"/>)"
                       R"(<sock group="0" x="600" y="300" angle="0"/>)");
    ConstrainedPoint& p = *MainBody(player->Scene()).Point;
    p.prevPos = {p.pos.X, p.pos.Y + 25};  // moving up 25 units a step
    EXPECT_EQ(RunUntilSwallowed(*player, 12), -1);
    EXPECT_EQ(effects->Count("teleport"), 0);
}

TEST_F(HatScene, ACandyEnteringAnyHatOfAGroupLeavesByTheFirstOtherInLoadOrder) {
    auto player = Play(R"(<candy x="200" y="60"/><sock group="4" x="700" y="100" angle="0"/>)"
                       R"(<sock group="3" x="400" y="300" angle="0"/>)"
                       R"(<sock group="4" x="200" y="200" angle="-90"/>)"
                       R"(<sock group="4" x="500" y="100" angle="0"/>)");
    GameScene& scene = player->Scene();
    const auto hats = Hats(scene);
    ASSERT_EQ(hats.size(), 4u);
    HatMechanism& mechanism = *scene.Mechanisms().InRole<HatMechanism>().at(0);
    EXPECT_EQ(mechanism.ExitFor(*hats[2]), hats[0]);
    EXPECT_EQ(mechanism.ExitFor(*hats[0]), hats[2]);
    EXPECT_EQ(mechanism.ExitFor(*hats[1]), nullptr);
    ASSERT_GT(RunUntilSwallowed(*player), 0);
    player->Run(8, false);
    EXPECT_NEAR(MainBody(scene).Point->pos.Y, hats[0]->y, 10);
    EXPECT_GT(MainBody(scene).Point->pos.X, hats[0]->x);
}

TEST_F(HatScene, AtChristmasTheFirstTwoGroupsAreSocksAndTheTeleportJingles) {
    struct Case {
        int group;
        bool christmas;
        std::string texture;
    };
    for (const Case& c :
         {Case{0, false, "obj_hat"}, Case{1, true, "obj_sock_xmas"}, Case{-4, true, "obj_sock_xmas"},
          Case{2, true, "obj_hat"}, Case{0, true, "obj_sock_xmas"}})
        EXPECT_EQ(Sock::TextureFor(c.group, c.christmas), c.texture) << c.group << " " << c.christmas;
    SpecialEvents::OverrideToday = std::chrono::local_days{std::chrono::year{2024} / 12 / 20};
    auto player = Play(TwoHats("0"));
    EXPECT_EQ(Hats(player->Scene()).at(0)->textureName, "obj_sock_xmas");
    ASSERT_GT(RunUntilSwallowed(*player), 0);
    EXPECT_EQ(effects->Count("teleport_xmas"), 1);
    EXPECT_EQ(effects->Count("teleport"), 0);
}

TEST_F(HatScene, AHatWithoutAPartnerSwallowsNothing) {
    auto player = Play(R"(<candy x="200" y="60"/><sock group="1" x="200" y="200" angle="-90"/>)");
    EXPECT_EQ(RunUntilSwallowed(*player, 90), -1);
    EXPECT_GT(MainBody(player->Scene()).Point->pos.Y, player->ToWorld({200, 200}).Y);
}

TEST_F(HatScene, WhileTimeIsFrozenAHatNeitherMovesNorSwallows) {
    auto player = Play(R"(<candy x="200" y="60"/><sock group="0" x="200" y="200" angle="-90" path="RC30" )"
                       R"(moveSpeed="40"/><sock group="0" x="600" y="300" angle="0"/>)");
    GameScene& scene = player->Scene();
    const auto hat = Hats(scene).at(0);
    player->Run(1, false);  // the first update puts the hat on its path
    scene.Context().SetTimeFrozen(true);
    const float x = hat->x, y = hat->y;
    player->Run(30, false);
    EXPECT_EQ(hat->x, x);
    EXPECT_EQ(hat->y, y);
    EXPECT_EQ(scene.Bodies().candies.at(0)->Lifecycle.Presence(), CandyPresence::Present);
}

TEST_F(HatScene, HostileHatsAreClampedWithALogLineAndTheLevelPlays) {
    testing::ScopedLogCapture log;
    auto player = Play(R"(<candy x="426" y="100"/>
        <sock group="NaN" x="inf" y="-inf" angle="1e39"/>
        <sock group="99999999999" x="10" y="20" angle="NaN"/>
        <sock group="-5" x="10" y="20" angle="7200" path="RC999999999" moveSpeed="inf"/>
        <sock group="2.5" angle="-1e30"/>
        <sock group=" +3 " x="100" y="100" angle="400"/>
        <sock/>)");
    GameScene& scene = player->Scene();
    const auto hats = Hats(scene);
    ASSERT_EQ(hats.size(), 6u);
    EXPECT_EQ(hats[0]->group, 0);
    EXPECT_EQ(hats[1]->group, 0);
    EXPECT_EQ(hats[2]->group, -5);
    EXPECT_EQ(hats[3]->group, 0);
    EXPECT_EQ(hats[4]->group, 3);
    for (const auto& hat : hats) {
        EXPECT_TRUE(std::isfinite(hat->rotation));
        EXPECT_LE(std::fabs(hat->rotation), 360.0f + 90.0f);
        EXPECT_TRUE(std::isfinite(hat->x) && std::isfinite(hat->y));
    }
    EXPECT_NEAR(hats[4]->rotation, 40.0f + 90.0f, 1e-3);
    EXPECT_TRUE(log->Contains("group 'NaN'", "SockGroupRefused"));
    EXPECT_TRUE(log->Contains("group '2.5'", "SockGroupRefused"));
    EXPECT_FALSE(log->Contains("group ' +3 '", "SockGroupRefused"));
    EXPECT_TRUE(log->Contains("maps/test.xml", "SockAngleWrapped"));
    EXPECT_TRUE(log->Contains("angle 7200", "SockAngleWrapped"));
    player->Run(120, false);
}

}  // namespace
}  // namespace corvx
