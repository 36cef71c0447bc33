// Mechanical hands in played levels: the catch distance, letting go on a tap at the claw and settling,
// turning by taps on a joint (with the ignored and the queued tap), a hand taking the candy from another,
// claps, the caught candy's bounce, and the level element's hostile forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/hands/HandMechanism.h"
#include "mechanisms/hands/MechanicalHand.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class HandScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<MechanicalHand>> Hands(GameScene& scene) {
        for (const auto& hands : scene.Mechanisms().InRole<HandMechanism>()) return hands->Hands();
        return {};
    }
    // The level point (what a tap takes) of a world point.
    static Vector ToLevel(LevelPlayer& player, Vector world) {
        const Vector origin = player.ToWorld({0, 0});
        return {(world.X - origin.X) / 3, (world.Y - origin.Y) / 3};
    }
    // A hand at (300, 200) whose one segment of 40 points right: its claw is 120 + 60 world units right.
    static std::string RightHand(bool rotatable = false) {
        return R"(<hand x="300" y="200" segmentsCount="1" segment1Angle="0" segment1Length="40" segment1Rotatable=")" +
               std::string(rotatable ? "true" : "false") + R"("/>)";
    }
};

TEST_F(HandScene, TheClawPointSitsAtTheTipPlusTheAtlasOffsetAndTurnsWithTheChain) {
    auto player = Play(R"(<candy x="100" y="50"/><grab x="100" y="10" length="40" radius="-1"/>)"
                       R"(<hand x="300" y="200" segmentsCount="2" segment1Angle="0" segment1Length="40")"
                       R"( segment2Angle="-90" segment2Length="20"/>)");
    const auto hands = Hands(player->Scene());
    ASSERT_EQ(hands.size(), 1u);
    const Vector base = player->ToWorld({300, 200});
    // 120 right, then 60 up (-90 reads as 270), then the 60 of the claw offset along the last segment.
    EXPECT_NEAR(hands[0]->clawPoint->pos.X, base.X + 120, 0.01);
    EXPECT_NEAR(hands[0]->clawPoint->pos.Y, base.Y - 60 - 60, 0.01);
    EXPECT_FLOAT_EQ(hands[0]->segments[1].rotation, 270);
}

TEST_F(HandScene, ACandyIsCaughtOnlyWithinReachOfAnIdleClaw) {
    // The claw is at level (360, 200); a candy 25 level units above is 75 world units away, 26 is 78.
    for (const int above : {25, 26}) {
        effects->sounds.clear();
        auto player = Play(R"(<candy x="360" y=")" + std::to_string(200 - above) + R"("/>)" + RightHand());
        GameScene& scene = player->Scene();
        player->Run(1, false);
        const auto hands = Hands(scene);
        const bool caught = above == 25;
        EXPECT_EQ(hands.at(0)->state, caught ? MechanicalHand::Holding : MechanicalHand::Idle) << above;
        EXPECT_EQ(MainBody(scene).Owner->Lifecycle.Attachments.Hand == hands[0], caught) << above;
        EXPECT_EQ(effects->Count("hand_catch"), caught ? 1 : 0) << above;
    }
}

TEST_F(HandScene, AHeldCandyStaysOnTheClawUntilATapAtTheClawLetsItGoQuietly) {
    auto player = Play(R"(<candy x="360" y="180"/>)" + RightHand());
    GameScene& scene = player->Scene();
    player->Run(60, false);
    const auto hand = Hands(scene).at(0);
    ASSERT_EQ(hand->state, MechanicalHand::Holding);
    EXPECT_NEAR(MathHelper::VectDistance(MainBody(scene).Point->pos, hand->clawPoint->pos), 0, 0.5);
    // A tap 50 world units from the claw lets go.
    const Vector tap = ToLevel(*player, {hand->clawPoint->pos.X, hand->clawPoint->pos.Y + 50});
    player->Tap(60, tap);
    player->Run(1, false);
    EXPECT_EQ(hand->state, MechanicalHand::Releasing);
    EXPECT_FALSE(MainBody(scene).Owner->Lifecycle.Attachments.Hand);
    EXPECT_EQ(effects->Count("hand_drop"), 1);
    // It settles once the candy fell more than 102 away, without a second drop sound.
    int settledAt = -1;
    for (int tick = 0; tick < 120 && settledAt < 0; ++tick) {
        player->Run(1, false);
        if (hand->state == MechanicalHand::Idle) settledAt = tick;
    }
    ASSERT_GE(settledAt, 0);
    EXPECT_GT(MathHelper::VectDistance(MainBody(scene).Point->pos, hand->clawPoint->pos), 102.0f);
    EXPECT_EQ(effects->Count("hand_drop"), 1);
}

