// Element placement, the children map's orders, ownership links, timeline registration and the base
// actions.
#include "visual/BaseElement.h"

#include <gtest/gtest.h>

#include "visual/ElementProbes.h"

namespace corvx {
namespace {

using testing::Journal;
using testing::Probe;

std::shared_ptr<Journal> NewJournal() {
    return std::make_shared<Journal>();
}

// ---- Placement

struct PlacementCase {
    int8_t parentAnchor;
    int8_t anchor;
    float expectedX;
    float expectedY;
};

// GoogleTest calls this to name a failing case. The casts matter because a stream prints an int8_t
// as a character, not as a number.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << "parent anchor " << int(c.parentAnchor) << ", anchor " << int(c.anchor);
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Parent at (100, 200), 201 by 101; child at (10, 20), 5 by 7.
TEST_P(PlacementTest, TopLeftFollowsBothAnchors) {
    auto parent = std::make_shared<BaseElement>();
    // The parent's drawn position is set by hand and never calculated, so the expected values
    // depend only on the child's own calculation.
    parent->drawX = 100;
    parent->drawY = 200;
    parent->width = 201;
    parent->height = 101;
    auto child = std::make_shared<BaseElement>();
    child->x = 10;
    child->y = 20;
    child->width = 5;
    child->height = 7;
    child->parentAnchor = GetParam().parentAnchor;
    child->anchor = GetParam().anchor;
    parent->AddChild(child);

    child->CalculateTopLeft();
    EXPECT_FLOAT_EQ(child->drawX, GetParam().expectedX);
    EXPECT_FLOAT_EQ(child->drawY, GetParam().expectedY);
}

// The parent anchor picks a point on the parent, the child's offset is added, and the child's
// anchor then takes off part of its own size. With Center for both, x is 100 + 100 + 10 - 2 = 208
// and y is 200 + 50 + 20 - 3 = 267. In the last case there is no parent part: 10 - 2 = 8 and 20 -
// 7 = 13.
INSTANTIATE_TEST_SUITE_P(Anchors, PlacementTest,
                         ::testing::Values(
                             // Absolute: the parent is ignored.
                             PlacementCase{Anchor::None, Anchor::TopLeft, 10, 20},
                             PlacementCase{Anchor::TopLeft, Anchor::TopLeft, 110, 220},
                             // Integer halves: 201 / 2 = 100, 101 / 2 = 50, 5 / 2 = 2, 7 / 2 = 3.
                             PlacementCase{Anchor::Center, Anchor::TopLeft, 210, 270},
                             PlacementCase{Anchor::BottomRight, Anchor::TopLeft, 311, 321},
                             PlacementCase{Anchor::TopLeft, Anchor::Center, 108, 217},
                             PlacementCase{Anchor::TopLeft, Anchor::BottomRight, 105, 213},
                             PlacementCase{Anchor::Center, Anchor::Center, 208, 267},
                             // The first horizontal bit decides when several are set.
                             PlacementCase{Anchor::Left | Anchor::Right | Anchor::Top, Anchor::TopLeft, 110,
                                           220},
                             PlacementCase{Anchor::None, Anchor::BottomCenter, 8, 13}));

TEST(BaseElement, CustomAnchorShiftsTheTopLeft) {
    BaseElement e;
    e.x = 50;
    e.y = 60;
    // The two floats are the anchor point inside the element and are subtracted from its position:
    // 50 - 5.5 = 44.5, and 60 - (-4) = 64.
    ActionData data{"ACTION_SET_CUSTOM_ANCHOR", 0, 0, 5.5f, -4};
    EXPECT_TRUE(e.HandleAction(data));
    e.CalculateTopLeft();
    EXPECT_FLOAT_EQ(e.drawX, 44.5f);
    EXPECT_FLOAT_EQ(e.drawY, 64);
}

TEST(BaseElement, SetSizeToChildsBoundsCoversTheChildren) {
    struct Case {
        float childX, childY;
        int expectedWidth, expectedHeight;
    };
    // The result covers the parent's old 100 by 100 area together with the child, so it never
    // shrinks here. A child at x 80 reaches 130, which becomes the width. One at -20 stretches the
    // span from -20 to 100, which gives 120, while the parent's x stays 0.
    for (const Case& c : {Case{10, 90, 100, 140}, Case{80, 90, 130, 140}, Case{-20, 10, 120, 100}}) {
        auto parent = std::make_shared<BaseElement>();
        parent->width = parent->height = 100;
        auto child = std::make_shared<BaseElement>();
        child->width = child->height = 50;
        child->parentAnchor = Anchor::TopLeft;
        child->x = c.childX;
        child->y = c.childY;
        parent->AddChild(child);
        parent->SetSizeToChildsBounds();
        EXPECT_EQ(parent->width, c.expectedWidth) << c.childX;
        EXPECT_EQ(parent->height, c.expectedHeight) << c.childX;
        EXPECT_FLOAT_EQ(parent->x, 0);
    }
}

// ---- Children: ids, orders and places

class ChildrenTest : public ::testing::Test {
protected:
    // The root and its probes write to this one journal, so the entries show the order of calls
    // across elements.
    std::shared_ptr<Journal> journal = NewJournal();
    std::shared_ptr<Probe> root = Probe::Make("root", journal);

