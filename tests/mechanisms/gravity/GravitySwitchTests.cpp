// The gravity switch: the vector it writes into the physics (only y flips), taps on its buttons (the
// press-release rule across buttons and pointers), a level without vertical gravity that gets no switch,
// the upright start of every level and restart, the earth pictures, and a candy that falls upward.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/PackConfig.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/gravity/GravityState.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "visual/BaseElement.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"
#include "visual/ToggleButton.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;

// The sounds a switch plays are tracked ones.
class TrackingEffects : public testing::RecordingEffects {
public:
    // Names are appended in call order and nothing is filtered, so a test that compares the whole
    // vector checks the order of the sounds and also that none was played twice.
    void PlaySoundTracked(std::string_view name) override { tracked.emplace_back(name); }
    std::vector<std::string> tracked;
};

// Levels are played through the shared fixture, or through PlayText when a test needs its own
// gameDesign settings. ConstrainedPoint's gravity is static and outlives a test, so a test that
// reads it first sets a gravity itself, directly on a state or by loading a level.
class GravitySwitch : public testing::MechanismSceneFixture {
protected:
    // Both pointers hold the same recorder: the scene plays into `effects` and the tests read
    // `tracking`. A test that swaps one must swap the other as well.
    void SetUp() override { effects = tracking; }

    std::shared_ptr<TrackingEffects> tracking = std::make_shared<TrackingEffects>();

    // The reference points into the player's scene, so take it after the level is loaded and take
    // it again after another load. The check is an EXPECT because gtest's ASSERT macros return
    // void and cannot be used in a function that returns a value.
    static GravityState& Gravity(LevelPlayer& player) {
        auto* state = dynamic_cast<GravityState*>(player.Scene().gravity.get());
        EXPECT_NE(state, nullptr);
        return *state;
    }
    // A level of the given settings and objects (the map is 853 x 480, as Level() gives).
    static std::string WithSettings(const std::string& design, const std::string& objects) {
        // `design` is pasted inside the gameDesign tag and must be attribute text such as
        // globalGravityY="0", while `objects` is pasted as whole elements.
        return "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/><gameDesign "
               "ropePhysicsSpeed=\"1\" " +
               design + "/></layer><layer name=\"objects\">" + objects + "</layer></level>";
    }
    // The lambda reads `effects` through the fixture when it runs, so the scene gets the recorder
    // the member holds at that moment.
    std::unique_ptr<LevelPlayer> PlayText(const std::string& xml) {
        auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
        });
        EXPECT_TRUE(player->LoadText(xml));
        return player;
    }
};

// The candy hangs on no rope, so it falls freely from the start. The taps below use these button
// places as literal numbers, and (400, 300) as a point that hits neither button, so moving a
// switch means changing those taps too.
const std::string kCandyAndSwitches =
    R"(<candy x="426" y="100"/><gravitySwitch x="100" y="400"/><gravitySwitch x="750" y="400"/>)";

TEST_F(GravitySwitch, OnlyTheVerticalComponentFlips) {
    struct Case {
        Vector base;
        bool inverted;
        Vector expected;
    };
    // Turning negates Y rather than forcing it upward: a base of -500 becomes 500. The second case
    // also catches a stale static, since the first leaves -784 behind and the second expects 784
    // without any toggle.
    for (const Case& c : {Case{{100, 784}, true, {100, -784}}, Case{{100, 784}, false, {100, 784}},
                          Case{{-3, 2352}, true, {-3, -2352}}, Case{{0, -500}, true, {0, 500}}}) {
        GravityState state;
        state.SetLevelGravity(c.base);
        state.StartLevel();
        if (c.inverted) state.Toggle();
        EXPECT_FLOAT_EQ(state.CurrentVector().X, c.expected.X);
        EXPECT_FLOAT_EQ(state.CurrentVector().Y, c.expected.Y);
        // The physics points see it at once.
        EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.X, c.expected.X);
        EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, c.expected.Y);
        // The zero flag is kept apart from the vector and has to follow it; each base here has a
        // vertical part, so it must be false either way up.
        EXPECT_FALSE(ConstrainedPoint::globalGravityIsZero);
    }
}

TEST_F(GravitySwitch, AStateGivenNoFiniteNumberKeepsItsDefaults) {
    GravityState state;
    // Neither component is finite, so X stays 0 and Y stays 784.
    state.SetLevelGravity({std::nanf(""), INFINITY});
    EXPECT_FLOAT_EQ(state.LevelGravity().X, 0);
    EXPECT_FLOAT_EQ(state.LevelGravity().Y, 784);
    // The two components are judged separately: -INFINITY falls back to 0, while -1e20 still fits
    // in a float, is therefore finite, and is held to the negative limit.
    state.SetLevelGravity({-INFINITY, -1e20f});
    EXPECT_FLOAT_EQ(state.LevelGravity().X, 0);
    EXPECT_FLOAT_EQ(state.LevelGravity().Y, -GravityState::MaxComponent);
}