TEST_F(HandScene, ACaughtCandySwellsAndSettlesBackWithTheClawsCatchWithinATenthOfASecond) {
    auto player = Play(R"(<candy x="360" y="180"/>)" + RightHand());
    GameScene& scene = player->Scene();
    const auto candy = scene.Bodies().candies.at(0);
    const float base = candy->HandCatchScale();
    const auto pictures = candy->HandCatchVisuals();
    ASSERT_FALSE(pictures.empty());
    player->Run(1, false);
    ASSERT_EQ(Hands(scene).at(0)->state, MechanicalHand::Holding);
    float largest = 0;
    for (int step = 0; step < 8; ++step) {
        player->Run(1, false);
        largest = std::max(largest, pictures[0]->scaleX);
        EXPECT_FLOAT_EQ(pictures[0]->scaleX, pictures[0]->scaleY) << step;
    }
    // Up to a tenth larger at the top of the swell, and back to its own size once the bounce is over.
    EXPECT_GT(largest, base * 1.05f);
    EXPECT_LE(largest, base * 1.1f + 1e-4f);
    for (const auto& picture : pictures) EXPECT_FLOAT_EQ(picture->scaleX, base);
}

TEST_F(HandScene, ABouncerHitFreesTheCandyOnlyFromAHandThatCaughtItMoreThanATenthOfASecondAgo) {
    auto player = Play(R"(<candy x="360" y="180"/>)" + RightHand());
    GameScene& scene = player->Scene();
    player->Run(1, false);
    const auto hand = Hands(scene).at(0);
    ASSERT_EQ(hand->state, MechanicalHand::Holding);
    ConstrainedPoint* point = MainBody(scene).Point.get();
    // What a bouncer does when the candy hits it: 0.032 s after the catch, then 0.112 s after.
    player->Run(2, false);
    scene.Context().HandKeepersLetGo(point, true);
    EXPECT_EQ(hand->state, MechanicalHand::Holding);
    player->Run(5, false);
    scene.Context().HandKeepersLetGo(point, true);
    EXPECT_EQ(hand->state, MechanicalHand::Releasing);
    EXPECT_EQ(effects->Count("hand_drop"), 1);
}

TEST_F(HandScene, JointTapsTurnQuarterTurnsIgnoringATapInTheFirstEighthOfASecondAndQueuingALaterOne) {
    struct Case {
        std::vector<int> taps;  // ticks
        float turned;
    };
    for (const Case& c : {Case{{1}, 90}, Case{{1, 4}, 90}, Case{{1, 4, 10}, 180}, Case{{1, 40}, 180}}) {
        effects->sounds.clear();
        auto player = Play(R"(<candy x="100" y="50"/><grab x="100" y="10" length="40" radius="-1"/>)" +
                           RightHand(true));
        for (const int tick : c.taps) player->Tap(tick, {300, 210});
        player->Run(90, false);
        const auto hand = Hands(player->Scene()).at(0);
        EXPECT_FLOAT_EQ(hand->segments[0].rotation, c.turned) << c.taps.size() << " taps";
        EXPECT_EQ(effects->Count("hand_rotate"), static_cast<int>(c.taps.size()));
        EXPECT_TRUE(hand->turnedByPlayer);
    }
}

TEST_F(HandScene, AHandTakesTheCandyFromAnotherThatLetsGoLoudlyAndIsLastInTheList) {
    // Hand B, first in the list, waits under hand A, which holds the candy and turns it down onto B's claw.
    auto player =
        Play(R"(<candy x="360" y="180"/>)"
             R"(<hand x="300" y="340" segmentsCount="1" segment1Angle="270" segment1Length="40"/>)" +
             RightHand(true));
    GameScene& scene = player->Scene();
    player->Run(30, false);
    const auto b = Hands(scene).at(0);
    const auto a = Hands(scene).at(1);
    ASSERT_EQ(a->state, MechanicalHand::Holding);
    player->Tap(31, {300, 200});
    player->Run(60, false);
    EXPECT_EQ(b->state, MechanicalHand::Holding);
    EXPECT_EQ(MainBody(scene).Owner->Lifecycle.Attachments.Hand, b);
    EXPECT_EQ(Hands(scene).back(), b);
    EXPECT_EQ(Hands(scene).front(), a);
    EXPECT_EQ(effects->Count("hand_catch"), 2);
    // A stays releasing while its claw is by B's, and settles with the drop once it turns away.
    EXPECT_EQ(a->state, MechanicalHand::Releasing);
    EXPECT_EQ(effects->Count("hand_drop"), 0);
    player->Tap(100, {300, 200});
    player->Run(60, false);
    EXPECT_EQ(a->state, MechanicalHand::Idle);
    EXPECT_EQ(effects->Count("hand_drop"), 1);
    EXPECT_EQ(b->state, MechanicalHand::Holding);
}

