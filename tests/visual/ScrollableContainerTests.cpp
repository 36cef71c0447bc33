// The scrollable container: held-back taps, dragging within bounds or past them with spring-back,
// release velocity and inertia, snapping to scroll points with its notices, and clipped drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/IRenderBackend.h"
#include "support/RecordingRenderBackend.h"
#include "visual/BaseElement.h"
#include "visual/ElementProbes.h"
#include "visual/ScrollableContainer.h"

namespace corvx {
namespace {

using testing::Journal;
using testing::Probe;
using testing::ScopedRecordingBackend;

constexpr float kFrame = 1.0f / 60;

// Takes touches inside its rectangle and writes them into the journal.
class TouchTarget : public BaseElement {
public:
    explicit TouchTarget(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    // Shared with the fixture, so the test reads the entries in the order in which they were
    // written.
    std::shared_ptr<Journal> journal;

    bool OnTouchDownXY(float tx, float ty) override { return Note("down", tx, ty); }
    bool OnTouchUpXY(float tx, float ty) override { return Note("up", tx, ty); }
    bool OnTouchMoveXY(float tx, float ty) override { return Note("move", tx, ty); }

private:
    // The entry is written before the bounds are checked, so touches that miss are journaled as
    // well, such as the "up -1 -1" of a cancelled press. Only the return value tells whether the
    // touch was taken. The far edges are excluded: a target of width 100 at 0 takes x from 0 up
    // to, but not including, 100.
    bool Note(const std::string& what, float tx, float ty) {
        journal->push_back(what + " " + FormatFloat(tx) + " " + FormatFloat(ty));
        return tx >= drawX && tx < drawX + width && ty >= drawY && ty < drawY + height;
    }
};

class RecordingScrollDelegate : public IScrollableContainerProtocol {
public:
    Journal notices;
    // Called from the reached notice, for delegates that start the next glide from it.
    std::function<void(ScrollableContainer*, int)> onReached;

    void ScrollableContainerreachedScrollPoint(ScrollableContainer* container, int index) override {
        notices.push_back("reached " + std::to_string(index));
        // Runs after the notice is stored, so anything a new glide reports comes later in the
        // list.
        if (onReached) onReached(container, index);
    }
    void ScrollableContainerchangedTargetScrollPoint(ScrollableContainer*, int index) override {
        notices.push_back("changed " + std::to_string(index));
    }
};

// A 200 x 100 viewport at the origin onto content of the given size.
class ScrollableContainerTest : public ::testing::Test {
protected:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<RecordingScrollDelegate> receiver = std::make_shared<RecordingScrollDelegate>();
    std::shared_ptr<BaseElement> content;
    std::shared_ptr<ScrollableContainer> view;

    // Replaces the content and the viewport but keeps the journal and the receiver, so a test that
    // calls this in a loop has to clear the notices itself.
    void Make(int contentWidth, int contentHeight) {
        content = std::make_shared<BaseElement>();
        content->width = contentWidth;
        content->height = contentHeight;
        // The fractions are there on purpose: 200.9 x 100.2 must be cut to 200 x 100, not rounded.
        view = std::make_shared<ScrollableContainer>()->InitWithWidthHeightContainer(200.9f, 100.2f, content);
        view->delegate = receiver;
        view->Draw();  // places the viewport and the content
    }

    // A pack strip: scroll points that show each 200-wide page of a 1000-wide strip.
    void MakeStrip() {
        Make(1000, 100);
        view->scrollPointsCapacity = 5;
        view->scrollPointsCount = 0;
        // A scroll point is the content's position, not the scroll amount, hence the minus sign.
        // The last one, -800, is also the furthest the content may go: 200 - 1000.
        for (int page = 0; page < 5; ++page) view->AddScrollPoint(-200.0f * page, 0);
    }

    // Presses at (x, y), moves by (dx, dy) per frame for `frames` frames, then releases.
    void Drag(float x, float y, float dx, float dy, int frames) {
        // An ASSERT in a helper leaves only the helper, so the calling test goes on after a
        // refused press with one failure recorded.
        ASSERT_TRUE(view->OnTouchDownXY(x, y));
        for (int i = 1; i <= frames; ++i) {
            view->OnTouchMoveXY(x + dx * i, y + dy * i);
            // One update per move lets the container sample the motion it later turns into release
            // speed. The release repeats the last point and adds no travel.
            view->Update(kFrame);
        }
        view->OnTouchUpXY(x + dx * frames, y + dy * frames);
    }