    // Adds a labelled probe and checks that the id returned is the one the root finds for it. The
    // default -1 asks for a free id, while an id of 0 or more has to be used exactly as given.
    std::shared_ptr<Probe> Add(const std::string& label, int id = -1) {
        auto child = Probe::Make(label, journal);
        const int used = root->AddChildwithID(child, id);
        EXPECT_EQ(used, root->GetChildId(child.get()));
        if (id >= 0) {
            EXPECT_EQ(used, id);
        }
        return child;
    }

    // The order in which the children saw draw, update and touch-down, without the root.
    Journal Walk(const std::string& what) {
        // Entries left by earlier walks or by setup would otherwise mix with this one.
        journal->clear();
        if (what == "draw") root->Draw();
        if (what == "update") root->Update(0.1f);
        if (what == "touch") root->OnTouchDownXY(0, 0);
        Journal seen;
        // The root logs its own call too, and that entry is dropped so that tests list children
        // only.
        for (const auto& entry : *journal)
            if (entry != what + " root") seen.push_back(entry);
        return seen;
    }
};

// Storage order is a, b, c, while the ids sort as b (2), a (5), c (9). Drawing and updating follow
// the ids, and touches run through storage from the last place to the first.
TEST_F(ChildrenTest, DrawAndUpdateGoByIdAndTouchesGoBackwardsThroughStorage) {
    Add("a", 5);
    Add("b", 2);
    Add("c", 9);
    EXPECT_EQ(Walk("draw"), (Journal{"draw b", "draw a", "draw c"}));
    EXPECT_EQ(Walk("update"), (Journal{"update b", "update a", "update c"}));
    EXPECT_EQ(Walk("touch"), (Journal{"touch c", "touch b", "touch a"}));
}

TEST_F(ChildrenTest, NewChildrenTakeTheMostRecentlyFreedPlaceAndTheLowestFreeId) {
    Add("a");
    Add("b");
    Add("c");
    root->RemoveChildWithID(0);
    root->RemoveChildWithID(2);
    // Ids and places are reused by different rules. d gets the lowest id, 0, but the place freed
    // last, the third one; e gets id 2 and the first place. Storage is then e, b, d, and read
    // backwards that gives the touch order below.
    auto d = Add("d");
    auto e = Add("e");
    EXPECT_EQ(root->GetChildId(d.get()), 0);
    EXPECT_EQ(root->GetChildId(e.get()), 2);
    // Places: e took a's (freed first), d took c's (freed last).
    EXPECT_EQ(Walk("touch"), (Journal{"touch d", "touch b", "touch e"}));
    EXPECT_EQ(Walk("draw"), (Journal{"draw d", "draw b", "draw e"}));
}

// The free id a new child takes is the lowest one after any mix of ids given, removals and adds (the
// search starts above the ids known to be taken, so thousands of adds stay linear).
TEST_F(ChildrenTest, TheLowestFreeIdHoldsAfterGivenIdsRemovalsAndAdds) {
    // Each step changes the same root, so an expected id depends on all steps before it.
    const struct {
        char op;  // 'a' add (expecting `id`), 'g' add under `id`, 'r' remove `id`
        int id;
    } steps[] = {{'g', 1}, {'g', 2}, {'a', 0}, {'a', 3}, {'g', 5},  {'a', 4}, {'a', 6}, {'r', 2},
                 {'r', 5}, {'a', 2}, {'a', 5}, {'r', 0}, {'g', -3}, {'a', 7}, {'r', 7}, {'a', 7}};
    // Ids 1 and 2 are given first, so the first add falls back to 0 and the next one skips to 3.
    // After 2 and 5 are removed, the adds fill 2 and then 5, not 7. The request for -3 gets 0,
    // which was freed just before.
    for (const auto& step : steps) {
        if (step.op == 'r') {
            root->RemoveChildWithID(step.id);
        } else if (step.op == 'g' && step.id >= 0) {
            Add("given", step.id);
        } else {
            // A negative id asks for a free one, like no id at all.
            auto child = Probe::Make("added", journal);
            EXPECT_EQ(root->AddChildwithID(child, step.op == 'g' ? step.id : -1),
                      step.op == 'g' ? 0 : step.id);
        }
    }
    // The steps leave ids 0 to 7 taken, so 5000 more children get 8 to 5007 when no gap is left.
    std::vector<std::shared_ptr<Probe>> many;
    for (int i = 0; i < 5000; ++i) many.push_back(Add("many"));
    EXPECT_EQ(root->GetChildId(many.back().get()), 5007);
}

TEST_F(ChildrenTest, ReplacingAChildDisposesItAndKeepsItsPlace) {
    Add("a");
    auto b = Add("b");
    Add("c");
    // A child of b shows that disposing the replaced element also releases what is below it.
    auto grandChild = std::make_shared<BaseElement>();
    b->AddChild(grandChild);

    // Id 1 belongs to b. The new child takes over both the id and the storage place, so the touch
    // order below still has it between c and a.
    Add("x", 1);
    EXPECT_EQ(b->disposals, 1);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(b->ChildsCount(), 0);
    EXPECT_EQ(grandChild->parent, nullptr);
    EXPECT_EQ(Walk("touch"), (Journal{"touch c", "touch x", "touch a"}));

    // The same child again under its own id changes nothing.
    auto x = std::static_pointer_cast<Probe>(root->GetChild(1));
    // Treating this as a replacement would dispose the very child being added, so the same pointer
    // under the same id has to be recognised first.
    EXPECT_EQ(root->AddChildwithID(x, 1), 1);
    EXPECT_EQ(x->disposals, 0);
    EXPECT_EQ(root->ChildsCount(), 3);
}

TEST_F(ChildrenTest, FirstAcceptingChildEndsTheTouchUnlessTouchesGoToAll) {
    auto a = Add("a");
    auto b = Add("b");
    auto hidden = Add("hidden");
    // It is last in storage and would be asked first, but an untouchable child is passed over.
    hidden->touchable = false;
    a->acceptsTouches = b->acceptsTouches = true;

    journal->clear();
    // The root logs the touch before it asks its children. b accepts, so a, which comes earlier in
    // storage, is not asked at all.
    EXPECT_TRUE(root->OnTouchDownXY(0, 0));
    EXPECT_EQ(*journal, (Journal{"touch root", "touch b"}));

    // Now b's acceptance no longer ends the walk, and a hears the touch as well.
    root->passTouchesToAllChildren = true;
    EXPECT_EQ(Walk("touch"), (Journal{"touch b", "touch a"}));

    a->acceptsTouches = b->acceptsTouches = false;
    // With no child accepting, the root reports the touch as not handled, even though it was
    // passed to all of them.
    EXPECT_FALSE(root->OnTouchDownXY(0, 0));
}

// The two flags are independent: an invisible child still updates, and a child that is not
// updateable still draws.
TEST_F(ChildrenTest, InvisibleAndFrozenChildrenAreSkipped) {
    auto a = Add("a");
    auto b = Add("b");
    a->visible = false;
    b->updateable = false;
    EXPECT_EQ(Walk("draw"), (Journal{"draw b"}));
    EXPECT_EQ(Walk("update"), (Journal{"update a"}));
}

TEST_F(ChildrenTest, AChildRemovingItselfDuringUpdateIsNotFreedUnderIt) {
    class SelfRemover : public BaseElement {
    public:
        void Update(float delta) override {
            // This drops the parent's reference in the middle of the parent's own walk, and the
            // lines after it go on using the object.
            parent->RemoveChild(this);
            BaseElement::Update(delta);
            name = "still alive";
        }
    };
    // The test keeps no pointer of its own, so after the removal only a reference held by the walk
    // can keep this child alive.
    root->AddChild(std::make_shared<SelfRemover>());
    auto after = Add("after");
    root->Update(0.1f);  // would read freed memory if the walk held no reference
    EXPECT_EQ(root->ChildsCount(), 1);
    EXPECT_EQ(root->GetChild(1), after);
}

// Both targets are one level below a child of the root, so the search order of a before b decides
// which is found. The comparison is case-sensitive: "Target" finds nothing.
TEST_F(ChildrenTest, NamesAreFoundDepthFirstInStorageOrder) {
    auto a = Add("a");
    auto b = Add("b");
    auto deep = Probe::Make("target", journal);
    a->AddChild(deep);
    auto shallow = Probe::Make("target", journal);
    b->AddChild(shallow);
    EXPECT_EQ(root->GetChildWithName("target"), deep);
    EXPECT_EQ(root->GetChildWithName("b"), b);
    EXPECT_EQ(root->GetChildWithName("Target"), nullptr);
}

TEST_F(ChildrenTest, NegativeIdsTakeAFreeIdAndNullChildrenAreRefused) {
    Add("a");
    // Id 0 is taken by a, so the request for -7 ends with 1.
    EXPECT_EQ(root->AddChildwithID(Probe::Make("b", journal), -7), 1);
    EXPECT_EQ(root->AddChildwithID(nullptr, 3), -1);
    // An element must not become its own child. This is refused with -1 just like null, and the
    // count stays at 2.
    EXPECT_EQ(root->AddChildwithID(root, 4), -1);
    EXPECT_EQ(root->ChildsCount(), 2);
}

TEST_F(ChildrenTest, RelayoutReachesEveryChild) {
    class Recorder : public BaseElement {
    public:
        float seen[4] = {0, 0, 0, 0};
        void Relayout(float l, float t, float w, float h) override {
            seen[0] = l, seen[1] = t, seen[2] = w, seen[3] = h;
            // The base method passes the call on to the children. Without it the nested recorder
            // would never be reached.
            BaseElement::Relayout(l, t, w, h);
        }
    };
    auto hidden = std::make_shared<Recorder>();
    hidden->visible = false;
    auto nested = std::make_shared<Recorder>();
    // The nested recorder hangs below an invisible one, so it is reached only if visibility does
    // not stop the relayout.
    hidden->AddChild(nested);
    root->AddChild(hidden);
    root->Relayout(1, 2, 3, 4);
    EXPECT_EQ(nested->seen[0], 1);
    EXPECT_EQ(nested->seen[3], 4);
}

// ---- Back-links never outlive their owner

TEST(ElementOwnership, RemovingAChildClearsItsParentLink) {
    auto parent = std::make_shared<BaseElement>();
    auto byPointer = std::make_shared<BaseElement>();
    auto byId = std::make_shared<BaseElement>();
    parent->AddChild(byPointer);
    const int id = parent->AddChild(byId);

    // One child leaves by pointer and the other by id, since both ways have to clear the link.
    parent->RemoveChild(byPointer.get());
    parent->RemoveChildWithID(id);
    EXPECT_EQ(byPointer->parent, nullptr);
    EXPECT_EQ(byId->parent, nullptr);
    EXPECT_EQ(parent->ChildsCount(), 0);

    // A removed child placed relative to a parent that is gone reads no freed memory.
    parent.reset();
    byPointer->parentAnchor = Anchor::Center;
    byPointer->CalculateTopLeft();
    EXPECT_FLOAT_EQ(byPointer->drawX, 0);
}

TEST(ElementOwnership, AParentThatGoesAwayClearsItsChildrensLinks) {
    auto child = std::make_shared<BaseElement>();
    auto movedAway = std::make_shared<BaseElement>();
    auto other = std::make_shared<BaseElement>();
    {
        auto parent = std::make_shared<BaseElement>();
        parent->AddChild(child);
        parent->AddChild(movedAway);
        // Adding it here points its parent link at the new owner, but the first parent still lists
        // it. When that one is destroyed, it may clear only the links that still point to itself.
        other->AddChild(movedAway);  // now other's, though still in the first map
    }
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(movedAway->parent, other.get());

    auto disposed = std::make_shared<BaseElement>();
    disposed->AddChild(child);
    disposed->Dispose();
    // A second call finds nothing left to release and must do no harm.
    disposed->Dispose();
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(disposed->ChildsCount(), 0);
}

TEST(ElementOwnership, TimelinesLoseTheirElementWhenItGoesAway) {
    auto timeline = std::make_shared<Timeline>(2);
    timeline->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0));
    timeline->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 100, 0, 1));
    {
        auto element = std::make_shared<BaseElement>();
        // Adding the timeline links it back to the element by a plain pointer. The test holds the
        // timeline outside this block, so it outlives the element and the link has to be cleared.
        element->AddTimelinewithID(timeline, 0);
        element->PlayTimeline(0);
        EXPECT_EQ(timeline->element, element.get());
    }
    EXPECT_EQ(timeline->element, nullptr);
    // Half a second is short of the last key frame at 1, so the timeline is still playing
    // afterwards, with no element to move.
    timeline->UpdateTimeline(0.5f);  // animates nothing, reads nothing freed
    EXPECT_EQ(timeline->state, Timeline::PLAYING);
}

