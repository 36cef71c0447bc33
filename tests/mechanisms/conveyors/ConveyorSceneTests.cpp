// Conveyor belts in a played level: what lies on a belt at the start rides it, frozen time stops the
// automatic belts, a finger drags a manual belt without cutting the rope it crosses, collected stars
// and catching bubbles leave their belts, an anchor carried round the end cuts its candy's other ropes,
// and hostile belt figures are clamped with a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/Star.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "mechanisms/conveyors/ConveyorBelt.h"
#include "mechanisms/conveyors/ConveyorBeltObject.h"
#include "mechanisms/hats/HatMechanism.h"
#include "mechanisms/hats/Sock.h"
#include "mechanisms/pumps/Pump.h"
#include "mechanisms/pumps/PumpMechanism.h"
#include "mechanisms/steam/SteamMechanism.h"
#include "mechanisms/steam/SteamTube.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

// Shared ground for the belt tests. Levels are written in level units, while positions read back
// from the scene are in world units, three to one, so a drag of 160 level units moves a star by
// 480. Each test plays a level built from a few elements, steps it a counted number of times and
// compares positions, bindings and rope cuts.
class ConveyorScene : public testing::MechanismSceneFixture {
protected:
    // Returns on the first pass of the loop, so it yields the first belts object in that role, or
    // null when the level has none.
    static std::shared_ptr<ConveyorBeltObject> Belts(GameScene& scene) {
        for (const auto& belts : scene.Mechanisms().InRole<ConveyorBeltObject>()) return belts;
        return nullptr;
    }
    // An uncut rope gives -1. An anchor without a rope gives -2, so it can't pass as one whose
    // rope is still whole.
    static int Cut(const Grab& anchor) { return anchor.Rope() ? anchor.Rope()->cutIndex : -2; }
};

TEST_F(ConveyorScene, AStarOnAnAutomaticBeltRidesItAndStandsWhileTimeIsFrozen) {
    // The belt spans x 300 to 500 at y 300 with a width of 30. The first star lies on that line;
    // the second has the same x but lies 60 lower, beyond the belt's width.
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="50" length="50" radius="-1"/>)"
                       R"(<conveyorBelt x="300" y="300" length="200" width="30" velocity="10"/>)"
                       R"(<star x="400" y="300"/><star x="400" y="360"/>)");
    GameScene& scene = player->Scene();
    const auto belts = Belts(scene);
    ASSERT_NE(belts, nullptr);
    ASSERT_EQ(belts->Belts().size(), 1u);
    ASSERT_EQ(scene.stars.size(), 2u);
    const auto star = scene.stars[0];
    ASSERT_EQ(belts->Belts()[0]->BoundItems().size(), 1u);  // the star off the belt stays put
    const float startX = star->x;
    player->Run(10, false);
    // A velocity of 10 becomes a speed of 30 world units, and 30 times a step of 0.016 is 0.48, so
    // ten steps carry the star 4.8. A positive velocity without a direction moves it towards lower
    // x.
    EXPECT_NEAR(star->x, startX - 10 * 0.48f, 1e-2f);
    // Both stars started at the same x, so the first one's start serves for the second as well.
    EXPECT_FLOAT_EQ(scene.stars[1]->x, startX);
    // The level is still stepped ten more times after this, so the star standing still is the work
    // of the freeze and not of a halted loop.
    scene.Context().SetTimeFrozen(true);
    const float frozenAt = star->x;
    player->Run(10, false);
    EXPECT_FLOAT_EQ(star->x, frozenAt);
}

// The rope from (426, 40) to the candy at (426, 240) crosses the belt at y 120.
const std::string kRopeAcrossBelt =
    R"(<candy x="426" y="240"/><grab x="426" y="40" length="200" radius="-1"/>)"
    R"(<star x="330" y="120"/>)";

TEST_F(ConveyorScene, DraggingAManualBeltAcrossARopeMovesItsItemsAndCutsNothing) {
    auto player =
        Play(kRopeAcrossBelt + R"(<conveyorBelt x="300" y="120" length="250" width="40" type="manual"/>)");
    GameScene& scene = player->Scene();
    const auto star = scene.stars.at(0);
    const float startX = star->x;
    // The finger passes x 426, where the rope crosses the belt, so a swipe taken as a cut would
    // sever it.
    player->Swipe(5, {320, 120}, {480, 120}, 8);
    player->Run(20, false);
    EXPECT_EQ(Cut(*scene.grabs.at(0)), -1);
    // The star starts at 330 and ends at 490, short of the belt's end at 550. It therefore moves
    // by the full drag without going round an end.
    EXPECT_NEAR(star->x, startX + 160 * 3, 1.0f);
    // Four click sounds exist and the test doesn't fix which one plays, so one of any kind is
    // enough.
    EXPECT_GE(effects->Count("transporter_click1") + effects->Count("transporter_click2") +
                  effects->Count("transporter_click3") + effects->Count("transporter_click4"),
              1);
}