TEST_F(GravitySwitch, AGravityThatIsNotAFiniteNumberOrIsHugeIsKeptSane) {
    struct Case {
        const char* design;
        Vector expected;
    };
    // The level reader already reads text that is no number as 0.
    for (const Case& c : {Case{R"(globalGravityX="NaN" globalGravityY="inf")", {0, 0}},
                          Case{R"(globalGravityX="-inf" globalGravityY="-1e39")", {0, 0}},
                          Case{R"(globalGravityX="1e30" globalGravityY="-1e30")", {100000, -100000}},
                          Case{R"(globalGravityX="12" globalGravityY="-300")", {12, -300}}}) {
        SCOPED_TRACE(c.design);
        // The capture has to exist before the level loads, because the lines counted below are
        // written about the level's own attributes.
        testing::ScopedLogCapture log;
        auto player = PlayText(WithSettings(c.design, kCandyAndSwitches));
        // Every replaced component is named in one log line (unreadable or held to the limit, never
        // both); a sane level writes none.
        for (const char* component : {"globalGravityX", "globalGravityY"}) {
            // Both event names feed one counter, so a count of 1 rules out a component being
            // reported as unreadable and as clamped. The text searched for includes the space
            // before the name and the quote after it, which ties the match to the named attribute.
            int lines = 0;
            for (const auto& entry : log->Entries())
                if ((entry.eventName == "LevelNumberUnreadable" || entry.eventName == "LevelNumberClamped") &&
                    entry.message.find(std::string(" has ") + component + " '") != std::string::npos)
                    ++lines;
            // An expected X of 12 marks the one sane case. -1e39 is beyond the range of a float
            // and ends as 0, whereas 1e30 fits and is clamped to 100000; each of these costs one
            // line.
            EXPECT_EQ(lines, c.expected.X == 12 ? 0 : 1) << component;
        }
        EXPECT_FLOAT_EQ(Gravity(*player).LevelGravity().X, c.expected.X);
        EXPECT_FLOAT_EQ(Gravity(*player).LevelGravity().Y, c.expected.Y);
        // The limit must also be small enough for the physics: after 30 ticks at 100000 the
        // candy's position still has to be a finite number.
        player->Run(30, false);
        EXPECT_TRUE(std::isfinite(MainBody(player->Scene()).Point->pos.Y));
    }
}

TEST_F(GravitySwitch, ATapOnAButtonTurnsGravityWithItsSoundAndFaceAndTheNextTapTurnsItBack) {
    auto player = Play(kCandyAndSwitches);
    GravityState& gravity = Gravity(*player);
    // An ASSERT, since the buttons are indexed further down.
    ASSERT_EQ(gravity.Buttons().size(), 2u);
    EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, 784);
    // The first argument is the tick of the tap, counted from the start of the level and not from
    // the last Run, which is why the second tap below is given tick 4 after three ticks have run.
    player->Tap(1, {100, 400});
    player->Run(3, false);
    EXPECT_TRUE(gravity.IsInverted());
    EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, -784);
    // Only the left button was tapped, yet both must show the turned face, because they display
    // one shared state.
    for (const auto& button : gravity.Buttons()) {
        EXPECT_FALSE(button->button1->IsEnabled());
        EXPECT_TRUE(button->button2->IsEnabled());
    }
    EXPECT_EQ(tracking->tracked, std::vector<std::string>{"gravity_on"});
    // The other button acts on the same state.
    player->Tap(4, {750, 400});
    player->Run(3, false);
    EXPECT_FALSE(gravity.IsInverted());
    EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, 784);
    EXPECT_TRUE(gravity.Buttons()[0]->button1->IsEnabled());
    EXPECT_EQ(tracking->tracked, (std::vector<std::string>{"gravity_on", "gravity_off"}));
}