TEST(ElementOwnership, AReplacedTimelineIsKeptButUnlinked) {
    auto element = std::make_shared<BaseElement>();
    auto first = std::make_shared<Timeline>(2);
    auto second = std::make_shared<Timeline>(2);
    element->AddTimelinewithID(first, 3);
    // The id is already in use, so the second timeline takes the entry. The first lives on through
    // the test's pointer, and it must not go on pointing at an element that no longer lists it.
    element->AddTimelinewithID(second, 3);
    EXPECT_EQ(element->timelines.at(3), second);
    EXPECT_EQ(first->element, nullptr);
    EXPECT_EQ(second->element, element.get());
}

// ---- Timelines on the element

TEST(ElementTimelines, PlayingAnotherTimelineStopsTheCurrentOne) {
    auto element = std::make_shared<BaseElement>();
    auto walk = std::make_shared<Timeline>(2);
    walk->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0));
    walk->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 100, 0, 1));
    auto spin = std::make_shared<Timeline>(2);
    spin->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 0, 0));
    spin->AddKeyFrame(KeyFrame::MakeRotation(Transition::Linear, 90, 1));
    element->AddTimelinewithID(walk, 0);
    element->AddTimelinewithID(spin, 1);

    // An id that was never added is ignored, and no timeline becomes current.
    element->PlayTimeline(7);  // not registered
    EXPECT_EQ(element->currentTimeline, nullptr);

    element->PlayTimeline(0);
    element->Update(0.5f);
    // The switch comes halfway, with x at 50. The first timeline is stopped and its position track
    // deactivated, so the next half second turns the element to 45 degrees and leaves x where it
    // was.
    element->PlayTimeline(1);
    EXPECT_EQ(walk->state, Timeline::STOPPED);
    EXPECT_EQ(walk->tracks[TrackType::Position]->state, Track::NOT_ACTIVE);
    EXPECT_EQ(element->currentTimelineId, 1);
    element->Update(0.5f);
    EXPECT_FLOAT_EQ(element->x, 50);
    EXPECT_FLOAT_EQ(element->rotation, 45);
}