// The counterpart to the manual drag: same rope, same swipe, and only the belt's type differs. It
// proves that the swipe really reaches the rope, without which the uncut result above would mean
// nothing.
TEST_F(ConveyorScene, TheSameSwipeOverAnAutomaticBeltCutsTheRope) {
    auto player = Play(kRopeAcrossBelt + R"(<conveyorBelt x="300" y="120" length="250" width="40"/>)");
    player->Swipe(5, {320, 120}, {480, 120}, 8);
    player->Run(20, false);
    EXPECT_NE(Cut(*player->Scene().grabs.at(0)), -1);
}

TEST_F(ConveyorScene, LettingGoOfEveryTouchEndsADragWithoutASwing) {
    auto player =
        Play(kRopeAcrossBelt + R"(<conveyorBelt x="300" y="120" length="250" width="40" type="manual"/>)");
    GameScene& scene = player->Scene();
    const auto star = scene.stars.at(0);
    // The finger goes down and moves 40 level units but isn't lifted, so the drag is still in
    // progress when the touches are let go.
    player->Down(2, 0, {320, 120});
    player->Move(3, 0, {360, 120});
    player->Run(5, false);
    const float dragged = star->x;
    // What the game screen does when it lets go of every touch.
    scene.CancelPendingTaps();
    // Every slot is released, whichever one the finger took, at a point far off the belt. If that
    // point counted as a last drag position, the star would jump, which the comparison with
    // `dragged` would show.
    for (int slot = 0; slot < 5; ++slot) scene.TouchUpXYIndex(-500, -500, slot);
    player->Run(10, false);
    EXPECT_FLOAT_EQ(star->x, dragged);
    EXPECT_EQ(Belts(scene)->Belts()[0]->DraggingTouch(), -1);
}

TEST_F(ConveyorScene, ACollectedStarAndACatchingBubbleLeaveTheirBelts) {
    // The candy has no rope and falls straight down from y 100, through the star at 200 and into
    // the bubble at 320. With velocity 1 the belts shift their items by only about 0.05 world
    // units a step, so both stay in its way.
    auto player = Play(
        R"(<candy x="426" y="100"/>)"
        R"(<conveyorBelt x="380" y="200" length="100" width="30" velocity="1"/><star x="426" y="200"/>)"
        R"(<conveyorBelt x="380" y="320" length="100" width="30" velocity="1"/><bubble x="426" y="320"/>)");
    GameScene& scene = player->Scene();
    const auto belts = Belts(scene);
    ASSERT_EQ(belts->Belts().size(), 2u);
    // Each belt must hold its item first, or finding it empty at the end would prove nothing.
    for (const auto& belt : belts->Belts()) ASSERT_EQ(belt->BoundItems().size(), 1u);
    const auto bubble = scene.Mechanisms().InRole<BubbleMechanism>().at(0)->Bubbles().at(0);
    int tick = 0;
    // The limit of 200 steps makes a candy that misses the bubble fail the assertion below instead
    // of looping forever.
    while (!bubble->popped && tick < 200) {
        player->Run(1, false);
        ++tick;
    }
    ASSERT_TRUE(bubble->popped);
    EXPECT_TRUE(scene.stars.empty());
    // The loop stops in the very step in which the bubble pops, so the belts get one further step
    // before they are checked.
    player->Run(1, false);
    for (const auto& belt : belts->Belts()) EXPECT_TRUE(belt->BoundItems().empty());
}