TEST_F(HandScene, TwoIdleClawsClapOnceWhenTheyMeetAfterThePlayerTurnedOne) {
    const std::string candy = R"(<candy x="100" y="50"/><grab x="100" y="10" length="40" radius="-1"/>)";
    // A points up; a turn points it right, its claw then 39 world units from B's claw.
    const std::string a =
        R"(<hand x="300" y="200" segmentsCount="1" segment1Angle="270" segment1Length="40" segment1Rotatable="true"/>)";
    const std::string b =
        R"(<hand x="433" y="200" segmentsCount="1" segment1Angle="180" segment1Length="40"/>)";
    auto player = Play(candy + a + b);
    player->Run(30, false);
    EXPECT_EQ(effects->Count("hand_clap"), 0);
    player->Tap(31, {300, 200});
    player->Run(120, false);
    EXPECT_EQ(effects->Count("hand_clap"), 1);

    // Claws that meet without a turn by the player do not clap.
    effects->sounds.clear();
    auto still = Play(
        candy + R"(<hand x="300" y="200" segmentsCount="1" segment1Angle="0" segment1Length="40"/>)" + b);
    still->Run(60, false);
    EXPECT_EQ(effects->Count("hand_clap"), 0);
}

// The claw's bounces as the played level runs them: the closed claw (a tenth) and its fingers (a
// quarter) swell as it catches, the open claw as it lets go (a quarter) and as two claws clap (a tenth);
// each swells in 0.05 s and is back to its size within a tenth of a second, the others staying still.
TEST_F(HandScene, TheClawsOpenClosedAndFingerBouncesSwellByTheirAmplitudesAndSettle) {
    enum class Event { Catch, LetGo, Clap };
    struct Case {
        Event event;
        CatchBounce MechanicalHand::*bounce;
        float amplitude;
        const char* name;
    };
    const Case cases[] = {{Event::Catch, &MechanicalHand::closedBounce, 0.1f, "closed on a catch"},
                          {Event::Catch, &MechanicalHand::fingersBounce, 0.25f, "fingers on a catch"},
                          {Event::LetGo, &MechanicalHand::openBounce, 0.25f, "open on letting go"},
                          {Event::Clap, &MechanicalHand::openBounce, 0.1f, "open on a clap"}};
    const std::string candyAway = R"(<candy x="100" y="50"/><grab x="100" y="10" length="40" radius="-1"/>)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects->sounds.clear();
        std::unique_ptr<LevelPlayer> player;
        if (c.event == Event::Clap) {
            player = Play(
                candyAway +
                R"(<hand x="300" y="200" segmentsCount="1" segment1Angle="270" segment1Length="40" segment1Rotatable="true"/>)"
                R"(<hand x="433" y="200" segmentsCount="1" segment1Angle="180" segment1Length="40"/>)");
        } else {
            player = Play(R"(<candy x="360" y="180"/>)" + RightHand());
        }
        GameScene& scene = player->Scene();
        const auto hand = Hands(scene).at(0);
        // Up to the tick the event happens.
        if (c.event == Event::LetGo) {
            player->Run(60, false);
            ASSERT_EQ(hand->state, MechanicalHand::Holding);
            player->Tap(60, ToLevel(*player, {hand->clawPoint->pos.X, hand->clawPoint->pos.Y + 50}));
            for (int tick = 0; tick < 10 && hand->state != MechanicalHand::Releasing; ++tick)
                player->Run(1, false);
            ASSERT_EQ(hand->state, MechanicalHand::Releasing);
        } else if (c.event == Event::Clap) {
            player->Run(30, false);
            player->Tap(31, {300, 200});
            for (int tick = 0; tick < 120 && effects->Count("hand_clap") == 0; ++tick) player->Run(1, false);
            ASSERT_EQ(effects->Count("hand_clap"), 1);
        } else {
            player->Run(1, false);
            ASSERT_EQ(hand->state, MechanicalHand::Holding);
        }
        // A clap swells both claws, each from its own step of the clap.
        std::vector<std::shared_ptr<MechanicalHand>> swelling{hand};
        if (c.event == Event::Clap) swelling = Hands(scene);
        std::vector<float> peaks(swelling.size(), 0);
        for (int tick = 0; tick < 8; ++tick) {
            for (const auto& each : Hands(scene)) {
                const bool swells = std::find(swelling.begin(), swelling.end(), each) != swelling.end();
                // A catch runs the closed claw's and the fingers' bounces, the others the open claw's.
                for (CatchBounce MechanicalHand::*other :
                     {&MechanicalHand::openBounce, &MechanicalHand::closedBounce,
                      &MechanicalHand::fingersBounce}) {
                    const bool runs = (c.event == Event::Catch) != (other == &MechanicalHand::openBounce);
                    if (!runs || !swells) {
                        EXPECT_FLOAT_EQ(((*each).*other).Factor(), 1) << tick;
                    }
                }
            }
            for (size_t k = 0; k < swelling.size(); ++k)
                peaks[k] = std::max(peaks[k], ((*swelling[k]).*c.bounce).Factor());
            player->Run(1, false);
        }
        for (size_t k = 0; k < swelling.size(); ++k) {
            // The top of the swell lies on a step's edge give or take one step's easing.
            EXPECT_LE(peaks[k], 1 + c.amplitude + 1e-5f) << k;
            EXPECT_GE(peaks[k], 1 + c.amplitude * 0.85f) << k;
            EXPECT_FALSE(((*swelling[k]).*c.bounce).Running()) << k;
            EXPECT_FLOAT_EQ(((*swelling[k]).*c.bounce).Factor(), 1) << k;
        }
    }
}

