// The rope anchor: the choice of its parts, its cut exclusion squares, the rail's drag and clamp, the
// gun's rope length and aim, and its hold on one rope.
#include "game/Grab.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"

namespace corvx {
namespace {

// The position goes both into the anchor and into a copy of the setup, because the resolved parts
// take theirs from the setup: the auto radius its centre, the rail its range. Any x or y in the
// caller's setup is overwritten.
std::shared_ptr<Grab> GrabAt(float x, float y, const GrabSetup& setup, bool kicked = false) {
    auto grab = std::make_shared<Grab>();
    grab->x = x;
    grab->y = y;
    GrabSetup placed = setup;
    placed.x = x;
    placed.y = y;
    grab->Install(GrabAxisResolver::Resolve(placed, kicked));
    return grab;
}

// The head lies where the anchor is at this moment. The rope is not attached: the caller passes it
// to SetRope, and moving the anchor later does not move the head by itself.
std::shared_ptr<Bungee> RopeFrom(const Grab& grab, float tailX, float tailY) {
    auto rope = std::make_shared<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, grab.x, grab.y, nullptr, tailX, tailY, 100);
    return rope;
}

TEST(GrabAxisResolver, PicksSourceMotionMountAndWheelFromTheSetup) {
    struct Case {
        const char* what;
        GrabSetup setup;
        bool kicked;
        const char* source;  // "pre", "auto", "gun"
        const char* motion;  // "static", "path", "rail"
        bool mount, mounted, wheel;
    };
    // The rows pin the order of choice. A gun comes before any radius; without one, radius -1
    // means pre-attached and the other radii, 0 included, mean auto. A path comes before a rail,
    // and a rail needs a length other than 0. Fields left out of a row keep the setup's defaults.
    const Case cases[] = {
        {"plain pre-attached", {.radius = -1}, false, "pre", "static", false, false, false},
        {"radius 0 is auto", {.radius = 0}, false, "auto", "static", false, false, false},
        {"gun wins over radius -1", {.gun = true, .radius = -1}, false, "gun", "static", false, false, false},
        {"gun wins over a radius", {.gun = true, .radius = 90}, false, "gun", "static", false, false, false},
        {"path wins over a rail",
         {.radius = -1, .railLength = 60, .hasPath = true},
         false,
         "pre",
         "path",
         false,
         false,
         false},
        {"rail", {.radius = -1, .railLength = 60}, false, "pre", "rail", false, false, false},
        {"no rail of length 0", {.radius = -1, .railLength = 0}, false, "pre", "static", false, false, false},
        {"mounted sucker", {.kickable = true, .radius = -1}, false, "pre", "static", true, true, false},
        {"kicked sucker", {.kickable = true, .radius = -1}, true, "pre", "static", true, false, false},
        {"kicked without a sucker", {.radius = -1}, true, "pre", "static", false, false, false},
        {"wheel", {.wheel = true, .radius = 30}, false, "auto", "static", false, false, true},
    };
    for (const Case& c : cases) {
        const GrabAxes axes = GrabAxisResolver::Resolve(c.setup, c.kicked);
        // A cast to the wrong type gives null, so the first match names the part; a null or
        // unexpected part becomes "?" and fails the comparison.
        const std::string source = dynamic_cast<GunSource*>(axes.source.get())           ? "gun"
                                   : dynamic_cast<AutoRadiusSource*>(axes.source.get())  ? "auto"
                                   : dynamic_cast<PreAttachedSource*>(axes.source.get()) ? "pre"
                                                                                         : "?";
        const std::string motion = dynamic_cast<PathMotion*>(axes.motion.get())     ? "path"
                                   : dynamic_cast<RailMotion*>(axes.motion.get())   ? "rail"
                                   : dynamic_cast<StaticMotion*>(axes.motion.get()) ? "static"
                                                                                    : "?";
        EXPECT_EQ(source, c.source) << c.what;
        EXPECT_EQ(motion, c.motion) << c.what;
        EXPECT_EQ(axes.mount != nullptr, c.mount) << c.what;
        // Only a kickable setup gets a mount. `kicked` merely decides whether that mount starts
        // detached, and does nothing without one.
        if (axes.mount) {
            EXPECT_EQ(axes.mount->mounted, c.mounted) << c.what;
            // A new mount starts with these values whether it is mounted or already kicked off.
            EXPECT_EQ(axes.mount->stains, 10);
            EXPECT_EQ(axes.mount->restickTimer, -1);
        }
        EXPECT_EQ(axes.wheel != nullptr, c.wheel) << c.what;
        if (axes.wheel) {
            EXPECT_EQ(axes.wheel->operatingTouch, -1);
        }
    }
}

TEST(GrabAxisResolver, AnAutoRadiusSourceIsCentredOnTheAnchor) {
    const auto grab = GrabAt(300, 400, {.radius = 90});
    ASSERT_NE(grab->AutoRadius(), nullptr);
    EXPECT_EQ(grab->AutoRadius()->radius, 90);
    // The centre is absolute, taken from the position that GrabAt copied into the setup.
    EXPECT_EQ(grab->AutoRadius()->center, (Vector{300, 400}));
    EXPECT_TRUE(grab->CanAttach());
    EXPECT_FALSE(GrabAt(0, 0, {.radius = -1})->CanAttach());
}

TEST(Grab, CutExclusionZones) {
    // A plain anchor returns an empty optional, which converts to false.
    EXPECT_FALSE(GrabAt(500, 600, {.radius = -1})->CutExclusionZone());
    // The squares are centred on the anchor. The gun's side is 30, so its corner is at 500 - 15 =
    // 485 and 600 - 15 = 585; the wheel's is 220, which puts its corner at 390 and 490.
    EXPECT_EQ(GrabAt(500, 600, {.gun = true})->CutExclusionZone(), (Rectangle{485, 585, 30, 30}));
    EXPECT_EQ(GrabAt(500, 600, {.wheel = true, .radius = -1})->CutExclusionZone(),
              (Rectangle{390, 490, 220, 220}));
    // A wheel's square wins when the anchor is a gun too.
    EXPECT_EQ(GrabAt(500, 600, {.gun = true, .wheel = true})->CutExclusionZone(),
              (Rectangle{390, 490, 220, 220}));
}

TEST(RailMotion, RangeComesFromTheOffsetAndLengthOnItsAxis) {
    // The range starts at the anchor less the offset and spans the length: 1000 - 100 = 900, then
    // 900 + 300 = 1200. The vertical rail below does the same from y = 500, giving 400 to 700.
    const RailMotion horizontal(false, 300, 100, 1000, 500);
    EXPECT_EQ(horizontal.rangeMin, 900);
    EXPECT_EQ(horizontal.rangeMax, 1200);
    EXPECT_EQ(horizontal.draggingTouch, -1);
    const RailMotion vertical(true, 300, 100, 1000, 500);
    EXPECT_EQ(vertical.rangeMin, 400);
    EXPECT_EQ(vertical.rangeMax, 700);
}

TEST(RailMotion, DragStartsOnlyNearTheHandleAndClampsToTheRail) {
    auto grab = GrabAt(1000, 500, {.radius = -1, .railLength = 300, .railOffset = 100});
    RailMotion* rail = grab->Rail();
    ASSERT_NE(rail, nullptr);
    // The handle reaches 65 to each side of the anchor: x from 935 up to but not including 1065, y
    // from 435 to 565. So 1065 and 434 miss, while 935 with 564.9 hits.
    EXPECT_FALSE(rail->TryBeginDrag(grab->Position(), 3, 1065, 500));  // the right edge is outside
    EXPECT_FALSE(rail->TryBeginDrag(grab->Position(), 3, 1000, 434));
    // A refused attempt must not claim the rail for its touch.
    EXPECT_EQ(rail->DraggingTouch(), -1);
    EXPECT_TRUE(rail->TryBeginDrag(grab->Position(), 3, 935, 564.9f));
    EXPECT_EQ(rail->DraggingTouch(), 3);

    // The rail runs from 900 to 1200: 1100 passes unchanged, and the others are clamped to the
    // nearer end, even 899.5.
    const std::pair<float, float> drags[] = {{1100, 1100}, {2000, 1200}, {0, 900}, {899.5f, 900}};
    for (const auto& [to, expected] : drags) {
        // DragTo returns the new position and does not move the anchor, so each drag here starts
        // from 1000, 500 again. The 9999 is on the axis that a horizontal rail ignores.
        const Vector moved = rail->DragTo(grab->Position(), to, 9999);
        EXPECT_EQ(moved.X, expected) << to;
        EXPECT_EQ(moved.Y, 500);  // the other axis never moves
    }

    auto vertical = GrabAt(1000, 500, {.radius = -1, .railLength = 300, .vertical = true, .railOffset = 100});
    // Now x is ignored and y = 10000 is clamped to 500 - 100 + 300 = 700.
    const Vector moved = vertical->Rail()->DragTo(vertical->Position(), 5, 10000);
    EXPECT_EQ(moved.Y, 700);
    EXPECT_EQ(moved.X, 1000);
}

TEST(GunSource, RopeLengthIsTheDistanceLessOneSegmentButAtLeastOne) {
    // A segment is 105 here: 500 - 105 = 395, while 150 - 105 = 45 would be too short and is
    // raised to 105.
    const std::pair<float, float> desktop[] = {{500, 395}, {210, 105}, {150, 105}, {0, 105}};
    for (const auto& [distance, length] : desktop)
        EXPECT_EQ(GunSource::RopeLength(distance), length) << distance;
    // The constants are global and RopeLength reads them on each call; a segment is now 90, so 500
    // gives 410 and 100 gives 90.
    ActivePhysicsConstants::Configure(true, false);
    const std::pair<float, float> mobile[] = {{500, 410}, {180, 90}, {100, 90}};
    for (const auto& [distance, length] : mobile)
        EXPECT_EQ(GunSource::RopeLength(distance), length) << distance;
    // Otherwise later tests in the same process would run with the mobile values.
    ActivePhysicsConstants::Reset();
}

TEST(GunSource, FiringAimsFromTheCandyAndTheCupTurnsWithTheCandy) {
    GunSource gun;
    EXPECT_TRUE(gun.CanAttach());
    // The candy's rotation at the shot, 30, is the reference from which the cup's later turn is
    // measured.
    gun.Fire({100, 0}, {0, 0}, 30);
    EXPECT_FALSE(gun.CanAttach());
    EXPECT_FLOAT_EQ(gun.fireAngle, 90);  // straight right from the candy, plus 90
    EXPECT_FLOAT_EQ(gun.cupAngle, 90);
    // The candy has turned from 30 to 50, so the cup turns by the same 20, from 90 to 110; its new
    // position does not change the angle.
    gun.TrackFiredCup({5, 5}, 50);
    EXPECT_FLOAT_EQ(gun.cupAngle, 110);
}

TEST(Grab, HoldsOneRopeAndArmsItsSpiderEachTime) {
    auto grab = GrabAt(100, 100, {.radius = -1});
    // The spider has to be there before SetRope, since taking the rope is what arms it.
    grab->spider = std::make_shared<SpiderRider>();
    const auto first = RopeFrom(*grab, 100, 300);
    grab->SetRope(first);
    EXPECT_EQ(grab->Rope(), first);
    EXPECT_EQ(grab->spider->state, SpiderRider::Armed);
    // While a rope is held, a second one is ignored and not swapped in.
    grab->SetRope(RopeFrom(*grab, 100, 400));
    EXPECT_EQ(grab->Rope(), first);
    grab->OnRopeCut(false);
    EXPECT_EQ(grab->spider->state, SpiderRider::Busted);
    grab->Dispose();
    EXPECT_EQ(grab->Rope(), nullptr);
}

TEST(Grab, SyncRopeAnchorPinsTheHeadOnTheAnchor) {
    auto grab = GrabAt(100, 100, {.radius = -1});
    grab->SetRope(RopeFrom(*grab, 100, 300));
    // Writing x and y leaves the rope behind; its head follows only on SyncRopeAnchor, which sets
    // both the point's position and its pin.
    grab->x = 150;
    grab->y = 80;
    grab->SyncRopeAnchor();
    EXPECT_EQ(grab->Rope()->bungeeAnchor->pos, (Vector{150, 80}));
    EXPECT_EQ(grab->Rope()->bungeeAnchor->pin, (Vector{150, 80}));
}

TEST(Grab, TheHookOfAnUncuttableRopeIsTheChainHook) {
    auto grab = GrabAt(0, 0, {.radius = -1});
    // The hook depends on the rope held, so the same anchor gives the plain one as long as it has
    // none.
    EXPECT_EQ(grab->GetHookTextureResource(), "obj_hook");
    auto rope = RopeFrom(*grab, 0, 200);
    rope->isChain = rope->axeOnly = true;
    grab->SetRope(rope);
    EXPECT_EQ(grab->GetHookTextureResource(), "obj_hook_chain");
}

TEST(Grab, RotateAngleIsUnnormalisedDegrees) {
    // The result is the end's angle less the start's: 90 - 0 = 90 here. Below, the start is at
    // about 179.94 and the end at about -179.94, so the difference is about -359.89, though the
    // points are only 0.11 degrees apart.
    EXPECT_FLOAT_EQ(Grab::GetRotateAngleForStartEndCenter({1, 0}, {0, 1}, {0, 0}), 90);
    // Across the negative x axis the turn is not brought back into one half turn.
    EXPECT_NEAR(Grab::GetRotateAngleForStartEndCenter({-1, 0.001f}, {-1, -0.001f}, {0, 0}), -360, 0.5);
}

}  // namespace
}  // namespace corvx
