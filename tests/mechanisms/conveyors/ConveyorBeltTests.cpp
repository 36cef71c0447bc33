// One belt and the belt set with plain items: belt space, binding, running and wrapping with the
// shrink at the ends, spacing, coasting and aligning of a manual belt, the click of a fast drag, the
// hand-over between belts, the order of belts and the tread's scrolling.
#include "mechanisms/conveyors/ConveyorBelt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mechanisms/conveyors/ConveyorBeltObject.h"
#include "mechanisms/conveyors/ConveyorBeltVisual.h"
#include "mechanisms/transport/TransporterItem.h"
#include "support/LevelPlayer.h"
#include "visual/Image.h"

namespace corvx {
namespace {

// Seconds per step. A belt at speed 30 moves its items 30 * 0.016 = 0.48 units in one step, the
// figure behind the exact positions expected below.
constexpr float kStep = 0.016f;

// The smallest item a belt can carry. It stores the bind point as given, so tests can read where
// the belt put it, and it counts the two notifications so that a repeated one shows up. The lo and
// hi values are the limits of its scale.
class PlainItem : public CarriedItem, public ITransporterBindAware, public ITransporterSideSwitchAware {
public:
    PlainItem(Vector at, float radius, float lo = 0.5f, float hi = 1.0f)
        : at(at), radius(radius), lo(lo), hi(hi) {}
    Vector BindPoint() const override { return at; }
    void SetBindPoint(Vector point) override { at = point; }
    TransporterItemFigures BeltFigures() const override { return {radius, lo, hi}; }
    void WillBind() override { ++binds; }
    void DidMoveToOtherSide() override { ++sideSwitches; }