    // Runs updates until the glide ends; false when it is still moving after 10 s.
    bool Settle() {
        for (int i = 0; i < 600; ++i) {
            // Also true at once when no glide was ever started, so a caller should check the final
            // position too.
            if (!view->movingToScrollPoint) return true;
            view->Update(kFrame);
        }
        return !view->movingToScrollPoint;
    }

    Vector ContentAt() const { return {content->x, content->y}; }
};

TEST_F(ScrollableContainerTest, InitialisationSizesTheViewportAndMakesTheContentItsOnlyChild) {
    Make(1000, 100);
    EXPECT_EQ(view->width, 200);
    EXPECT_EQ(view->height, 100);
    EXPECT_EQ(content->parent, view.get());
    EXPECT_EQ(content->parentAnchor, Anchor::TopLeft);
    EXPECT_EQ(view->children.Get(0), content);

    auto child = std::make_shared<BaseElement>();
    // AddChild, GetChild, ChildsCount and RemoveChild on the container work on the content's
    // children. The container's own children list holds just the content, which is why it is still
    // at index 0 after the removal.
    EXPECT_EQ(view->AddChild(child), 0);
    EXPECT_EQ(child->parent, content.get());
    EXPECT_EQ(child->parentAnchor, Anchor::TopLeft);
    EXPECT_EQ(view->ChildsCount(), 1);
    EXPECT_EQ(view->GetChild(0), child);
    view->RemoveChild(child.get());
    EXPECT_EQ(content->ChildsCount(), 0);
    EXPECT_EQ(view->children.Get(0), content);
}

// ---- Snapping

struct FlingCase {
    const char* name;
    float flingSpeed;
    float dx;  // pointer travel per frame over three frames
    // Index of the page, whose scroll point lies at -200 times this number.
    int expectedPoint;
};

TEST_F(ScrollableContainerTest, AReleaseSettlesOnTheScrollPointItChooses) {
    const std::vector<FlingCase> cases = {
        // 90 units left at 1800 units/s: a fling goes on to the next page in that direction ...
        {"fling left", 5, -30, 1},
        // ... while without fling speed the nearest page (90 away against 110) wins.
        {"no fling speed", -1, -30, 0},
        {"slower than the fling speed", 2000, -30, 0},
        // 120 units dragged: page 1 is nearer either way.
        {"past half a page", -1, -40, 1},
    };
    for (const FlingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so every drag starts with page 0 in view and no speed left
        // over.
        MakeStrip();
        view->flingSpeed = c.flingSpeed;
        view->bounceHorizontally = true;
        // The receiver outlives the strip, and without this the notices of the previous case would
        // be compared again.
        receiver->notices.clear();
        // Three moves of -30 leave the content at -90 after 0.05 s, that is 1800 units per second:
        // above a fling speed of 5 and below one of 2000. Three moves of -40 leave it at -120, 80
        // from page 1 and 120 from page 0.
        Drag(150, 50, c.dx, 0, 3);
        EXPECT_EQ(view->targetScrollPoint, c.expectedPoint);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(ContentAt(), (Vector{-200.0f * c.expectedPoint, 0}));
        // The choice is announced once and the arrival once, in that order.
        EXPECT_EQ(receiver->notices, (Journal{"changed " + std::to_string(c.expectedPoint),
                                              "reached " + std::to_string(c.expectedPoint)}));
        // Arrival clears the target and the speed, so nothing moves the content off the point
        // afterwards.
        EXPECT_EQ(view->targetScrollPoint, -1);
        EXPECT_EQ(view->inertia, (Vector{0, 0}));
    }
}

TEST_F(ScrollableContainerTest, ReleaseVelocityIsTheAverageOverTheLastFiveUpdates) {
    Make(1000, 100);
    ASSERT_TRUE(view->OnTouchDownXY(150, 50));
    float x = 150;
    for (float step : {-50.0f, -10.0f, -10.0f, -10.0f, -10.0f, -10.0f}) {
        x += step;
        view->OnTouchMoveXY(x, 50);
        // Six updates of 0.02 s are fed to a ring of five. Averaged over all six the speed would
        // be 100 / 0.12, about 833, instead of 500.
        view->Update(0.02f);
    }
    view->OnTouchUpXY(x, 50);
    // The first, fast step has left the ring: 50 units over 0.1 s.
    EXPECT_NEAR(view->inertia.X, -500, 1e-3);
    EXPECT_EQ(view->inertia.Y, 0);
}

TEST_F(ScrollableContainerTest, CoastingSnapsOnlyOnceTheContentHasSlowed) {
    MakeStrip();
    view->coastBeforeSnap = true;
    Drag(150, 50, -30, 0, 3);
    // The release must leave the content coasting at its own speed; without coastBeforeSnap the
    // glide would have begun already.
    EXPECT_FALSE(view->movingToScrollPoint);
    EXPECT_LT(view->inertia.X, -150);
    // The limit of 600 frames makes a container that never snaps fail the test instead of hanging
    // it.
    int frames = 0;
    while (!view->movingToScrollPoint && frames++ < 600) view->Update(kFrame);
    EXPECT_TRUE(view->movingToScrollPoint);
    // It coasted past page 3 and heads on left, the way it was going.
    EXPECT_LT(content->x, -600);
    EXPECT_EQ(view->targetScrollPoint, 4);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ContentAt(), (Vector{-800, 0}));
}

TEST_F(ScrollableContainerTest, NoScrollPointInRangeMeansNoSnap) {
    Make(1000, 100);
    view->scrollPointsCount = 0;
    // For a 1000 wide strip the content may stand between -800 and 0, so both points are out of
    // reach and the release finds nothing to glide to.
    view->AddScrollPoint(50, 0);    // right of the range
    view->AddScrollPoint(-900, 0);  // left of the range
    Drag(150, 50, -10, 0, 3);
    EXPECT_FALSE(view->movingToScrollPoint);
    EXPECT_EQ(view->targetScrollPoint, -1);
    EXPECT_TRUE(receiver->notices.empty());
}

// ---- Notices

TEST_F(ScrollableContainerTest, PlacingReportsAtOnceAndATargetChangeIsReportedOnlyWhenItChanges) {
    MakeStrip();
    // Placing jumps without a glide, so the arrival is reported inside the call and no change of
    // target comes before it.
    view->PlaceToScrollPoint(3);
    EXPECT_EQ(ContentAt(), (Vector{-600, 0}));
    EXPECT_EQ(view->lastTargetScrollPoint, 3);
    EXPECT_EQ(receiver->notices, (Journal{"reached 3"}));

    receiver->notices.clear();
    // Moved by hand to a place 20 units from page 2 at -400. The first call finds that page and
    // reports it; the second finds the same page and must stay silent.
    content->x = -380;
    view->CalculateNearsetScrollPointInDirection({0, 0});
    view->CalculateNearsetScrollPointInDirection({0, 0});
    EXPECT_EQ(view->targetScrollPoint, 2);
    EXPECT_EQ(receiver->notices, (Journal{"changed 2"}));
    // To the right of -380 lies page 1 (at -200).
    view->CalculateNearsetScrollPointInDirection({10, 0});
    EXPECT_EQ(receiver->notices, (Journal{"changed 2", "changed 1"}));
}

TEST_F(ScrollableContainerTest, AGlideStartedByTheOwnerIsReportedOnlyWhenItArrives) {
    MakeStrip();
    view->MoveToScrollPoint(4, 0.8f);
    // The owner chose the target itself, so there is no "changed" notice, neither here nor during
    // the glide.
    EXPECT_TRUE(receiver->notices.empty());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ContentAt(), (Vector{-800, 0}));
    EXPECT_EQ(receiver->notices, (Journal{"reached 4"}));
}

TEST_F(ScrollableContainerTest, ADelegateMayStartTheNextGlideFromTheReachedNotice) {
    MakeStrip();
    // The notice comes from inside Update, so this call re-enters the container in the middle of
    // its own arrival handling. The new glide must not be wiped out when that handling finishes.
    // Testing for index 4 keeps the arrival at 0 from starting yet another one.
    receiver->onReached = [](ScrollableContainer* container, int index) {
        if (index == 4) container->MoveToScrollPoint(0, 0.6f);
    };
    view->MoveToScrollPoint(4, 0.8f);
    // Waits for the second notice rather than for the end of a glide. If the second glide were
    // lost, the loop would end with "reached 4" alone.
    for (int i = 0; i < 600 && receiver->notices.size() < 2; ++i) view->Update(kFrame);
    EXPECT_EQ(receiver->notices, (Journal{"reached 4", "reached 0"}));
    EXPECT_EQ(ContentAt(), (Vector{0, 0}));
}

TEST_F(ScrollableContainerTest, ADelegateThatIsGoneReceivesNothing) {
    MakeStrip();
    // Drops the fixture's own pointer to the delegate; placing the content must work without
    // anyone to tell.
    receiver.reset();
    view->PlaceToScrollPoint(2);
    EXPECT_EQ(ContentAt(), (Vector{-400, 0}));
}

// ---- Scroll point storage

TEST_F(ScrollableContainerTest, ScrollPointsGrowWithoutAllocationByTheOwner) {
    Make(1000, 100);
    // Left at -1 ("none yet"), the first point goes to index 0.
    view->AddScrollPoint(0, 0);
    EXPECT_EQ(view->scrollPointsCount, 1);
    // More points than the owner expected are kept, not written past the end.
    view->scrollPointsCapacity = 2;
    // Index 0 is taken by the point added above, so page numbers and indices agree again. Five
    // points end up stored against a stated capacity of 2.
    for (int page = 1; page < 5; ++page) view->AddScrollPoint(-200.0f * page, 0);
    ASSERT_EQ(view->scrollPointsCount, 5);
    // Only a lower bound, because the storage may be larger than the number of points in use;
    // scrollPointsCount is the number to rely on.
    ASSERT_GE(view->scrollPoints.size(), 5u);
    EXPECT_EQ(view->scrollPoints[4], (Vector{-800, 0}));
    view->PlaceToScrollPoint(4);
    EXPECT_EQ(ContentAt(), (Vector{-800, 0}));
}

TEST_F(ScrollableContainerTest, IndicesWithoutAScrollPointAreIgnored) {
    MakeStrip();
    // Starts from page 2 so that an index wrongly treated as 0 would show as a move away from
    // -400.
    view->PlaceToScrollPoint(2);
    receiver->notices.clear();
    // One below the valid range of 0 to 4, one just past it and one far past it.
    for (int index : {-1, 5, 99}) {
        view->PlaceToScrollPoint(index);
        view->MoveToScrollPoint(index, 1);
    }
    EXPECT_FALSE(view->movingToScrollPoint);
    EXPECT_EQ(ContentAt(), (Vector{-400, 0}));
    EXPECT_TRUE(receiver->notices.empty());
}

// ---- Bounds

struct BoundsCase {
    const char* name;
    int contentWidth, contentHeight;
    Vector drag;  // per frame, five frames
    // Where the content stands once all motion is over; the limit is the viewport size minus the
    // content size, such as 200 - 1000 or 100 - 400.
    Vector expected;
};

TEST_F(ScrollableContainerTest, WithoutBouncingTheContentStaysWithinItsRange) {
    const std::vector<BoundsCase> cases = {
        {"left end", 1000, 100, {-300, 0}, {-800, 0}},
        {"right end", 1000, 100, {300, 0}, {0, 0}},
        {"narrow content never scrolls sideways", 150, 400, {-50, -20}, {0, -300}},
        {"top end", 150, 400, {0, 100}, {0, 0}},
        {"bottom end", 150, 400, {0, -100}, {0, -300}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.contentWidth, c.contentHeight);
        Drag(100, 50, c.drag.X, c.drag.Y, 5);
        // Two seconds of coasting are part of the test. The narrow content is dragged to y -100
        // only; its release speed of 20 units per frame, 1200 per second, carries it on to the
        // limit of -300, where it must stop.
        for (int i = 0; i < 120; ++i) view->Update(kFrame);
        EXPECT_EQ(ContentAt(), c.expected);
        // The scroll is the content's position with its sign turned: content at -800 means a
        // scroll of 800.
        EXPECT_EQ(view->GetScroll(), (Vector{-c.expected.X, -c.expected.Y}));
    }
}

TEST_F(ScrollableContainerTest, PastAnEdgeTheContentFollowsAtHalfSpeedAndSpringsBack) {
    Make(1000, 100);
    view->bounceHorizontally = true;
    ASSERT_TRUE(view->OnTouchDownXY(100, 50));
    view->OnTouchMoveXY(110, 50);  // from the edge: full step
    view->OnTouchMoveXY(130, 50);  // already past it: half step
    // 10 for the first move, then half of the next 20.
    EXPECT_EQ(content->x, 20);
    view->OnTouchUpXY(130, 50);
    // Removes the release speed so that the next update shows the spring alone.
    view->inertia = {0, 0};
    // At 150 units per second 0.01 s gives back 1.5 of the 20 units.
    view->Update(0.01f);
    // 20 over the edge: back at 20 * 5 + 50 = 150 units per second.
    EXPECT_FLOAT_EQ(content->x, 18.5f);
    for (int i = 0; i < 120; ++i) view->Update(kFrame);
    // The spring must end exactly on the edge; overshooting would push the content into its range
    // or leave it trembling.
    EXPECT_EQ(content->x, 0);
}

TEST_F(ScrollableContainerTest, ASingleJumpLargerThanTheMoveStepIsIgnored) {
    // With 2000 wide content the range reaches to -1800, so a jump of 700 would fit. It is the
    // step size that gets it refused, not the edge.
    Make(2000, 100);
    ASSERT_TRUE(view->OnTouchDownXY(100, 50));
    EXPECT_FALSE(view->OnTouchMoveXY(-600, 50));
    EXPECT_EQ(content->x, 0);
    // 10 units from the ignored -600. Counting from the press at 100 would give a step of 710 and
    // have this move refused as well.
    EXPECT_TRUE(view->OnTouchMoveXY(-610, 50));  // the next step counts from the ignored point
    EXPECT_EQ(content->x, -10);
}

TEST_F(ScrollableContainerTest, TheWheelScrollsOnlyContentTallerThanTheViewport) {
    Make(1000, 100);
    // Content as high as the viewport has nowhere to go vertically, so the wheel must not leave
    // any speed behind.
    view->HandleMouseWheel(-70);
    EXPECT_EQ(view->inertia, (Vector{0, 0}));
    Make(200, 1000);
    view->HandleMouseWheel(-70);
    // -70 * 4 / 7 = -40, times 3 gives -120 units per second; a negative speed moves the content
    // up.
    EXPECT_FLOAT_EQ(view->inertia.Y, -70 * 4.0f / 7.0f * 3.0f);
    view->Update(0.1f);
    EXPECT_LT(content->y, 0);
}

// ---- Inertia

struct InertiaCase {
    const char* name;
    Vector start;
    float delta;
    Vector inertia;  // after the update
    // Taken with the speed after the decay: -70 * 0.1 = -7, not -100 * 0.1 = -10.
    float moved;     // content x change
};

TEST_F(ScrollableContainerTest, InertiaDecaysAndSlowComponentsStop) {
    const std::vector<InertiaCase> cases = {
        {"decays by deceleration times delta", {-100, 0}, 0.1f, {-70, 0}, -7},
        {"a component below 12 stops at once", {-13, 0}, 0.1f, {0, 0}, 0},
        // A long frame stops the motion instead of reversing it.
        {"a long frame does not reverse it", {-100, 0}, 0.5f, {0, 0}, 0},
    };
    for (const InertiaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1000, 100);
        // In the middle of the range from -800 to 0, so neither edge affects the distance moved.
        content->x = -300;
        view->inertia = c.start;
        // A step of 0.1 s takes 30 off a speed of 100, so 0.5 s would take off 150 and turn -100
        // into 50. The result has to be held at zero. The -13 falls below 12 through its decay and
        // is dropped before it can move the content.
        view->Update(c.delta);
        EXPECT_NEAR(view->inertia.X, c.inertia.X, 1e-4);
        EXPECT_EQ(view->inertia.Y, c.inertia.Y);
        EXPECT_NEAR(content->x, -300 + c.moved, 1e-4);
    }
}

