// Night levels and light bulbs in a played level: a night level without a bulb, or whose last bulb
// leaves the screen, is lost while candy remains (a day level is not); stars are lit only within a
// bulb's radius and an unlit star is not collected; a monster in the dark falls asleep and does not eat,
// one in a bulb's light wakes and eats; a bulb without a lit radius lights nothing; hostile lit radii are
// clamped with a log line naming the level and the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/Star.h"
#include "game/TargetStates.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/night/LightBulb.h"
#include "mechanisms/night/NightLighting.h"
#include "mechanisms/night/NightSleepState.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::LevelOutcome;
using testing::LevelPlayer;

// Test fixture that turns a few object elements into a whole level document and plays it. The
// sound effects given to the scene are the base fixture's own, while the textures are the shipped
// ones, so sizes such as the glow's width come from real pictures.
class NightLevel : public testing::MechanismSceneFixture {
protected:
    // Wraps the objects in a full level text. The `night` flag changes nothing but the nightLevel
    // attribute, so a night run and a day run of the same objects can be compared directly.
    static std::string Night(const std::string& objects, bool night = true) {
        return std::string(
                   "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
                   "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\" nightLevel=\"") +
               (night ? "true" : "false") + "\"/></layer><layer name=\"objects\">" + objects +
               "</layer></level>";
    }
    // Textures and effects are put on the scene in the callback given to the player's constructor,
    // ahead of LoadText. A failed load is reported by an EXPECT, which does not stop the test: the
    // player is still returned.
    std::unique_ptr<LevelPlayer> PlayNight(const std::string& objects, bool night = true) {
        auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
        });
        EXPECT_TRUE(player->LoadText(Night(objects, night)));
        return player;
    }
    // Finds the bulb number `which`, counted from 0 among the bulbs alone. The && leaves the
    // countdown untouched for a candy that is not a bulb: with which = 1 the first bulb lowers it
    // to 0 and the second is returned. Gives null when there are too few bulbs.
    static std::shared_ptr<CandyContext> Bulb(GameScene& scene, size_t which = 0) {
        for (const auto& candy : scene.Bodies().candies)
            if (LightBulb::Of(*candy) && which-- == 0) return candy;
        return nullptr;
    }
    // Looks at the first monster alone, so the level needs a target: at(0) throws without one. The
    // result is null when that monster has no sleep state, as on a day level.
    static std::shared_ptr<NightSleepState> Sleep(GameScene& scene) {
        return std::dynamic_pointer_cast<NightSleepState>(scene.targets.at(0)->sleep);
    }
};

// The candy hangs still; the monster waits below.
const std::string kHangingCandy =
    R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/><target x="426" y="400"/>)";
// A bulb that falls freely from high up.
const std::string kFallingBulb = R"(<lightBulb x="100" y="100" litRadius="50" bulbNumber="1"/>)";

// The candy hangs on its rope and cannot be lost by falling, so the missing bulb is what ends the
// level. Three steps are run, but the end must be recorded at tick 1 at the latest.
TEST_F(NightLevel, WithoutAnyBulbANightLevelIsLostOnItsFirstStep) {
    auto player = PlayNight(kHangingCandy);
    const auto result = player->Run(3, false);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost);
    EXPECT_LE(result.endTick, 1);
}