    Vector at;
    float radius, lo, hi;
    // Its ride, as the belt keeps it on the item.
    const float& position = ride.position;
    const float& scale = ride.scale;
    const bool& drawn = ride.drawnByBelt;
    int binds = 0;
    int sideSwitches = 0;
};

// Collects the names of the sounds a belt asks for. Count matches the beginning of a name, so
// names that differ only in their ending are counted together.
struct Sounds {
    std::vector<std::string> played;
    int Count(std::string_view prefix) const {
        int n = 0;
        for (const auto& name : played) n += name.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// The belt's callback keeps the raw Sounds pointer, so the Sounds must outlive every call that may
// play something; the tests declare it before the belt. Speed is signed: positive runs toward the
// start, negative toward the far end.
std::shared_ptr<ConveyorBelt> Belt(bool manual, Vector start, float length, float width, float angle,
                                   float speed, Sounds* sounds = nullptr) {
    auto belt = std::make_shared<ConveyorBelt>();
    belt->InitializeBelt(manual, start.X, start.Y, length, width, angle, speed, nullptr);
    if (sounds) belt->playSound = [sounds](std::string_view name) { sounds->played.emplace_back(name); };
    return belt;
}

// Places the item by belt coordinates, u along the belt from its start and v across from the
// middle line, so a test need not work out world positions for a turned belt.
std::shared_ptr<PlainItem> ItemAt(const ConveyorBelt& belt, float u, float radius, float v = 0) {
    return std::make_shared<PlainItem>(belt.VecToWorldSpace(u, v), radius);
}

TEST(ConveyorBelt, BeltSpaceTurnsCounterClockwiseOnAYDownScreenAndRoundTrips) {
    const auto level = Belt(false, {100, 200}, 600, 90, 0, 0);
    EXPECT_NEAR(level->VecToWorldSpace(10, 0).X, 110, 1e-4f);
    EXPECT_NEAR(level->VecToWorldSpace(0, 5).Y, 195, 1e-4f);  // v across: up the screen
    const auto upward = Belt(false, {100, 200}, 600, 90, 90, 0);
    // At 90 degrees the belt points up the screen, where y shrinks: 50 along from (100, 200) is
    // (100, 150). The element's drawing rotation has the opposite sign, hence -90 below.
    const Vector tip = upward->VecToWorldSpace(50, 0);
    EXPECT_NEAR(tip.X, 100, 1e-3f);
    EXPECT_NEAR(tip.Y, 150, 1e-3f);
    EXPECT_FLOAT_EQ(upward->rotation, -90);
    // The points with negative coordinates lie before the start or across the middle line; the
    // conversion is not limited to the belt's own rectangle.
    for (const Vector local : {Vector{0, 0}, Vector{123, -7}, Vector{-40, 30}}) {
        const Vector world = upward->VecToWorldSpace(local.X, local.Y);
        const Vector back = upward->ToLocalSpace(world.X, world.Y);
        EXPECT_NEAR(back.X, local.X, 1e-3f);
        EXPECT_NEAR(back.Y, local.Y, 1e-3f);
    }
}

struct CircleCase {
    float u, v, radius;
    bool hits;
};

// The belt is 400 long and 60 wide, so a radius of 10 stretches the hit area to u from -10 to 410
// and v from -40 to 40. The cases across stay half a unit away from that border, which leaves room
// for rounding in the 30 degree turn.
TEST(ConveyorBelt, ACircleHitsTheRectangleGrownByItsRadius) {
    const auto belt = Belt(false, {300, 300}, 400, 60, 30, 0);
    for (const CircleCase& c :
         {CircleCase{200, 0, 0, true}, CircleCase{-10, 0, 10, true}, CircleCase{-10.5f, 0, 10, false},
          CircleCase{410, 0, 10, true}, CircleCase{411, 0, 10, false}, CircleCase{100, 39.5f, 10, true},
          CircleCase{100, 40.5f, 10, false}, CircleCase{100, -39.5f, 10, true},
          CircleCase{100, -40.5f, 10, false}}) {
        const Vector world = belt->VecToWorldSpace(c.u, c.v);
        EXPECT_EQ(belt->CollidesWithCircle(world.X, world.Y, c.radius), c.hits)
            << "u " << c.u << " v " << c.v << " radius " << c.radius;
    }
}

TEST(ConveyorBelt, BindingTellsTheItemOnceAndPutsAnItemBeyondAnEndOnItsMargin) {
    const auto belt = Belt(true, {0, 0}, 600, 90, 0, 0);
    const auto inside = ItemAt(*belt, 250, 40);
    const auto before = ItemAt(*belt, -30, 40, 10);
    const auto after = ItemAt(*belt, 640, 40);
    // The inside item is listed twice on purpose: the second bind must neither add it again nor
    // notify it again, so three items remain and its count stays at 1.
    for (const auto& item : {inside, before, after, inside}) belt->BindObject(item);
    EXPECT_EQ(belt->BoundItems().size(), 3u);
    EXPECT_EQ(inside->binds, 1);
    EXPECT_TRUE(inside->drawn);
    EXPECT_FLOAT_EQ(inside->position, 250);
    // For a radius of 40 and a smallest scale of 0.5 the margin is 18 from either end: -30 becomes
    // 18 and 640 becomes 600 - 18 = 582. An item from beyond an end also goes straight to the
    // middle line, so its offset of 10 is gone at once.
    EXPECT_FLOAT_EQ(before->position, 18);
    EXPECT_NEAR(before->at.X, 18, 1e-4f);
    EXPECT_NEAR(before->at.Y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(after->position, 582);
    EXPECT_FALSE(belt->ItemsSettled());
}

TEST(ConveyorBelt, AnAutomaticBeltCarriesTowardTheStartShrinksWrapsOnceAndGrowsBack) {
    Sounds sounds;
    // Level velocity 10 without "forward": 30 units per second toward the start.
    const auto belt = Belt(false, {0, 0}, 600, 90, 0, 30, &sounds);
    const auto item = ItemAt(*belt, 100, 40);
    belt->BindObject(item);
    belt->Update(kStep);
    // One step takes 30 * 0.016 = 0.48 off the position: 100 - 0.48 = 99.52.
    EXPECT_NEAR(item->position, 99.52f, 1e-3f);
    EXPECT_FLOAT_EQ(item->scale, 1);

    float lastScale = 1;
    int steps = 0;
    // The limit only stops a belt that never wraps from hanging the test. The trip from 99.52 to
    // the margin at 18 takes about 170 steps of 0.48.
    while (item->sideSwitches == 0 && steps < 1000) {
        // Taken before the update, so after the loop it holds the scale from just before the wrap,
        // which shows that the item had really shrunk.
        lastScale = item->scale;
        belt->Update(kStep);
        ++steps;
        if (item->sideSwitches == 0 && item->position < 40) {
            // Shrinking into the roller: drawn at its scaled radius from the start.
            EXPECT_LE(item->scale, lastScale);
            // The drawn radius is scale * 40, so the item's edge keeps touching the belt's start
            // while it shrinks: at scale 0.75 its centre is 30 from the start.
            EXPECT_NEAR(item->at.X, item->scale * 40, 1e-3f);
        }
    }
    EXPECT_EQ(item->sideSwitches, 1);
    EXPECT_LT(lastScale, 0.8f);
    // The item comes back in at the far margin, 582; the tolerance of 0.5 allows for one step of
    // 0.48. It is still small there and its edge touches the far end.
    EXPECT_NEAR(item->position, 600 - 18, 0.5f);
    EXPECT_LT(item->scale, 0.8f);
    EXPECT_NEAR(item->at.X, 600 - item->scale * 40, 1e-3f);
    EXPECT_EQ(sounds.Count("transporter_drop"), 1);
    // Sixty steps move it 28.8 units, from about 582 to 553. That is more than its radius of 40
    // from the end at 600, so it is back at full size, with no second wrap or sound.
    for (int i = 0; i < 60; ++i) belt->Update(kStep);
    EXPECT_FLOAT_EQ(item->scale, 1);
    EXPECT_NEAR(item->at.X, item->position, 1e-3f);
    EXPECT_EQ(item->sideSwitches, 1);
    EXPECT_EQ(sounds.Count("transporter_drop"), 1);
}

TEST(ConveyorBelt, ForwardRunsFromTheStartAndAnItemOffTheMiddleLineIsCentred) {
    const auto belt = Belt(false, {0, 0}, 600, 90, 0, -30);
    const auto item = ItemAt(*belt, 300, 40, 20);
    belt->BindObject(item);
    belt->Update(kStep);
    EXPECT_NEAR(item->position, 300.48f, 1e-3f);
    // The offset across is removed over several steps: 20 becomes 16 after the first. Later it
    // must reach exactly 0 and not merely come close.
    EXPECT_NEAR(belt->ToLocalSpace(item->at.X, item->at.Y).Y, 16, 1e-3f);
    for (int i = 0; i < 20; ++i) belt->Update(kStep);
    EXPECT_FLOAT_EQ(belt->ToLocalSpace(item->at.X, item->at.Y).Y, 0);
}

TEST(ConveyorBelt, TwoBubblesBoundTooCloseArePushedApartUntilTheyClearEachOther) {
    const auto belt = Belt(true, {0, 0}, 1000, 90, 0, 0);
    const auto first = ItemAt(*belt, 400, 85);
    const auto second = ItemAt(*belt, 500, 85);
    belt->BindObject(first);
    belt->BindObject(second);
    int steps = 0;
    // The belt has no speed and no finger on it, so any movement here comes from the spacing
    // alone.
    while (!belt->ItemsSettled() && steps < 500) {
        belt->Update(kStep);
        ++steps;
    }
    EXPECT_LT(steps, 500);
    EXPECT_GT(steps, 3);  // over successive steps, not at once
    // Two radii of 85 make 170, yet the items count as settled only when more than 175 apart. Both
    // give way: the first toward the start, the second toward the far end.
    EXPECT_GT(std::fabs(second->position - first->position), 175);
    EXPECT_LT(first->position, 400);
    EXPECT_GT(second->position, 500);
    EXPECT_NEAR(first->at.X, first->position, 1e-3f);
}

TEST(ConveyorBelt, AManualBeltReleasedAfterAFastDragCoastsThenStops) {
    const auto belt = Belt(true, {0, 0}, 1000, 90, 0, 0);
    const auto item = ItemAt(*belt, 500, 40);
    belt->BindObject(item);
    ASSERT_TRUE(belt->OnPointerDown(3, 600, 0));
    EXPECT_FALSE(belt->OnPointerDown(4, 600, 0));  // one finger at a time
    EXPECT_FALSE(belt->OnPointerMove(4, 500, 0));
    ASSERT_TRUE(belt->OnPointerMove(3, 540, 0));
    // The finger moved 60 toward the start, and the item follows one to one: 500 - 60 = 440.
    EXPECT_FLOAT_EQ(item->position, 440);
    ASSERT_TRUE(belt->OnPointerUp(3, 520, 0));
    // The release lies another 20 toward the start, and that last movement becomes the speed of
    // the coast. Positive means toward the start, like the belt's speed.
    EXPECT_FLOAT_EQ(belt->StepDisplacement(), 20);
    std::vector<float> moved;
    for (int i = 0; i < 9; ++i) {
        const float before = item->position;
        belt->Update(kStep);
        moved.push_back(before - item->position);
    }
    // Each step keeps three quarters of the one before: 20 gives 15, then 11.25, and so on. After
    // 2.67 the next would be about 2.0, which is already too slow, so the belt stops dead and does
    // not creep on.
    const std::vector<float> expected{15,         11.25f,     8.4375f, 6.328125f, 4.74609375f,
                                      3.5595703f, 2.6696777f, 0,       0};
    ASSERT_EQ(moved.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(moved[i], expected[i], 1e-3f) << "step " << i;
    EXPECT_EQ(belt->DraggingTouch(), -1);
}

TEST(ConveyorBelt, AReleaseWithoutASwingStopsAtOnceAndAnOverhangingItemSlidesBackOnTheBelt) {
    const auto belt = Belt(true, {0, 0}, 1000, 90, 0, 0);
    const auto item = ItemAt(*belt, 200, 85);
    belt->BindObject(item);
    ASSERT_TRUE(belt->OnPointerDown(0, 300, 0));
    ASSERT_TRUE(belt->OnPointerMove(0, 160, 0));  // 140 toward the start: the item overhangs it
    EXPECT_FLOAT_EQ(item->position, 60);
    // The last movement is only 1 unit, too little to coast on, so the belt turns at once to
    // aligning its items. The slide below starts from 60, which shows that this unit does not
    // shift the item.
    ASSERT_TRUE(belt->OnPointerUp(0, 159, 0));
    EXPECT_TRUE(belt->AlignmentPending());
    belt->Update(kStep);
    // The item slides back at 240 units per second, or 3.84 a step. With a radius of 85 it has 25
    // units to make up from 60, which takes seven steps.
    EXPECT_NEAR(item->position, 60 + 240 * kStep, 1e-3f);
    int steps = 1;
    while (item->position < 85 && steps < 100) {
        belt->Update(kStep);
        ++steps;
    }
    EXPECT_GE(item->position, 85);
    const float settled = item->position;
    // Once the item is fully on the belt nothing may move it further, so the position must stay
    // exactly the same.
    for (int i = 0; i < 10; ++i) belt->Update(kStep);
    EXPECT_FLOAT_EQ(item->position, settled);
}

TEST(ConveyorBelt, AFiftyUnitMoveClicksInTheNextStepAndCancelDropsTheDrag) {
    Sounds sounds;
    const auto belt = Belt(true, {0, 0}, 1000, 90, 0, 0, &sounds);
    ASSERT_TRUE(belt->OnPointerDown(1, 500, 0));
    ASSERT_TRUE(belt->OnPointerMove(1, 450, 0));
    // The move itself is silent; the sound is played from Update, so moves between two steps
    // cannot each play it.
    EXPECT_EQ(sounds.Count("transporter_click"), 0);
    belt->Update(kStep);
    EXPECT_EQ(sounds.Count("transporter_click"), 1);
    EXPECT_TRUE(belt->IsMoving());
    belt->CancelDrag();
    EXPECT_EQ(belt->DraggingTouch(), -1);
    EXPECT_FLOAT_EQ(belt->StepDisplacement(), 0);
    // The cancelled finger is no longer known to the belt, so its later release is refused and
    // cannot start a coast. The step after that adds no second click either.
    EXPECT_FALSE(belt->OnPointerUp(1, -500, -500));
    belt->Update(kStep);
    EXPECT_EQ(sounds.Count("transporter_click"), 1);
}

TEST(ConveyorBelt, AnAutomaticBeltTakesNoFingerAndAPressOffTheBeltIsNotTaken) {
    const auto automatic = Belt(false, {0, 0}, 600, 90, 0, 30);
    EXPECT_FALSE(automatic->OnPointerDown(0, 300, 0));
    const auto manual = Belt(true, {0, 0}, 600, 90, 0, 0);
    // The belt is 90 wide, so a press must lie within 45 of the middle line and between 0 and 600
    // along it, borders included: 46 and -1 miss, while (600, -45) still counts.
    EXPECT_FALSE(manual->OnPointerDown(0, 300, 46));
    EXPECT_FALSE(manual->OnPointerDown(0, -1, 0));
    EXPECT_TRUE(manual->OnPointerDown(0, 600, -45));
}

TEST(ConveyorBeltVisual, TheTreadScrollsWithinATileBeyondItsHeightEvenAfterAHugeDrag) {
    ConveyorBeltVisual bare;
    bare.Move(5);  // no tile: nothing scrolls
    EXPECT_EQ(bare.ScrollOffset(), 0);

    const auto texture = testing::LevelPlayer::ShippedTextures()("obj_conveyor");
    ASSERT_NE(texture, nullptr);
    ConveyorBeltVisual tread;
    tread.InitTread(texture, 80, 500, -1);
    ASSERT_GT(tread.TileLength(), 0);
    ASSERT_NE(tread.Arrow(), nullptr);
    EXPECT_FLOAT_EQ(tread.Arrow()->rotation, 180);
    // The moves add up on one tread, so each starts from the offset the last one left. Whatever
    // their size or sign, the offset has to end up between 0 and the tread's height of 500.
    for (const float delta : {12.5f, -30.0f, 1e9f, -1e9f, 499.0f}) {
        tread.Move(delta);
        EXPECT_GE(tread.ScrollOffset(), 0) << delta;
        EXPECT_LE(tread.ScrollOffset(), 500) << delta;
    }
    ConveyorBeltVisual manual;
    // The last argument is the running direction: -1 turned the arrow by 180 degrees above, and 0,
    // for a belt without a direction of its own, gives no arrow.
    manual.InitTread(texture, 80, 500, 0);
    EXPECT_EQ(manual.Arrow(), nullptr);
}

// ---- the set

class BeltSet : public ::testing::Test {
protected:
    // Adds a level belt, 90 wide, whose clock always gives the same time, so the test decides when
    // a press counts as having happened.
    std::shared_ptr<ConveyorBelt> Add(bool manual, Vector start, float length, float speed,
                                      double grabbedAt) {
        auto belt = Belt(manual, start, length, 90, 0, speed);
        belt->clock = [grabbedAt] { return grabbedAt; };
        set.Push(belt);
        return belt;
    }

    std::vector<std::string> played;
    // The callback writes to played, which is declared first so that it exists before the set and
    // outlives it.
    ConveyorBeltObject set{nullptr, [this](std::string_view name) { played.emplace_back(name); }};
};

TEST_F(BeltSet, LevelStartBindsToTheFirstBeltItLiesOnAndSkipsCarriedItems) {
    const auto first = Add(true, {0, 0}, 600, 0, 1);
    const auto second = Add(true, {0, 0}, 600, 0, 1);
    const auto onBoth = ItemAt(*first, 300, 40);
    // 0.6 of the radius must reach the belt: 45 + 24 = 69 across is still on it, 70 is not.
    const auto edge = ItemAt(*first, 100, 40, 69);
    const auto off = ItemAt(*first, 100, 40, 70);
    // Both belts cover the same rectangle, so the order in which they were pushed decides. The
    // item listed twice is already carried at its second turn and is skipped, so it is notified
    // once.
    set.ProcessItems({onBoth, edge, off, onBoth});
    EXPECT_EQ(set.BeltOf(onBoth.get()), first);
    EXPECT_EQ(set.BeltOf(edge.get()), first);
    EXPECT_EQ(set.BeltOf(off.get()), nullptr);
    EXPECT_EQ(onBoth->binds, 1);
    EXPECT_TRUE(second->BoundItems().empty());
}

TEST_F(BeltSet, AnItemPassesToTheDraggedBeltOnlyWhenThatBeltWasGrabbedNoEarlier) {
    for (const double dragged : {1.0, 2.0, 3.0}) {
        ConveyorBeltObject local{nullptr, nullptr};
        auto a = Belt(true, {0, 0}, 400, 90, 0, 0);
        auto b = Belt(true, {300, 0}, 400, 90, 0, 0);
        a->clock = [dragged] { return dragged; };
        // The other belt's grab time is set by hand, while the dragged belt takes its own from the
        // clock when pressed. With 2 here, a drag grabbed at 1 leaves the item alone, and one at 2
        // or 3 takes it, so a tie favours the dragged belt.
        b->touchStartTime = 2;
        local.Push(a);
        local.Push(b);
        const auto item = ItemAt(*b, 60, 40);  // world x 360: on both belts
        b->BindObject(item);
        ASSERT_TRUE(local.OnPointerDown(0, 100, 0));
        // A drag of a single unit is enough to make the dragged belt look for items to take over.
        ASSERT_TRUE(local.OnPointerMove(0, 99, 0));
        EXPECT_EQ(local.BeltOf(item.get()), dragged >= 2 ? a : b) << "grabbed at " << dragged;
    }
}

TEST_F(BeltSet, AnItemOnAnAutomaticBeltNeverPassesButAnAutomaticBeltTakesFromAnIdleOne) {
    const auto manual = Add(true, {0, 0}, 400, 0, 5);
    const auto automatic = Add(false, {300, 0}, 400, -30, 0);
    const auto riding = ItemAt(*automatic, 40, 40);  // world 340, on both
    automatic->BindObject(riding);
    ASSERT_TRUE(set.OnPointerDown(0, 100, 0));
    ASSERT_TRUE(set.OnPointerMove(0, 90, 0));
    EXPECT_EQ(set.BeltOf(riding.get()), automatic);
    EXPECT_TRUE(played.empty());

    const auto resting = ItemAt(*manual, 380, 40);  // on both, carried by the manual belt
    manual->BindObject(resting);
    // Released where the last move ended, the manual belt has no swing and comes to rest; the
    // set's next step then lets the automatic belt take the item, with a single sound.
    set.OnPointerUp(0, 90, 0);
    set.Update(kStep, false);
    EXPECT_EQ(set.BeltOf(resting.get()), automatic);
    EXPECT_EQ(std::count(played.begin(), played.end(), "transporter_move"), 1);
}

TEST_F(BeltSet, SortingPutsIdleManualThenMovingManualThenAutomaticBelts) {
    // The belts are pushed in the reverse of the expected order, so a set that never sorted would
    // fail. They lie 500 apart, so the press reaches only the middle one.
    const auto automatic = Add(false, {0, 0}, 600, 30, 0);
    const auto movingManual = Add(true, {0, 500}, 600, 0, 0);
    const auto idleManual = Add(true, {0, 1000}, 600, 0, 0);
    ASSERT_TRUE(set.OnPointerDown(0, 300, 500));
    ASSERT_TRUE(set.OnPointerMove(0, 250, 500));
    set.Update(kStep, false);
    ASSERT_TRUE(movingManual->IsMoving());
    const std::vector<std::shared_ptr<ConveyorBelt>> expected{idleManual, movingManual, automatic};
    EXPECT_EQ(set.Belts(), expected);
}

TEST_F(BeltSet, APressGoesToTheBeltGrabbedLastAndFrozenTimeStepsOnlyManualBelts) {
    const auto earlier = Add(true, {0, 0}, 600, 0, 0);
    const auto later = Add(true, {0, 0}, 600, 0, 0);
    // Both belts lie on the same spot and the later grab belongs to the one pushed second, so
    // neither the place nor the order of pushing explains the result.
    later->touchStartTime = 7;
    earlier->touchStartTime = 3;
    ASSERT_TRUE(set.OnPointerDown(2, 300, 0));
    EXPECT_EQ(later->DraggingTouch(), 2);
    EXPECT_EQ(earlier->DraggingTouch(), -1);
    set.CancelAllDrags();
    EXPECT_EQ(later->DraggingTouch(), -1);

    const auto automatic = Add(false, {0, 500}, 600, 30, 0);
    const auto item = ItemAt(*automatic, 300, 40);
    automatic->BindObject(item);
    // With the frozen flag set the automatic belt holds its item at 300; the next ordinary step
    // moves it by 0.48 to 299.52.
    set.Update(kStep, true);
    EXPECT_FLOAT_EQ(item->position, 300);
    set.Update(kStep, false);
    EXPECT_NEAR(item->position, 299.52f, 1e-3f);
}

TEST_F(BeltSet, RemovingAnItemTakesItOffEveryBelt) {
    const auto belt = Add(false, {0, 0}, 600, 30, 0);
    const auto item = ItemAt(*belt, 300, 40);
    belt->BindObject(item);
    EXPECT_TRUE(set.AutoTransportersOwnObject(item.get()));
    set.Remove(item.get());
    EXPECT_EQ(set.BeltOf(item.get()), nullptr);
    // After the removal there is nothing left to unbind, which the false reports. The item's
    // position stays at its last value, since no belt updates it any more.
    EXPECT_FALSE(set.UnbindObjectFromTransporters(item.get()));
    set.Update(kStep, false);
    EXPECT_FLOAT_EQ(item->position, 300);
}

}  // namespace
}  // namespace corvx