TEST_F(ConveyorScene, AnAnchorCarriedRoundTheEndCutsTheOtherRopesOfItsCandyAndKeepsItsOwn) {
    // The carried anchor starts 10 level units, or 30 world units, from the belt's start at x 300.
    // The other anchor, at 500, lies past the belt's end at 400 and stays fixed.
    auto player = Play(
        R"(<candy x="400" y="200"/>)"
        R"(<conveyorBelt x="300" y="100" length="100" width="30" velocity="30"/>)"
        R"(<grab x="310" y="100" length="110" radius="-1"/><grab x="500" y="100" length="110" radius="-1"/>)");
    GameScene& scene = player->Scene();
    const auto carried = scene.grabs.at(0);
    const auto fixed = scene.grabs.at(1);
    ASSERT_EQ(Belts(scene)->Belts()[0]->BoundItems().size(), 1u);
    const float startX = carried->x;
    // Velocity 30 gives 90 world units a second, or 1.44 a step, so the anchor covers its 30 units
    // in about 21 steps. Thirty steps take it round the end once, with no time for a second trip,
    // hence the single drop sound.
    player->Run(30, false);
    EXPECT_GT(carried->x, startX + 100);  // came up at the far end
    EXPECT_EQ(Cut(*carried), -1);
    EXPECT_NE(Cut(*fixed), -1);
    EXPECT_EQ(effects->Count("transporter_drop"), 1);
    // The rope's head went round with its anchor (within the one belt step since the anchor's update).
    EXPECT_NEAR(carried->Rope()->bungeeAnchor->pos.X, carried->x, 1.5f);
}

TEST_F(ConveyorScene, AnAnchorOnAPathIsNeverTakenByABelt) {
    // The anchor lies squarely on the belt's line, between 300 and 400, so its position alone
    // would have it bound; the path is what keeps it off.
    auto player = Play(R"(<candy x="400" y="200"/>)"
                       R"(<conveyorBelt x="300" y="100" length="100" width="30" velocity="30"/>)"
                       R"(<grab x="350" y="100" length="110" radius="-1" path="RR30" moveSpeed="10"/>)");
    EXPECT_TRUE(Belts(player->Scene())->Belts()[0]->BoundItems().empty());
}

// Whether some draw of the frame bound `texture`.
bool Binds(const testing::RecordingRenderBackend& backend, const std::shared_ptr<Texture2D>& texture) {
    // A call without a texture never matches, so asking for a null `texture` answers false.
    for (const testing::RenderCall* call : backend.Find("BindTexture"))
        if (call->texture && call->texture == texture) return true;
    return false;
}

TEST_F(ConveyorScene, HatsSteamTubesAndPumpsLyingOnABeltRideItAndAreStillDrawn) {
    // Three belts, one item each, so a count of one per belt shows that every kind was taken. The
    // tube lies 40 off its belt's line, within half the width of 120.
    auto player = Play(R"(<candy x="100" y="60"/><grab x="100" y="20" length="40" radius="-1"/>)"
                       R"(<conveyorBelt x="250" y="150" length="400" width="120" velocity="10"/>)"
                       R"(<sock x="350" y="150" group="1" angle="0"/>)"
                       R"(<conveyorBelt x="250" y="290" length="400" width="120" velocity="10"/>)"
                       R"(<steamTube x="450" y="250"/>)"
                       R"(<conveyorBelt x="250" y="420" length="400" width="120" velocity="10"/>)"
                       R"(<pump x="450" y="420" angle="0"/>)");
    GameScene& scene = player->Scene();
    const auto belts = Belts(scene);
    ASSERT_NE(belts, nullptr);
    const auto hat = scene.Mechanisms().InRole<HatMechanism>().at(0)->Hats().at(0);
    const auto tube = scene.Mechanisms().InRole<SteamMechanism>().at(0)->Tubes().at(0);
    const auto pump = scene.Mechanisms().InRole<PumpMechanism>().at(0)->Pumps().at(0);
    for (const auto& belt : belts->Belts()) EXPECT_EQ(belt->BoundItems().size(), 1u);
    // The flag is set on all three riders, yet the binds checked at the end require that they are
    // still drawn.
    EXPECT_TRUE(hat->ride.drawnByBelt);
    EXPECT_TRUE(tube->ride.drawnByBelt);
    EXPECT_TRUE(pump->ride.drawnByBelt);
    const float hatX = hat->x, tubeX = tube->x, pumpX = pump->x;
    player->Run(10, false);
    EXPECT_NEAR(hat->x, hatX - 10 * 0.48f, 1e-2f);
    EXPECT_NEAR(tube->x, tubeX - 10 * 0.48f, 1e-2f);
    EXPECT_NEAR(pump->x, pumpX - 10 * 0.48f, 1e-2f);
    // The belt draws its tread only: what it carries is drawn in the items' own layers.
    testing::ScopedRecordingBackend backend;
    // Recording begins just before this call, so the binds found belong to this one frame.
    scene.Draw();
    ASSERT_NE(pump->texture, nullptr);
    ASSERT_NE(tube->pipe, nullptr);
    EXPECT_TRUE(Binds(*backend, pump->texture)) << "the pump on the belt";
    EXPECT_TRUE(Binds(*backend, tube->pipe->texture)) << "the steam tube on the belt";
    EXPECT_TRUE(Binds(*backend, hat->texture)) << "the hat on the belt";
}