TEST_F(GravitySwitch, APressAndReleaseDecideTogether) {
    struct Case {
        const char* what;
        Vector down;
        Vector up;
        int upPointer;
        bool toggles;
    };
    // The press must land on a button and the same pointer must be released on a button, though
    // not necessarily the same one.
    for (const Case& c : {Case{"released on the other button", {100, 400}, {750, 400}, 0, true},
                          Case{"dragged off every button", {100, 400}, {400, 300}, 0, false},
                          Case{"released by another pointer", {100, 400}, {100, 400}, 1, false},
                          Case{"pressed beside every button", {400, 300}, {100, 400}, 0, false}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh recorder, set in both members before the level is made, so no
        // sounds carry over from the case before.
        tracking = std::make_shared<TrackingEffects>();
        effects = tracking;
        auto player = Play(kCandyAndSwitches);
        GravityState& gravity = Gravity(*player);
        player->Down(1, 0, c.down);
        // A second finger goes down away from the buttons between press and release. With
        // upPointer 0 it is pointer 2 and must not disturb the press; with upPointer 1 it is the
        // finger lifted over the button, which must not complete pointer 0's press.
        player->Down(2, c.upPointer == 0 ? 2 : c.upPointer, {400, 50});
        player->Up(3, c.upPointer, c.up);
        player->Run(5, false);
        EXPECT_EQ(gravity.IsInverted(), c.toggles);
        // When pointer 1 was lifted, pointer 0 is still down, so the pressing pointer is checked
        // only in the other cases; -1 means none.
        if (c.upPointer == 0) {
            EXPECT_EQ(gravity.PressingPointer(), -1);
        }
    }
}

TEST_F(GravitySwitch, ACandyFallsUpwardOnceGravityIsTurned) {
    auto player = Play(kCandyAndSwitches);
    CandyBody& candy = MainBody(player->Scene());
    player->Run(10, false);
    // Y grows downward, so a positive speed is a fall.
    EXPECT_GT(candy.Point->v.Y, 0);
    player->Tap(10, {100, 400});
    // The candy first has to lose the speed it gained in the opening ticks, which takes about as
    // long as gaining it did; the rest of the 40 ticks leaves it rising.
    player->Run(40, false);
    EXPECT_LT(candy.Point->v.Y, 0);
}

TEST_F(GravitySwitch, ALevelWithoutVerticalGravityHasNoSwitchAndNothingFalls) {
    auto player = PlayText(WithSettings(R"(globalGravityX="0" globalGravityY="0")", kCandyAndSwitches));
    GravityState& gravity = Gravity(*player);
    EXPECT_TRUE(gravity.Buttons().empty());
    EXPECT_TRUE(ConstrainedPoint::globalGravityIsZero);
    // The tap goes where a button would have been, to show that no state turns and no sound plays
    // without one.
    player->Tap(1, {100, 400});
    player->Run(20, false);
    EXPECT_FALSE(gravity.IsInverted());
    EXPECT_TRUE(tracking->tracked.empty());
    const ConstrainedPoint& point = *MainBody(player->Scene()).Point;
    // The candy must still be at its starting place, converted from level to world units.
    EXPECT_NEAR(point.pos.Y, player->ToWorld({426, 100}).Y, 1e-3) << point.pos.X << "," << point.pos.Y;
    EXPECT_NEAR(point.v.Y, 0, 1e-3);
}

TEST_F(GravitySwitch, TheMobileModelsDefaultGravityTurnsAndTurnsBack) {
    auto player = PlayText(WithSettings(R"(useMobilePhysics="true")", kCandyAndSwitches));
    GravityState& gravity = Gravity(*player);
    // No gravity is given in the settings, so this is the default under useMobilePhysics: 2352,
    // three times the usual 784.
    EXPECT_FLOAT_EQ(gravity.CurrentVector().Y, 2352);
    player->Tap(1, {100, 400});
    player->Run(3, false);
    EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, -2352);
    player->Tap(4, {100, 400});
    player->Run(3, false);
    EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, 2352);
}

TEST_F(GravitySwitch, EveryStartAndRestartBeginsUprightWithoutTheTurnAnimation) {
    auto player = Play(kCandyAndSwitches);
    GravityState& gravity = Gravity(*player);
    auto earth = std::make_shared<BaseElement>();
    auto turn = std::make_shared<Timeline>(2);
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 0, 0));
    turn->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 180, GravityState::EarthTurnSeconds));
    // The picture is built by hand, and the turn must sit under id 1, the timeline that is
    // expected to be playing after the toggle.
    earth->AddTimelinewithID(turn, 1);
    gravity.AddEarthAnimation(earth);
    player->Tap(1, {100, 400});
    player->Run(3, false);
    ASSERT_TRUE(gravity.IsInverted());
    EXPECT_EQ(earth->currentTimelineId, 1);  // the turn plays
    // The start comes while gravity is turned. It must drop the timeline and set the rotation to 0
    // at once, not play a turn back.
    player->Scene().Starter().StartLevel();  // as the restart does
    EXPECT_FALSE(gravity.IsInverted());
    EXPECT_EQ(gravity.PressingPointer(), -1);
    EXPECT_FLOAT_EQ(ConstrainedPoint::globalGravity.Y, 784);
    EXPECT_TRUE(gravity.Buttons()[0]->button1->IsEnabled());
    EXPECT_EQ(earth->currentTimeline, nullptr);
    EXPECT_FLOAT_EQ(earth->rotation, 0);
}