TEST(ElementTimelines, FinishedTimelineStaysCurrentAndStopped) {
    auto element = std::make_shared<BaseElement>();
    auto fade = std::make_shared<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 0}, 0.5f));
    element->AddTimelinewithID(fade, 2);
    element->PlayTimeline(2);
    // The step of 0.6 goes past the end at 0.5, and the colour lands exactly on the last key
    // frame. Finishing by itself leaves the timeline current, unlike the stop action, which clears
    // it.
    element->Update(0.6f);
    EXPECT_EQ(element->currentTimeline, fade);
    EXPECT_EQ(fade->state, Timeline::STOPPED);
    EXPECT_FLOAT_EQ(element->color.a, 0);
}

// ---- Actions

TEST(ElementActions, TheTableOfBaseActions) {
    BaseElement e;
    // The return value tells whether the name was recognised. Names are matched with their case,
    // so the lower-case one below changes nothing.
    EXPECT_FALSE(e.HandleAction({"ACTION_UNKNOWN", 0, 1, 0, 0}));
    EXPECT_FALSE(e.HandleAction({"action_set_visible", 0, 0, 0, 0}));
    EXPECT_TRUE(e.visible);

    // The number after the name is 1 and the next one is 0, and the element becomes invisible: the
    // second number carries the value.
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_VISIBLE", 1, 0, 0, 0}));
    EXPECT_FALSE(e.visible);
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_TOUCHABLE", 0, 0, 0, 0}));
    EXPECT_FALSE(e.touchable);
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_UPDATEABLE", 0, 0, 0, 0}));
    EXPECT_FALSE(e.updateable);
    // Anything other than zero counts as true, negative numbers included.
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_VISIBLE", 0, -3, 0, 0}));
    EXPECT_TRUE(e.visible);
    EXPECT_TRUE(e.HandleAction({"ACTION_SET_ROTATION_CENTER", 0, 0, 1.5f, -2.5f}));
    EXPECT_FLOAT_EQ(e.rotationCenterX, 1.5f);
    EXPECT_FLOAT_EQ(e.rotationCenterY, -2.5f);
}