// ---- Held-back touches

class HeldBackTouchTest : public ScrollableContainerTest {
protected:
    std::shared_ptr<TouchTarget> button;

    void SetUp() override {
        Make(1000, 100);
        button = std::make_shared<TouchTarget>(journal);
        button->width = 100;
        button->height = 100;
        view->AddChild(button);
        // Make draws before the button exists, so the button gets its drawX and drawY, which its
        // bounds check reads, only from this second Draw.
        view->Draw();
    }
};

TEST_F(HeldBackTouchTest, AQuickTapReachesTheContentAtReleaseAndItsReleaseLater) {
    ASSERT_TRUE(view->OnTouchDownXY(40, 30));
    // Shorter than the touch delay, so the press is still held back and the content must not know
    // of it.
    view->Update(0.1f);
    EXPECT_TRUE(journal->empty());
    // The release comes before the delay is over: the container now hands on the press it held
    // back, and keeps the release for later.
    view->OnTouchUpXY(40, 30);
    EXPECT_EQ(*journal, (Journal{"down 40 30"}));
    // The release has a wait of its own: not over after 0.1 s, over after 0.2 s. Until then the
    // button stays pressed.
    view->Update(0.1f);
    EXPECT_EQ(journal->size(), 1u);
    view->Update(0.1f);
    EXPECT_EQ(*journal, (Journal{"down 40 30", "up 40 30"}));
}

