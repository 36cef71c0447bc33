// The wheel on a rope anchor, through the scene's touch handlers: a finger in the square around it turns
// it, rolling the rope out one way and in the other way (a finger moving straight at the centre shortens
// it by the smallest step), a long rope is not lengthened further, and the reel shrinks as the rope grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"
#include "visual/Image.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

constexpr float kPi = 3.14159265f;

class WheelAnchor : public ::testing::Test {
protected:
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    // A candy on a rope of `length` level units from a wheel anchor at (426, 60).
    static std::unique_ptr<LevelPlayer> Loaded(int length) {
        auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
        EXPECT_TRUE(player->LoadText(Level(
            "<candy x=\"426\" y=\"" + std::to_string(60 + length) + "\"/><grab x=\"426\" y=\"60\" length=\"" +
            std::to_string(length) + "\" radius=\"-1\" wheel=\"true\"/><target x=\"700\" y=\"440\"/>")));
        return player;
    }
    // The rest lengths of the rope's links, head to tail.
    static float RestLength(const Bungee& rope) {
        float length = 0;
        for (size_t i = 0; i + 1 < rope.parts.size(); ++i)
            for (const Constraint& link : rope.parts[i + 1]->constraints)
                if (link.cp == rope.parts[i].get()) length += link.restLength;
        return length;
    }
    // The finger on the wheel 20 level units from its centre, turned `degrees` per move.
    static int Turn(LevelPlayer& player, int tick, float degreesPerMove, int moves) {
        auto at = [](float deg) {
            const float a = deg * kPi / 180.0f;
            return Vector{426 + 20 * std::cos(a), 60 + 20 * std::sin(a)};
        };
        player.Down(tick, 1, at(0));
        for (int k = 1; k <= moves; ++k) player.Move(tick + k, 1, at(degreesPerMove * static_cast<float>(k)));
        player.Up(tick + moves + 1, 1, at(degreesPerMove * static_cast<float>(moves)));
        return tick + moves + 2;
    }
};

TEST_F(WheelAnchor, TheRollOfOneMoveIsBoundedByTheModel) {
    struct Case {
        bool mobile;
        float degrees;
        float step;
    };
    const Case cases[] = {{false, 0, -1},     {false, 0.5f, 1},    {false, 3, 3}, {false, 40, 4.5f},
                          {false, -0.5f, -1}, {false, -40, -4.5f}, {true, 0, -3}, {true, 2, 3},
                          {true, 5, 5},       {true, 40, 6},       {true, -4, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.mobile ? " mobile" : " desktop"));
        ActivePhysicsConstants::Configure(c.mobile, false);
        EXPECT_FLOAT_EQ(WheelControl::RollStep(c.degrees), c.step);
    }
}

TEST_F(WheelAnchor, AFingerMovingStraightOutShortensTheRopeByOneEachMove) {
    auto player = Loaded(150);
    player->Run(10, false);
    const std::shared_ptr<Grab> anchor = player->Scene().grabs.at(0);
    ASSERT_TRUE(anchor->wheel);
    const float before = RestLength(*anchor->Rope());
    player->Down(10, 1, {446, 60});
    for (int k = 1; k <= 6; ++k) player->Move(10 + k, 1, {446.0f + 2.0f * static_cast<float>(k), 60});
    player->Up(17, 1, {458, 60});
    player->Run(8, false);
    EXPECT_NEAR(RestLength(*anchor->Rope()), before - 6, 0.01f);
    EXPECT_EQ(anchor->wheel->operatingTouch, -1);
}

TEST_F(WheelAnchor, TurningOneWayRollsTheRopeOutAndTheOtherWayWindsItIn) {
    auto player = Loaded(150);
    player->Run(10, false);
    const std::shared_ptr<Grab> anchor = player->Scene().grabs.at(0);
    const float before = RestLength(*anchor->Rope());
    // Clockwise on the screen, 20 degrees a move: the largest roll each (the rope keeps whole units).
    int tick = Turn(*player, 10, 20, 8);
    player->Run(tick - 10, false);
    const float out = RestLength(*anchor->Rope());
    EXPECT_GE(out, before + 8 * 4.0f);
    EXPECT_LE(out, before + 8 * 4.5f);
    const int end = Turn(*player, tick, -20, 8);
    player->Run(end - tick, false);
    const float back = RestLength(*anchor->Rope());
    EXPECT_LE(back, out - 8 * 4.0f);
    EXPECT_GE(back, out - 8 * 5.0f);
}

TEST_F(WheelAnchor, ALongRopeIsNotLengthenedAndAPressOutsideTheSquareTurnsNothing) {
    // The wheel's rope reaches 644 level units (1932 world) across the map; a second rope holds the candy up.
    auto player = std::make_unique<LevelPlayer>(LevelPlayer::UseShippedTextures);
    ASSERT_TRUE(player->LoadText(Level(R"(<candy x="600" y="300"/>
        <grab x="20" y="20" length="644" radius="-1" wheel="true"/>
        <grab x="600" y="200" length="100" radius="-1"/><target x="800" y="440"/>)")));
    player->Run(10, false);
    const std::shared_ptr<Grab> anchor = player->Scene().grabs.at(0);
    ASSERT_TRUE(anchor->wheel);
    ASSERT_GE(anchor->Rope()->GetLength(), 1650);
    const float before = RestLength(*anchor->Rope());
    player->Down(10, 1, {40, 20});
    for (int k = 1; k <= 6; ++k) {
        const float a = 20.0f * static_cast<float>(k) * kPi / 180.0f;
        player->Move(10 + k, 1, {20 + 20 * std::cos(a), 20 + 20 * std::sin(a)});
    }
    player->Up(17, 1, {20, 40});
    player->Run(8, false);
    EXPECT_FLOAT_EQ(RestLength(*anchor->Rope()), before);
    // 40 level units (120 world) below the wheel lies outside its 220 x 220 square.
    player->Down(18, 1, {20, 60});
    player->Move(19, 1, {2, 60});
    player->Move(20, 1, {2, 70});
    player->Up(21, 1, {2, 70});
    player->Run(5, false);
    EXPECT_FLOAT_EQ(RestLength(*anchor->Rope()), before);
    EXPECT_EQ(anchor->wheel->operatingTouch, -1);
}

TEST_F(WheelAnchor, TheReelShrinksAsTheRopeGrows) {
    for (const int length : {100, 250}) {
        SCOPED_TRACE(length);
        auto player = Loaded(length);
        player->Run(120, false);  // the candy hangs still
        const std::shared_ptr<Grab> anchor = player->Scene().grabs.at(0);
        ASSERT_TRUE(anchor->wheel && anchor->wheel->body);
        const float f = 0.7f * static_cast<float>(anchor->Rope()->GetLength());
        EXPECT_NEAR(anchor->wheel->body->scaleX, std::clamp(1 - f / 700, 0.0f, 1.2f), 0.01f);
    }
}

}  // namespace
}  // namespace corvx