// Plays one step at a time so that the tick at which the bulb goes can be compared with the tick
// at which the level ended. The loop stops at that step, so `result` still belongs to it
// afterwards.
TEST_F(NightLevel, ANightLevelIsLostInTheStepItsLastBulbLeavesTheScreen) {
    auto player = PlayNight(kHangingCandy + kFallingBulb);
    const auto bulb = Bulb(player->Scene());
    ASSERT_NE(bulb, nullptr);
    int left = -1;
    testing::PlayResult result;
    for (int tick = 0; tick < 400 && left < 0; ++tick) {
        result = player->Run(1, false);
        if (bulb->Lifecycle.Presence() != CandyPresence::Present) left = tick;
        if (left < 0) {
            // Checked while the bulb is still present; in the step that removes it the outcome is
            // already Lost.
            ASSERT_EQ(result.outcome, LevelOutcome::Playing) << "tick " << tick;
        }
    }
    // The bulb has to fall for a while first. One that was gone from the start would make the
    // comparison of ticks below meaningless.
    ASSERT_GT(left, 10);
    EXPECT_EQ(bulb->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(result.outcome, LevelOutcome::Lost);
    EXPECT_EQ(result.endTick, left);
}

TEST_F(NightLevel, OnADayLevelABulbLeavingTheScreenLosesNothing) {
    auto player = PlayNight(kHangingCandy + kFallingBulb, false);
    const auto bulb = Bulb(player->Scene());
    const auto result = player->Run(300, false);
    EXPECT_EQ(bulb->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(result.outcome, LevelOutcome::Playing);
    EXPECT_EQ(player->Scene().targets.at(0)->sleep, nullptr);  // monsters sleep only at night
}

// A bulb hung still on a short rope at (200, 120), lighting 120 level units around it.
const std::string kHungBulb =
    R"(<lightBulb x="200" y="120" litRadius="120" bulbNumber="1"/>)"
    R"(<grab x="200" y="100" length="20" radius="-1" bindBulb="true" bulbNumber="1"/>)";

// The near star is 50 across and 30 down from the bulb, about 58 level units away and well inside
// the radius of 120. The far star is 450 to the side, so it stays dark.
TEST_F(NightLevel, StarsShineOnlyInABulbsLightAndAnUnlitStarIsNotCollected) {
    // The candy falls from (650, 100) through the dark star; the lit one is beside the bulb.
    auto player = PlayNight(kHungBulb + R"(<candy x="650" y="100"/><star x="250" y="150"/>)"
                                        R"(<star x="650" y="250"/><target x="100" y="400"/>)");
    GameScene& scene = player->Scene();
    ASSERT_EQ(scene.stars.size(), 2u);
    const auto nearStar = scene.stars[0];
    const auto farStar = scene.stars[1];
    player->Run(60, false);
    EXPECT_TRUE(nearStar->lit);
    EXPECT_FALSE(farStar->lit);
    EXPECT_EQ(scene.Level().starsCollected, 0);
    // Without this check a candy that had not reached the dark star would also leave the count at
    // 0. Positions here are world units, three to a level unit, so 200 is about 67 level units
    // below the star.
    EXPECT_GT(MainBody(scene).Point->pos.Y, farStar->y + 200);  // it fell past the dark star
}

// Both cases have a bulb, so the dark one is not lost for lack of one. As placed, the lit bulb is
// about 128 level units from the monster with a radius of 200; the other is about 360 away with a
// radius of 120. The candy drops straight at the monster, which eats it or lets it fall past.
TEST_F(NightLevel, AMonsterInTheDarkSleepsAndDoesNotEatOneInTheLightWakesAndEats) {
    struct Case {
        const char* what;
        std::string bulb;
        bool awake;
        LevelOutcome outcome;
    };
    const Case cases[] = {
        {"lit",
         R"(<lightBulb x="300" y="380" litRadius="200" bulbNumber="1"/>)"
         R"(<grab x="300" y="360" length="20" radius="-1" bindBulb="true" bulbNumber="1"/>)",
         true, LevelOutcome::Won},
        {"dark", kHungBulb, false, LevelOutcome::Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto player = PlayNight(c.bulb + R"(<candy x="426" y="250"/><target x="426" y="400"/>)");
        GameScene& scene = player->Scene();
        const auto sleep = Sleep(scene);
        ASSERT_NE(sleep, nullptr);
        // One step gives the sleep state its first observation of the light. Observed() confirms
        // that IsAwake() answers from it and not from a fresh state.
        player->Run(1, false);
        EXPECT_TRUE(sleep->Observed());
        EXPECT_EQ(sleep->IsAwake(), c.awake);
        const auto result = player->Run(400);
        EXPECT_EQ(result.outcome, c.outcome);
    }
}

// The bulb starts about 327 level units from the monster, outside its radius of 200. Straight
// below its anchor the rope would hold it at y = 80 + 430 = 510, 110 from the monster and inside
// the radius. The candy hangs far to the right so that it does not end the level meanwhile.
TEST_F(NightLevel, ASleepingMonsterWakesWhenABulbComesNear) {
    // The bulb swings on a long rope from the left: it starts far from the monster and passes over it.
    auto player =
        PlayNight(R"(<lightBulb x="100" y="380" litRadius="200" bulbNumber="1"/>)"
                  R"(<grab x="426" y="80" length="430" radius="-1" bindBulb="true" bulbNumber="1"/>)"
                  R"(<candy x="700" y="150"/><grab x="700" y="40" length="110" radius="-1"/>)"
                  R"(<target x="426" y="400"/>)");
    const auto sleep = Sleep(player->Scene());
    player->Run(2, false);
    // The monster must be asleep first, or the loop below would find it awake without any waking
    // having happened.
    ASSERT_FALSE(sleep->IsAwake());
    bool woke = false;
    for (int tick = 0; tick < 200 && !woke; ++tick) {
        player->Run(1, false);
        woke = sleep->IsAwake();
    }
    EXPECT_TRUE(woke);
    EXPECT_FLOAT_EQ(player->Scene().targets.at(0)->element->rotationCenterY, 0);
}

// The star sits 5 level units from the bulb, so any default radius worth the name would light it.
// A missing litRadius therefore has to mean 0. The glow object still exists, scaled to nothing.
TEST_F(NightLevel, ABulbWithoutALitRadiusLightsNothing) {
    auto player =
        PlayNight(R"(<lightBulb x="200" y="120" bulbNumber="1"/>)"
                  R"(<grab x="200" y="100" length="20" radius="-1" bindBulb="true" bulbNumber="1"/>)"
                  R"(<star x="200" y="125"/><candy x="650" y="150"/>)"
                  R"(<grab x="650" y="40" length="110" radius="-1"/><target x="426" y="400"/>)");
    GameScene& scene = player->Scene();
    const auto bulb = std::dynamic_pointer_cast<LightBulb>(Bulb(scene)->WholeBody->Visual);
    ASSERT_NE(bulb, nullptr);
    EXPECT_FLOAT_EQ(bulb->LitRadius(), 0);
    ASSERT_NE(bulb->Glow(), nullptr);
    EXPECT_FLOAT_EQ(bulb->Glow()->scaleX, 0);
    player->Run(10, false);
    EXPECT_FALSE(scene.stars.at(0)->lit);
}

// The radius of 120 level units is 360 world units, and the glow is 1080 across. It reaches 540
// from its centre, half as far again as the radius.
TEST_F(NightLevel, ALitRadiusScalesTheGlowToThreeTimesItAcross) {
    auto player = PlayNight(kHungBulb + kHangingCandy);
    const auto bulb = std::dynamic_pointer_cast<LightBulb>(Bulb(player->Scene())->WholeBody->Visual);
    ASSERT_NE(bulb, nullptr);
    EXPECT_FLOAT_EQ(bulb->LitRadius(), 360);
    ASSERT_GT(bulb->Glow()->width, 0);
    EXPECT_NEAR(bulb->Glow()->scaleX * static_cast<float>(bulb->Glow()->width), 3 * 360, 0.01);
    EXPECT_GT(bulb->width, 0);
}

// The room gets a texture made here, so its draws can be told from all others by the texture they
// use. The day run shows that the same room is drawn in plain white without the night.
TEST_F(NightLevel, TheRoomBehindANightLevelIsDrawnInTheNightsColourAndWhatPlaysInItIsNot) {
    for (const bool night : {true, false}) {
        SCOPED_TRACE(night ? "night" : "day");
        testing::ScopedRecordingBackend backend;
        const auto room = testing::MakeTexture(512, 512);
        LevelPlayer player([&](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
            scene.SetBackgroundTexture(room);
        });
        ASSERT_TRUE(player.LoadText(Night(kHungBulb + kHangingCandy, night)));
        // Drops whatever was recorded while loading, so that the calls below belong to one frame.
        backend->ClearCalls();
        player.Scene().Draw();
        const Color roomColour = night ? NightLighting::NightTint.ToColor() : Color::White;
        const auto roomDraws = backend->TexturedDrawsOf(room);
        ASSERT_FALSE(roomDraws.empty());
        for (const testing::RenderCall* call : roomDraws) EXPECT_EQ(call->currentColor, roomColour);
        // Nothing else takes the night's colour: the bulb's glow, the candy, the monster keep their own.
        int others = 0;
        // The room's draws are recognised by address, as roomDraws points into this same list. The
        // loop must take each call by reference: a copy would have another address and the room's
        // draws would be counted among the others.
        for (const testing::RenderCall& call : backend->calls) {
            if (call.texturedVertices.empty() ||
                std::find(roomDraws.begin(), roomDraws.end(), &call) != roomDraws.end())
                continue;
            ++others;
            // By day the room is white, a colour other pictures may well share, so the comparison
            // is made at night alone.
            if (night) {
                EXPECT_NE(call.currentColor, roomColour) << call.ToString();
            }
        }
        EXPECT_GT(others, 0);
    }
}

TEST_F(NightLevel, HostileLitRadiiAreClampedAndLogged) {
    struct Case {
        const char* given;
        float used;  // level units
        bool logged;
    };
    // Negative, unreadable and non-finite values become 0, while a finite one that is too large
    // becomes 2000. 1e39 is beyond the range of a float and so ends at 0, unlike 1e30. An empty
    // value is logged although it gives the same radius as "0", which is not.
    for (const Case& c :
         {Case{"nan", 0, true}, Case{"inf", 0, true}, Case{"-inf", 0, true}, Case{"-5", 0, true},
          Case{"1e30", 2000, true}, Case{"1e39", 0, true}, Case{"abc", 0, true}, Case{"", 0, true},
          Case{"0", 0, false}, Case{"75", 75, false}}) {
        SCOPED_TRACE(c.given);
        testing::ScopedLogCapture log;
        auto player = PlayNight(std::string(R"(<lightBulb x="10" y="20" bulbNumber="1" litRadius=")") +
                                c.given + "\"/>" + kHangingCandy);
        const auto bulb = Bulb(player->Scene());
        ASSERT_NE(bulb, nullptr);
        // The table is in level units and the bulb answers in world units: 75 becomes 225 and the
        // upper limit of 2000 becomes 6000.
        EXPECT_FLOAT_EQ(LightBulb::Of(*bulb)->LitRadius(), c.used * 3);
        EXPECT_TRUE(std::isfinite(LightBulb::Of(*bulb)->LitRadius()));
        const bool logged = log->Contains("litRadius", "LightBulbLitRadiusClamped");
        EXPECT_EQ(logged, c.logged);
        if (c.logged) {
            EXPECT_TRUE(log->Contains("maps/test.xml"));
            // The log names the position as the level file writes it, not in world units, so the
            // element can be found there.
            EXPECT_TRUE(log->Contains("lightBulb at (10, 20)"));
        }
        player->Run(5, false);  // and the level plays on
    }
}

// A day level, so the count also shows that bulbs are listed as light emitters without the night.
TEST_F(NightLevel, TheLowerCaseElementNameBuildsABulbToo) {
    auto player = PlayNight(R"(<lightbulb x="200" y="120" litRadius="10"/>)" + kHangingCandy, false);
    ASSERT_NE(Bulb(player->Scene()), nullptr);
    EXPECT_EQ(NightLighting::LightEmitters(player->Scene().Context()).size(), 1u);
}

}  // namespace
}  // namespace corvx