TEST_F(HeldBackTouchTest, APressHeldForTheDelayReachesTheContentThenMovesAndReleaseFollow) {
    ASSERT_TRUE(view->OnTouchDownXY(40, 30));
    view->Update(0.3f);
    EXPECT_TRUE(journal->empty());
    // 0.5 s in total. The delay lies somewhere above 0.3 s, and once it has passed the press goes
    // through without any release.
    view->Update(0.2f);
    EXPECT_EQ(*journal, (Journal{"down 40 30"}));
    // From here on touches are no longer held back; the move and the release arrive at once and
    // with their own coordinates.
    view->OnTouchMoveXY(41, 30);
    view->OnTouchUpXY(41, 30);
    EXPECT_EQ(*journal, (Journal{"down 40 30", "move 41 30", "up 41 30"}));
}

TEST_F(HeldBackTouchTest, MovingBeyondTheThresholdCancelsThePendingTouchAndScrolls) {
    ASSERT_TRUE(view->OnTouchDownXY(40, 30));
    view->OnTouchMoveXY(37, 30);  // 3 units: still a tap
    EXPECT_TRUE(journal->empty());
    EXPECT_GT(view->delayedTouchDownTimer, 0);
    view->OnTouchMoveXY(34, 30);  // 6 units: a drag
    EXPECT_EQ(view->delayedTouchDownTimer, 0);
    // The content is told to let go with a point outside any of its buttons, so a pressed look is
    // cleared without counting as a tap.
    EXPECT_EQ(*journal, (Journal{"up -1 -1"}));
    // The drag covers the whole way from the press, 40 - 34; the three units below the threshold
    // are not lost.
    EXPECT_EQ(content->x, -6);
    // Longer than the delay, as is the update after the release: neither may bring the cancelled
    // press back.
    view->Update(1.0f);
    view->OnTouchUpXY(34, 30);
    view->Update(1.0f);
    EXPECT_EQ(*journal, (Journal{"up -1 -1"}));  // the content never sees the press
}