TEST_F(HandScene, AHostileHandElementIsRefusedOrClampedWithALogLineAndThePlayGoesOn) {
    struct Case {
        std::string attributes;
        size_t segments;  // 0: refused
        std::string event;
    };
    const std::vector<Case> cases{
        {R"(segmentsCount="0")", 0, "HandRefused"},
        {"", 0, "HandRefused"},
        {R"(segmentsCount="-4")", 0, "HandRefused"},
        {R"(segmentsCount="two")", 0, "HandRefused"},
        {R"(segmentsCount="2147483647")", MechanicalHand::MaxSegments, "HandValueClamped"},
        {R"(segmentsCount=" +2 " segment1Length="-5" segment2Length="5000")", 2, "HandValueClamped"},
        {R"(segmentsCount="1" segment1Length="-50")", 1, "HandValueClamped"},
        {R"(segmentsCount="1" segment1Length="1e30" segment1Angle="-1e38")", 1, "HandValueClamped"},
        {R"(segmentsCount="1" segment1Length="30" segment1Angle="-90" segment1Rotatable="TRUE")", 1, ""},
    };
    for (const Case& c : cases) {
        testing::ScopedLogCapture log;
        auto player = Play(R"(<candy x="100" y="50"/><grab x="100" y="10" length="40" radius="-1"/>)"
                           R"(<hand x="300" y="200" )" +
                           c.attributes + "/>");
        GameScene& scene = player->Scene();
        const auto hands = Hands(scene);
        if (c.segments == 0) {
            EXPECT_TRUE(hands.empty()) << c.attributes;
        } else {
            ASSERT_EQ(hands.size(), 1u) << c.attributes;
            EXPECT_EQ(hands[0]->segments.size(), c.segments) << c.attributes;
            for (const auto& segment : hands[0]->segments) {
                EXPECT_TRUE(std::isfinite(segment.rotation)) << c.attributes;
                EXPECT_GE(segment.length, 0) << c.attributes;
                EXPECT_LE(segment.length, 3000) << c.attributes;
            }
        }
        int logged = 0;
        for (const auto& entry : log->Entries()) {
            if (entry.eventName != "HandRefused" && entry.eventName != "HandValueClamped") continue;
            ++logged;
            EXPECT_EQ(entry.eventName, c.event) << c.attributes;
            EXPECT_NE(entry.message.find("test.xml"), std::string::npos) << entry.message;
            EXPECT_NE(entry.message.find("hand"), std::string::npos) << entry.message;
        }
        EXPECT_EQ(logged > 0, !c.event.empty()) << c.attributes;
        player->Tap(2, {300, 200});
        player->Run(60, false);
        for (const auto& hand : hands) {
            EXPECT_TRUE(std::isfinite(hand->clawPoint->pos.X)) << c.attributes;
            EXPECT_TRUE(std::isfinite(hand->clawPoint->pos.Y)) << c.attributes;
        }
    }
}

}  // namespace
}  // namespace corvx