TEST(ElementActions, TimelineActionsWithoutACurrentTimelineDoNothing) {
    BaseElement e;
    for (const char* name :
         {"ACTION_PAUSE_TIMELINE", "ACTION_STOP_TIMELINE", "ACTION_JUMP_TO_TIMELINE_FRAME"}) {
        // The action is still reported as handled when there is nothing to act on, and it must not
        // make a timeline current.
        EXPECT_TRUE(e.HandleAction({name, 0, 1, 0, 0})) << name;
        EXPECT_EQ(e.currentTimeline, nullptr);
        EXPECT_EQ(e.currentTimelineId, -1);
    }
    EXPECT_TRUE(e.HandleAction({"ACTION_PLAY_TIMELINE", 0, 4, 0, 0}));
    EXPECT_EQ(e.currentTimeline, nullptr);
}

TEST(ElementActions, TimelineActionsActOnTheCurrentTimeline) {
    auto element = std::make_shared<BaseElement>();
    auto timeline = std::make_shared<Timeline>(3);
    // Each key frame's time counts from the one before it, so the frames fall at 1, 2 and 3.
    for (float x : {0.0f, 10.0f, 20.0f})
        timeline->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, x, 0, 1));
    element->AddTimelinewithID(timeline, 5);

    EXPECT_TRUE(element->HandleAction({"ACTION_PLAY_TIMELINE", 0, 5, 0, 0}));
    EXPECT_EQ(element->currentTimeline, timeline);
    EXPECT_TRUE(element->HandleAction({"ACTION_PAUSE_TIMELINE", 0, 0, 0, 0}));
    EXPECT_EQ(timeline->state, Timeline::PAUSED);
    // The first number names the track and the second is a zero-based frame index, so 2 means the
    // third frame, at time 3.
    EXPECT_TRUE(element->HandleAction({"ACTION_JUMP_TO_TIMELINE_FRAME", TrackType::Position, 2, 0, 0}));
    EXPECT_FLOAT_EQ(timeline->time, 3);
    EXPECT_TRUE(element->HandleAction({"ACTION_STOP_TIMELINE", 0, 0, 0, 0}));
    EXPECT_EQ(timeline->state, Timeline::STOPPED);
    // Stopping by action clears the current timeline and its id but does not unregister it, so it
    // can be played again by its id.
    EXPECT_EQ(element->currentTimeline, nullptr);
    EXPECT_EQ(element->currentTimelineId, -1);
    EXPECT_EQ(timeline->element, element.get());  // still registered
}

TEST(ElementActions, ShowAndHideReachOnlyVisibleChildren) {
    class Counter : public BaseElement {
    public:
        int shows = 0, hides = 0;
        void Show() override { ++shows, BaseElement::Show(); }
        void Hide() override { ++hides, BaseElement::Hide(); }
    };
    auto root = std::make_shared<BaseElement>();
    auto shown = std::make_shared<Counter>();
    auto hidden = std::make_shared<Counter>();
    // Set before either call, this keeps both Show and Hide from reaching the child.
    hidden->visible = false;
    root->AddChild(shown);
    root->AddChild(hidden);
    root->Show();
    root->Hide();
    EXPECT_EQ(shown->shows, 1);
    EXPECT_EQ(shown->hides, 1);
    EXPECT_EQ(hidden->shows + hidden->hides, 0);
}

}  // namespace
}  // namespace corvx