TEST_F(HeldBackTouchTest, WithoutADelayTouchesGoStraightToTheContent) {
    view->touchDelay = 0;
    view->childTouchDownStopsScroll = true;
    ASSERT_TRUE(view->OnTouchDownXY(40, 30));
    EXPECT_EQ(*journal, (Journal{"down 40 30"}));
    EXPECT_EQ(view->touchState, ScrollableContainer::TOUCH_IDLE);  // the content took it: no drag
    ASSERT_TRUE(view->OnTouchDownXY(150, 30));                     // beside the button: the container drags
    EXPECT_EQ(view->touchState, ScrollableContainer::TOUCH_PRESSED);
}

TEST_F(HeldBackTouchTest, TouchesOutsideTheViewportAreRefused) {
    // The viewport takes x from 0 to just below 200 and y from 0 to just below 100, so 200 and 100
    // themselves are already outside.
    EXPECT_FALSE(view->OnTouchDownXY(200, 30));
    EXPECT_FALSE(view->OnTouchDownXY(-1, 30));
    EXPECT_FALSE(view->OnTouchDownXY(50, 100));
    EXPECT_FALSE(view->OnTouchUpXY(-10000, -10000));
    EXPECT_EQ(view->touchState, ScrollableContainer::TOUCH_IDLE);
}