TEST_F(GravitySwitch, EarthPicturesAreLaidOutFromWhereTheyWerePutNotFromWhereTheyAre) {
    GravityState state;
    auto earth = std::make_shared<BaseElement>();
    earth->x = 30;
    earth->y = 40;
    state.AddEarthAnimation(earth);
    state.AddEarthAnimation(nullptr);
    ASSERT_EQ(state.EarthPlacements().size(), 1u);
    // The second call is the point of the test: from the stored place 30 the result is 130 again,
    // whereas adding to the current x would give 230.
    state.RelayoutEarthAnimations(100, 200);
    state.RelayoutEarthAnimations(100, 200);
    EXPECT_FLOAT_EQ(earth->x, 130);
    EXPECT_FLOAT_EQ(earth->y, 240);
    // Without the turn's timeline the picture turns at once.
    state.SetLevelGravity({0, 784});
    // This picture has no timelines, so the toggle sets its rotation directly.
    state.Toggle();
    EXPECT_FLOAT_EQ(earth->rotation, 180);
}

TEST_F(GravitySwitch, TheSwitchKeepsTheRopeHighlightOffOverItsButton) {
    auto player = Play(kCandyAndSwitches);
    GravityState& gravity = Gravity(*player);
    // The zone is tested in world units, unlike Tap, which takes level units; hence the
    // conversion.
    EXPECT_TRUE(gravity.IsInToggleTouchZone(player->ToWorld({100, 400})));
    EXPECT_FALSE(gravity.IsInToggleTouchZone(player->ToWorld({400, 300})));
}

// A pack whose levels show the earth (the pack list's, for the pack the game tells the scene it plays):
// the level build puts its picture where the pack says, one more beyond the first screen of a wide map,
// and a tap on the switch turns it over and the next tap back.
TEST_F(GravitySwitch, APacksEarthPictureIsPutWhereThePackSaysAndTurnsWithGravity) {
    struct Case {
        const char* what;
        bool shown;
        std::optional<Vector> place;
        const char* width;
        size_t pictures;
    };
    for (const Case& c :
         {Case{"earth", true, Vector{2160, 300}, "853", 1}, Case{"no earth", false, {}, "853", 0},
          Case{"at the corner", true, {}, "853", 1}, Case{"wide map", true, Vector{2160, 300}, "1200", 2}}) {
        SCOPED_TRACE(c.what);
        PackDefinition other, played;
        played.EarthBg = c.shown;
        played.EarthBgPosition = c.place;
        // The pack list is global and must be replaced before the level is built. Only the second
        // entry is configured, so a scene that ignored its pack index of 1 would not get these
        // settings.
        PackConfig::ReplacePacks({other, played});
        auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
            scene.SetPackIndex(1);
        });
        ASSERT_TRUE(player->LoadText(std::string("<level><layer name=\"settings\"><map width=\"") + c.width +
                                     "\" height=\"480\"/><gameDesign ropePhysicsSpeed=\"1\"/></layer>"
                                     "<layer name=\"objects\">" +
                                     kCandyAndSwitches + "</layer></level>"));
        GravityState& gravity = Gravity(*player);
        const auto& placements = gravity.EarthPlacements();
        ASSERT_EQ(placements.size(), c.pictures);
        // The turn is played on the first screen's maps (a wider map scrolls the switches elsewhere).
        if (c.pictures != 1) continue;
        // The last picture is the first screen's; without a background it stays where the pack put it.
        BaseElement& picture = *placements.back().Image;
        // A pack that gives no place leaves the picture at (0, 0).
        EXPECT_FLOAT_EQ(picture.x, c.place ? c.place->X : 0);
        EXPECT_FLOAT_EQ(picture.y, c.place ? c.place->Y : 0);
        player->Run(2, false);
        EXPECT_FLOAT_EQ(picture.rotation, 0);
        player->Tap(3, {100, 400});
        // Forty ticks let the turn run to its end, so the exact final angle can be compared.
        player->Run(40, false);
        EXPECT_TRUE(gravity.IsInverted());
        EXPECT_FLOAT_EQ(picture.rotation, GravityState::EarthTurnDegrees);
        // 42 ticks have run by now, so tick 44 is still ahead.
        player->Tap(44, {750, 400});
        player->Run(40, false);
        EXPECT_FALSE(gravity.IsInverted());
        EXPECT_FLOAT_EQ(picture.rotation, 0);
        // The next level of the pack shows it again.
        ASSERT_TRUE(player->LoadText(Level(kCandyAndSwitches)));
        // The state is looked up again because the load has built a new level. Exactly one picture
        // shows that the pack still applies and that the old picture was not kept beside the new
        // one.
        EXPECT_EQ(Gravity(*player).EarthPlacements().size(), 1u);
    }
}

}  // namespace
}  // namespace corvx