// One row of raw attributes with the belt figures they must produce. The figures are in world
// units: a length of 100 reads back as 300.
struct HostileCase {
    const char* attributes;
    const char* logged;  // the attribute named in the log line; empty: nothing logged
    float length, width, speed, rotation;
};

TEST_F(ConveyorScene, HostileBeltFiguresAreClampedWithALineNamingTheLevelAndElement) {
    // The upper limits are 9000 for length, 1800 for width and 3000 for speed; negative lengths
    // and widths become 0. "forward" flips the sign, so -1e20 ends at +3000. An angle of 7230 is
    // twenty full turns plus 30, and rotation is the negated angle, hence -30. Figures that aren't
    // readable numbers count as 0 without a clamp line.
    for (const HostileCase& c : {
             HostileCase{R"(length="100" width="20" velocity="5" angle="30")", "", 300, 60, 15, -30},
             HostileCase{R"(length="-100" width="20")", "length", 0, 60, 0, 0},
             HostileCase{R"(length="1e30" width="20")", "length", 9000, 60, 0, 0},
             HostileCase{R"(length="100" width="-5")", "width", 300, 0, 0, 0},
             HostileCase{R"(length="100" width="99999")", "width", 300, 1800, 0, 0},
             HostileCase{R"(length="100" velocity="-1e20" direction="forward")", "velocity", 300, 0, 3000, 0},
             HostileCase{R"(length="100" angle="7230")", "angle", 300, 0, 0, -30},
             HostileCase{R"(length="nan" width="inf" velocity="x" angle="--3")", "", 0, 0, 0, 0},
         }) {
        // A fresh capture for each row keeps one row's log lines from satisfying or failing the
        // next.
        testing::ScopedLogCapture log;
        // The element is written as `transporter` here, which also makes a belt; the log line must
        // name it as written.
        std::string objects =
            R"(<candy x="100" y="100"/><star x="400" y="300"/><transporter x="300" y="300" )";
        objects += c.attributes;
        objects += "/>";
        auto player = Play(objects);
        const auto belts = Belts(player->Scene());
        ASSERT_NE(belts, nullptr) << c.attributes;
        const auto& belt = *belts->Belts().at(0);
        EXPECT_FLOAT_EQ(belt.Length(), c.length) << c.attributes;
        EXPECT_FLOAT_EQ(belt.Width(), c.width) << c.attributes;
        EXPECT_FLOAT_EQ(belt.Speed(), c.speed) << c.attributes;
        EXPECT_NEAR(belt.rotation, c.rotation, 1e-3f) << c.attributes;
        if (*c.logged) {
            EXPECT_TRUE(log->Contains(std::string("has ") + c.logged, "ConveyorBeltFigureClamped"))
                << c.attributes;
            // The position in the message is in level units, as in the level's text, not the world
            // units used by the belt's getters.
            EXPECT_TRUE(log->Contains("Level maps/test.xml: element transporter at (300, 300)"))
                << c.attributes;
        } else {
            EXPECT_FALSE(log->Contains("", "ConveyorBeltFigureClamped")) << c.attributes;
        }
        player->Run(30, false);  // plays on
    }
}

TEST_F(ConveyorScene, ABeltWhoseWidthWasRefusedDrawsNothing) {
    // Width 20 is the control that must draw. A width of -5 is clamped to 0, so it must behave
    // like the plain 0.
    for (const std::string& width : {std::string("20"), std::string("-5"), std::string("0")}) {
        auto player = Play(R"(<candy x="100" y="100"/><transporter x="300" y="300" length="100" width=")" +
                           width + R"("/>)");
        const auto belts = Belts(player->Scene());
        ASSERT_NE(belts, nullptr) << width;
        player->Run(2, false);
        testing::ScopedRecordingBackend backend;
        // Only the belts are drawn, not the whole scene, because the candy and the rest would bind
        // textures of their own.
        belts->Draw();
        // Comparing the two conditions checks both ways at once: binds for width 20, none for the
        // others.
        EXPECT_EQ(backend->Count("BindTexture") > 0, width == "20") << width << "\n" << backend->Summary();
    }
}

}  // namespace
}  // namespace corvx