// ---- Show

TEST_F(ScrollableContainerTest, ShowStopsMotionAndResetsTheScrollUnlessTold) {
    for (bool reset : {true, false}) {
        Make(1000, 100);
        view->resetScrollOnShow = reset;
        view->SetScroll({300, 0});
        view->inertia = {-200, 0};
        // Stands for a press still being held back; left running, it would reach the content after
        // Show.
        view->delayedTouchDownTimer = 0.3f;
        view->Show();
        EXPECT_EQ(view->inertia, (Vector{0, 0}));
        EXPECT_EQ(view->delayedTouchDownTimer, 0);
        // Only the scroll depends on the flag; the speed and the pending press are cleared either
        // way.
        EXPECT_EQ(view->GetScroll(), (reset ? Vector{0, 0} : Vector{300, 0}));
    }
}

// ---- Drawing

TEST_F(ScrollableContainerTest, DrawingClipsToTheViewportAndSkipsChildrenOutsideIt) {
    // Created before the container so that the drawing below is recorded; it replaces no state
    // that the fixture needs.
    ScopedRecordingBackend backend;
    Make(1000, 100);
    view->x = 30;
    view->y = 40;
    view->color = {1, 1, 1, 0.5f};
    for (int i = 0; i < 5; ++i) {
        auto page = Probe::Make("page" + std::to_string(i), journal, 200, 100);
        page->x = 200.0f * i;
        view->AddChild(page);
    }
    // Drops what Make drew, because the checks on the first and last call below are meant for a
    // single Draw.
    backend->ClearCalls();
    view->SetScroll({200, 0});
    view->Draw();

    // Page 0 ends at the left edge and page 2 starts at the right one; both count as showing.
    EXPECT_EQ(*journal, (Journal{"draw page0", "draw page1", "draw page2"}));
    const auto names = backend->Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "SetScissor");
    EXPECT_EQ(backend->calls.front().args, (std::vector<std::string>{"30", "40", "200", "100"}));
    EXPECT_EQ(names.back(), "EndScissor");
    // Quads may be held in a batch, so they have to be flushed while the scissor still applies;
    // flushed after EndScissor they would be drawn unclipped.
    EXPECT_EQ(names[names.size() - 2], "FlushQuads");
    const auto strips = backend->Find("DrawTriangleStrip");
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_EQ(strips[0]->colorVertices[0].position.X, 30 - 200);
    // The container's own alpha of 0.5 reaches its children as 127.
    EXPECT_EQ(strips[0]->currentColor.A, 127);
    EXPECT_EQ(backend->CurrentColor, Color::White);
    EXPECT_EQ(backend->Matrices.SavedCount(), 0);

    // A jump shows the right pages in its first frame; hidden pages are only placed.
    view->GetChild(3)->visible = false;
    // Shows 500 to 700 of the content. Page 2 covers 400 to 600 and is drawn, page 3 covers 600 to
    // 800 but is hidden, and page 4 starts at 800, out of view.
    view->SetScroll({500, 0});
    journal->clear();
    view->Draw();
    EXPECT_EQ(*journal, (Journal{"draw page2"}));
    EXPECT_EQ(view->GetChild(3)->drawX, 30 + 600 - 500);
    // A page that is skipped still gets its position, so anything that reads drawX, such as a hit
    // test, does not see a stale value.
    EXPECT_EQ(view->GetChild(4)->drawX, 30 + 800 - 500);
}

TEST_F(ScrollableContainerTest, DisposeDropsTheScrollPointsAndIsSafeTwice) {
    MakeStrip();
    view->Dispose();
    view->Dispose();
    EXPECT_TRUE(view->scrollPoints.empty());
    EXPECT_EQ(view->scrollPointsCount, -1);
    EXPECT_EQ(content->parent, nullptr);
    // A disposed container may still be updated or touched by its owner; both must do nothing, and
    // the touch is refused.
    view->Update(kFrame);
    EXPECT_FALSE(view->OnTouchDownXY(10, 10));
}

}  // namespace
}  // namespace corvx
