// Tests of the rope: its parts and link lengths, rolling out and back, the step, cutting, moving,
// disposing, and the limits on what a level may ask of it.
#include "physics/Bungee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "physics/ActivePhysicsConstants.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

// Builds ropes as chains of constrained points and checks the chain after each operation:
// creation, rolling, cutting, moving, stepping and disposal. The head is the first part, the tail
// the last, and each part holds the link to the part above it, so most checks read the parts and
// their rest lengths. Links are one segment long, 105 on the desktop model and 90 on the mobile
// one, except the tail's, which takes the remainder. That segment length is cached in static state
// apart from the model switch, so a change of model needs both updated. The tail is often a candy
// point owned by the test, which the rope may link to but must neither step nor dispose.
constexpr float kStep = 0.016f;

// The null head makes the rope create its own; a null tail does the same at the other end. Length
// is independent of the two positions: by default they lie 400 apart whatever length is asked for.
std::shared_ptr<Bungee> MakeRope(float length, std::shared_ptr<ConstrainedPoint> tail = nullptr,
                                 Vector head = {0.0f, 0.0f}, Vector tailPos = {0.0f, 400.0f}) {
    auto rope = std::make_shared<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, head.X, head.Y, std::move(tail), tailPos.X, tailPos.Y,
                                              length);
    return rope;
}

// Rest length of each link, head first.
std::vector<float> LinkLengths(const Bungee& rope) {
    // A link is stored on its lower point and looked up by the point above, so the walk starts at
    // 1 and gives one entry fewer than there are parts.
    std::vector<float> links;
    for (size_t i = 1; i < rope.parts.size(); ++i)
        links.push_back(rope.parts[i]->RestLengthFor(rope.parts[i - 1].get()));
    return links;
}

float RestLength(const Bungee& rope) {
    float total = 0;
    for (float link : LinkLengths(rope)) total += link;
    return total;
}

// Configure alone would leave the cached segment length of the previous model in place, so the
// second call reads it again.
void UseModel(bool mobile) {
    ActivePhysicsConstants::Configure(mobile, false);
    Bungee::UseModelSegmentLength();
}

TEST(BungeeTest, SegmentLengthFollowsTheModelAtFirstUseAndOnRequest) {
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(Bungee::SegmentLength(), 90.0f);
    ActivePhysicsConstants::Configure(false, false);
    EXPECT_EQ(Bungee::SegmentLength(), 90.0f);  // kept until the level load asks again
    // Forgetting the cached length makes the next read take the current model, now desktop.
    // Nothing is computed until that read.
    Bungee::ResetSegmentLength();
    EXPECT_EQ(Bungee::SegmentLength(), 105.0f);
    ActivePhysicsConstants::Configure(true, false);
    Bungee::UseModelSegmentLength();
    EXPECT_EQ(Bungee::SegmentLength(), 90.0f);
    // The full reset drops the cached length too; otherwise the 90 set just above would survive
    // the switch to desktop.
    Bungee::Reset();
    ActivePhysicsConstants::Configure(false, false);
    EXPECT_EQ(Bungee::SegmentLength(), 105.0f);
}

// The links add up to 405: one segment of 105 first, then the 300 asked for as 105 + 105 + 90.
TEST(BungeeTest, RopeOf300HasFivePartsWithLinksOfOneSegmentAndTheRemainder) {
    auto rope = MakeRope(300.0f, nullptr, {10.0f, 20.0f}, {10.0f, 420.0f});
    ASSERT_EQ(rope->parts.size(), 5u);
    EXPECT_EQ(LinkLengths(*rope), (std::vector<float>{105, 105, 105, 90}));
    EXPECT_EQ(rope->parts.front(), rope->bungeeAnchor);
    EXPECT_EQ(rope->parts.back(), rope->tail);
    // The inner points are spread along the line from head to tail: n = trunc(300 / 105 + 2) = 4 steps.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rope->parts[i]->pos, (Vector{10.0f, 20.0f + 100.0f * float(i)}));
    EXPECT_EQ(rope->tail->pos, (Vector{10.0f, 420.0f}));
    // Weights: own head and inner points 0.02, own tail 1.
    EXPECT_FLOAT_EQ(rope->bungeeAnchor->weight, 0.02f);
    EXPECT_FLOAT_EQ(rope->parts[2]->weight, 0.02f);
    EXPECT_FLOAT_EQ(rope->tail->weight, 1.0f);
    EXPECT_TRUE(rope->headIsOwn);
    EXPECT_TRUE(rope->tailIsOwn);
    EXPECT_EQ(rope->relaxationTimes, 30);
    // -1 stands for no cut, since 0 is already a valid part index.
    EXPECT_EQ(rope->cutIndex, -1);
    EXPECT_EQ(rope->rotationOffset, -1.0f);
}

TEST(BungeeTest, RopeOfLengthZeroKeepsTwoPartsAtOneSegment) {
    auto rope = MakeRope(0.0f);
    ASSERT_EQ(rope->parts.size(), 2u);
    EXPECT_EQ(LinkLengths(*rope), (std::vector<float>{105}));
}

// The rope's real rest length is one segment more than the length asked for: levels are tuned to it.
TEST(BungeeTest, PartsAndRestLengthForLengthsInBothModels) {
    // Desktop 1000 is one extra segment, nine full ones (945) and 55 left over: 11 links, 12
    // parts. An exact multiple ends in a full link, not an empty one: 4095 = 39 * 105 gives 40
    // links, the last of 105.
    const struct {
        bool mobile;
        float length;
        size_t parts;
        float tailLink;
    } cases[] = {
        {false, 0, 2, 105},  {false, 50, 3, 50},    {false, 105, 3, 105},   {false, 200, 4, 95},
        {false, 300, 5, 90}, {false, 1000, 12, 55}, {false, 4095, 41, 105}, {true, 0, 2, 90},
        {true, 50, 3, 50},   {true, 90, 3, 90},     {true, 300, 6, 30},     {true, 1000, 14, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.mobile ? "mobile " : "desktop ") << c.length);
        UseModel(c.mobile);
        const float segment = c.mobile ? 90.0f : 105.0f;
        auto rope = MakeRope(c.length);
        const std::vector<float> links = LinkLengths(*rope);
        ASSERT_EQ(rope->parts.size(), c.parts);
        EXPECT_EQ(links.back(), c.tailLink);
        for (size_t i = 0; i + 1 < links.size(); ++i) EXPECT_EQ(links[i], segment);
        // Whole numbers of this size are exact in float, so the sum can be compared without a
        // tolerance.
        EXPECT_EQ(RestLength(*rope), segment + c.length);
    }
}

// Starting from the single 105 link, 150 becomes one new full link and a remainder of 45, which
// sits between the last new point and the tail.
TEST(BungeeTest, RollAddsFullSegmentsAndCarriesTheRemainderOnTheTailLink) {
    auto rope = MakeRope(0.0f);
    rope->Roll(150.0f);
    EXPECT_EQ(LinkLengths(*rope), (std::vector<float>{105, 105, 45}));
    // New points start on their predecessors.
    EXPECT_EQ(rope->parts[2]->pos, rope->parts[1]->pos);
}

TEST(BungeeTest, RollBackOneSegmentRemovesThePointBeforeTheTail) {
    auto rope = MakeRope(300.0f);
    // parts[3] is the point that goes. parts[2] has to survive as the tail's new neighbour, and
    // the raw pointer proves it is the same object.
    ConstrainedPoint* third = rope->parts[2].get();
    // The return value is the length that could not be taken back, so 0 means the whole request
    // was met.
    EXPECT_EQ(rope->RollBack(105.0f), 0.0f);
    ASSERT_EQ(rope->parts.size(), 4u);
    EXPECT_EQ(LinkLengths(*rope), (std::vector<float>{105, 105, 90}));
    EXPECT_EQ(rope->parts[2].get(), third);
}

TEST(BungeeTest, RollBackBeyondTheTailLinkRemovesAPointWithSlack) {
    const struct {
        bool mobile;
        float length;  // tail links 90 (desktop) and 60 (mobile)
        float rollBack;
        float expected;  // trunc(segment + (tail link - roll back) + slack)
    } cases[] = {{false, 300.0f, 100.0f, 96.0f}, {true, 240.0f, 80.0f, 73.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile ? "mobile" : "desktop");
        UseModel(c.mobile);
        auto rope = MakeRope(c.length);
        const size_t before = rope->parts.size();
        EXPECT_EQ(rope->RollBack(c.rollBack), 0.0f);
        EXPECT_EQ(rope->parts.size(), before - 1);
        // Desktop: 105 + (90 - 100) = 95, and the slack makes it 96. Mobile: 90 + (60 - 80) = 70
        // becomes 73. The rope loses one point, and the overshoot comes off the link that now
        // reaches the tail.
        EXPECT_EQ(LinkLengths(*rope).back(), c.expected);
    }
}

TEST(BungeeTest, RollBackWithinTheTailLinkShortensIt) {
    auto rope = MakeRope(300.0f);
    EXPECT_EQ(rope->RollBack(40.5f), 0.0f);
    // 90 - 40.5 = 49.5 is truncated to 49; no point is removed.
    EXPECT_EQ(LinkLengths(*rope), (std::vector<float>{105, 105, 105, 49}));
}

TEST(BungeeTest, RollBackOfNothingGivesTheArgumentBack) {
    auto rope = MakeRope(300.0f);
    EXPECT_EQ(rope->RollBack(0.0f), 0.0f);
    // A negative amount comes back unchanged and must not lengthen the rope.
    EXPECT_EQ(rope->RollBack(-5.0f), -5.0f);
    EXPECT_EQ(rope->parts.size(), 5u);
}

// The candy's direct AtMost link to the anchor has to shrink with the chain. It is counted per
// link, not from the real rest lengths: three links remain, each taken as 105 + 3, so the 1000
// becomes 324.
TEST(BungeeTest, RollBackKeepsTheReelSlackLinkAtTheRopeLength) {
    auto candy = std::make_shared<ConstrainedPoint>();
    auto rope = MakeRope(300.0f, candy);
    candy->AddConstraintwithRestLengthofType(rope->bungeeAnchor.get(), 1000.0f, ConstraintType::AtMost);
    rope->RollBack(105.0f);
    EXPECT_EQ(candy->RestLengthFor(rope->bungeeAnchor.get()), (105.0f + 3.0f) * 3.0f);
}

TEST(BungeeTest, RollBackPastTheFirstPointsIsRefusedAndLogged) {
    testing::ScopedLogCapture log;
    auto rope = MakeRope(105.0f);  // head, one inner point, tail
    const float left = rope->RollBack(1000.0f);
    EXPECT_EQ(rope->parts.size(), 2u);
    // One segment of 105 is taken back by removing the only inner point. The other 895 is
    // returned, because head and tail must stay joined by one link.
    EXPECT_EQ(left, 1000.0f - 105.0f);
    EXPECT_EQ(rope->tail->RestLengthFor(rope->bungeeAnchor.get()), 105.0f);
    EXPECT_TRUE(log->Contains("cannot roll back", "RopeRollBackRefused"));
    // A two-part rope refuses any point removal and keeps its one link.
    EXPECT_EQ(rope->RollBack(300.0f), 300.0f);
    EXPECT_EQ(rope->parts.size(), 2u);
}

TEST(BungeeTest, RemovePartOutsideTheChainIsRefusedAndLogged) {
    testing::ScopedLogCapture log;
    auto rope = MakeRope(300.0f);
    for (int index : {-1, 5, 1000}) {
        // Set again for each index, to show that a refused removal still clears the request. Valid
        // indices here are 0 to 4, so 5 is the first one past the end.
        rope->removePending = true;
        rope->RemovePart(index);
        EXPECT_FALSE(rope->removePending);
        EXPECT_EQ(rope->parts.size(), 5u);
        EXPECT_EQ(LinkLengths(*rope), (std::vector<float>{105, 105, 105, 90}));
    }
    EXPECT_TRUE(log->Contains("no link 1000", "RopeRemovePartRefused"));
}

// Splitting at 1 cuts the link between parts 1 and 2. A new loose end goes in at index 2, linked
// to part 1, and the old part 2 moves to index 3 with no link upward. The chain becomes two pieces
// held in one list, six parts in all.
TEST(BungeeTest, RemovePartSplitsTheLinkWithALooseEndKeepingTheVelocity) {
    auto candy = std::make_shared<ConstrainedPoint>();
    auto rope = MakeRope(300.0f, candy);
    ConstrainedPoint* upper = rope->parts[1].get();
    ConstrainedPoint* lower = rope->parts[2].get();
    // Velocity is the difference between current and previous position, here (2, 3). Without a
    // previous position of its own the loose end would not carry on with the movement of the point
    // it copies.
    lower->prevPos = {lower->pos.X - 2.0f, lower->pos.Y - 3.0f};
    rope->RemovePart(1);
    ASSERT_EQ(rope->parts.size(), 6u);
    ConstrainedPoint* end = rope->parts[2].get();
    EXPECT_EQ(end->pos, lower->pos);
    EXPECT_EQ(end->prevPos, lower->prevPos);
    EXPECT_EQ(end->RestLengthFor(upper), 105.0f);
    EXPECT_FALSE(lower->HasConstraintTo(upper));
    EXPECT_EQ(rope->parts[3].get(), lower);
    // Every point but the tail is now nearly weightless; the candy keeps its weight.
    for (const auto& part : rope->parts) {
        if (part == rope->tail) continue;
        EXPECT_FLOAT_EQ(part->weight, 0.00001f);
    }
    EXPECT_FLOAT_EQ(candy->weight, 1.0f);
}

// The tail has no part below it, so there is nowhere to add a loose end: its links are dropped and
// the count stays at five.
TEST(BungeeTest, RemovingTheLastPartDropsItsLinks) {
    auto rope = MakeRope(300.0f);
    rope->RemovePart(4);
    EXPECT_TRUE(rope->tail->constraints.empty());
    EXPECT_EQ(rope->parts.size(), 5u);
}

TEST(BungeeTest, ACutSplitsOnTheStepThatBringsTheFadeBelowTheSplitTime) {
    auto rope = MakeRope(300.0f);
    rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
    rope->cutIndex = 2;
    rope->cutTime = Bungee::CutFadeTime;
    rope->removePending = true;
    // The cut waits while its fade runs down by 0.016 a step. After three steps (0.048) the split
    // is still pending, and the fourth carries it out within that same Update.
    for (int step = 1; step <= 3; ++step) {
        rope->Update(kStep, 1.0f);
        EXPECT_TRUE(rope->removePending) << step;
        EXPECT_EQ(rope->parts.size(), 5u);
    }
    rope->Update(kStep, 1.0f);
    EXPECT_FALSE(rope->removePending);
    EXPECT_EQ(rope->parts.size(), 6u);
}

TEST(BungeeTest, AnImmediateCutSplitsAtOnceAndLeavesNothingToFade) {
    auto rope = MakeRope(300.0f);
    rope->cutIndex = 2;
    rope->cutTime = 0.0f;
    rope->RemovePart(2);
    EXPECT_EQ(rope->parts.size(), 6u);
    EXPECT_EQ(rope->cutTime / Bungee::CutSplitTime, 0.0f);
    // A later step must neither push the fade below zero nor split the rope a second time.
    rope->Update(kStep, 1.0f);
    EXPECT_EQ(rope->cutTime, 0.0f);
    EXPECT_EQ(rope->parts.size(), 6u);
}

TEST(BungeeTest, GetLengthTruncatesEachLinkBeforeAdding) {
    auto rope = MakeRope(0.0f);
    rope->Roll(90.0f);
    rope->parts[0]->pos = {0.0f, 0.0f};
    rope->parts[1]->pos = {105.0f, 0.0f};
    rope->parts[2]->pos = {194.7f, 0.0f};
    // Measured between positions, not from rest lengths, which add up to 195 here. The links span
    // 105 and 89.7, counted as 105 + 89.
    EXPECT_EQ(rope->GetLength(), 194);
}

TEST(BungeeTest, MoveAnchorShiftsPositionsSetPreviousPositionsAndPins) {
    auto rope = MakeRope(300.0f);
    rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
    rope->bungeeAnchor->prevPos = rope->bungeeAnchor->pos;
    rope->parts[1]->prevPos = {rope->parts[1]->pos.X - 1.0f, rope->parts[1]->pos.Y};
    const Vector before1 = rope->parts[1]->pos;
    rope->MoveAnchor(50.0f, 30.0f);
    EXPECT_EQ(rope->bungeeAnchor->pos, (Vector{50.0f, 30.0f}));
    EXPECT_EQ(rope->bungeeAnchor->pin, (Vector{50.0f, 30.0f}));
    EXPECT_EQ(rope->parts[1]->pos, (Vector{before1.X + 50.0f, before1.Y + 30.0f}));
    // The previous position shifts by the same amount as the position, so the difference of 1
    // survives and the move adds no velocity.
    EXPECT_EQ(rope->parts[1]->prevPos, (Vector{before1.X + 49.0f, before1.Y + 30.0f}));
    // An undefined previous position is a marker, not a place: shifting it would turn it into a
    // real coordinate and give the point a huge velocity. An unset pin stays unset for the same
    // reason.
    EXPECT_EQ(rope->parts[2]->prevPos, MathHelper::VectUndefined);
    EXPECT_FALSE(rope->parts[2]->IsPinned());
}

TEST(BungeeTest, TheStepLeavesTheTailAndAGivenHeadToTheirOwners) {
    auto head = std::make_shared<ConstrainedPoint>();
    auto candy = std::make_shared<ConstrainedPoint>();
    auto rope = std::make_shared<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(head, 0.0f, 0.0f, candy, 0.0f, 400.0f, 300.0f);
    EXPECT_FALSE(rope->headIsOwn);
    EXPECT_FALSE(rope->tailIsOwn);
    rope->Update(kStep, 1.0f);
    // Integration sets a point's previous position; the relaxation never does.
    EXPECT_EQ(head->prevPos, MathHelper::VectUndefined);
    EXPECT_EQ(candy->prevPos, MathHelper::VectUndefined);
    EXPECT_NE(rope->parts[1]->prevPos, MathHelper::VectUndefined);

    auto own = MakeRope(300.0f);
    own->Update(kStep, 1.0f);
    EXPECT_NE(own->bungeeAnchor->prevPos, MathHelper::VectUndefined);
    // Even a tail the rope made itself is not integrated by Update. The head differs: it is
    // stepped only when the rope owns it.
    EXPECT_EQ(own->tail->prevPos, MathHelper::VectUndefined);
}

// One rope layout stepped by Bungee::Update, and the same layout stepped point by point: every part but
// the tail (and a head the rope does not own) through Qcpupdate, then 30 passes of SatisfyConstraints
// over the parts, head first.
struct RelaxationCase {
    const char* name;
    bool headPinned = true;
    bool pinnedInnerPoint = false;
    bool slackLinkToHead = false;
    bool secondRope = false;  // the candy also hangs from a second rope
    // Steps count from 0, so -1 never matches and the rope stays whole.
    int cutAtStep = -1;
    int relaxationTimes = 30;
};

// One self-contained set of ropes and candy. Building two from the same case gives equal starting
// states that share no points, so each can be stepped in its own way.
struct SteppedRopes {
    std::shared_ptr<ConstrainedPoint> candy = std::make_shared<ConstrainedPoint>();
    std::vector<std::shared_ptr<Bungee>> ropes;

    explicit SteppedRopes(const RelaxationCase& c) {
        candy->pos = {900.0f, 100.0f};
        ropes.push_back(MakeRope(1000.0f, candy, {0.0f, 0.0f}, candy->pos));
        if (c.secondRope) ropes.push_back(MakeRope(700.0f, candy, {1500.0f, -50.0f}, candy->pos));
        for (auto& rope : ropes) {
            if (c.headPinned) rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
            rope->relaxationTimes = c.relaxationTimes;
        }
        // The first rope has 12 parts at length 1000, so index 5 is well inside the chain.
        if (c.pinnedInnerPoint) ropes[0]->parts[5]->pin = ropes[0]->parts[5]->pos;
        // The candy starts about 905 from the head, beyond the 800 allowed, so this link already
        // pulls on the first step.
        if (c.slackLinkToHead)
            candy->AddConstraintwithRestLengthofType(ropes[0]->bungeeAnchor.get(), 800.0f,
                                                     ConstraintType::AtMost);
    }

    // The candy is stepped once, after all ropes. Stepped by each rope, a candy on two ropes would
    // move twice per step.
    void StepWithUpdate() {
        for (auto& rope : ropes) rope->Update(kStep, 1.0f);
        candy->Update(kStep);
    }

    void StepPointByPoint() {
        // Each rope finishes its integration and all its passes before the next one begins. The
        // order matters with two ropes, because both pull on the same candy and the second sees
        // what the first did to it.
        for (auto& rope : ropes) {
            for (const auto& part : rope->parts) {
                if (part == rope->tail || (part == rope->bungeeAnchor && !rope->headIsOwn)) continue;
                part->Qcpupdate(kStep, 1.0f);
            }
            for (int pass = 0; pass < rope->relaxationTimes; ++pass)
                for (auto& part : rope->parts) part->SatisfyConstraints();
        }
        candy->Update(kStep);
    }
};

// However the rope relaxes its chain, it must give exactly what relaxing part by part gives.
TEST(BungeeTest, RelaxationMatchesSatisfyConstraintsPartByPartExactly) {
    const RelaxationCase cases[] = {
        {.name = "plain rope"},
        {.name = "free head", .headPinned = false},
        {.name = "candy on two ropes", .secondRope = true},
        {.name = "pinned inner point", .pinnedInnerPoint = true},
        {.name = "slack link to the head", .slackLinkToHead = true},
        {.name = "cut", .cutAtStep = 60},
        {.name = "cut, candy on two ropes", .secondRope = true, .cutAtStep = 40},
        {.name = "seven passes", .relaxationTimes = 7},
    };
    for (const RelaxationCase& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedRopes a(c);
        SteppedRopes b(c);
        for (int step = 0; step < 120; ++step) {
            a.StepWithUpdate();
            b.StepPointByPoint();
            // Both sets are cut after the same step and at the same link, so from there on they
            // relax a chain in two pieces.
            if (step == c.cutAtStep) {
                a.ropes[0]->RemovePart(8);
                b.ropes[0]->RemovePart(8);
            }
        }
        for (size_t r = 0; r < a.ropes.size(); ++r) {
            // Fatal on a mismatch, because the loop below uses one index for both lists.
            ASSERT_EQ(a.ropes[r]->parts.size(), b.ropes[r]->parts.size());
            for (size_t i = 0; i < a.ropes[r]->parts.size(); ++i) {
                // Compared without a tolerance: a different order of float operations would
                // already show, and 120 steps give a small difference time to grow.
                EXPECT_EQ(a.ropes[r]->parts[i]->pos.X, b.ropes[r]->parts[i]->pos.X) << r << " " << i;
                EXPECT_EQ(a.ropes[r]->parts[i]->pos.Y, b.ropes[r]->parts[i]->pos.Y) << r << " " << i;
            }
        }
        // The candy swung: the comparison is not of ropes at rest.
        EXPECT_GT(std::fabs(a.candy->pos.X - 900.0f), 10.0f);
    }
}

TEST(BungeeTest, DisposingARopeLeavesTheCandyPointAliveAndUnlinked) {
    auto candy = std::make_shared<ConstrainedPoint>();
    auto rope = MakeRope(300.0f, candy);
    // These extra references keep the points alive after the rope lets go of them, so their state
    // can still be checked.
    auto inner = rope->parts[2];
    auto head = rope->bungeeAnchor;
    // A second link, outside the chain. Disposal has to remove it as well, since links refer to
    // rope points by plain pointer and would be left dangling.
    candy->AddConstraintwithRestLengthofType(head.get(), 500.0f, ConstraintType::AtMost);
    rope->Dispose();
    EXPECT_TRUE(candy->constraints.empty());
    EXPECT_EQ(candy->forces.size(), size_t(MaterialPoint::MaxForces));  // not disposed
    EXPECT_TRUE(inner->forces.empty());                                 // the rope's own point is
    EXPECT_TRUE(head->forces.empty());
    EXPECT_TRUE(rope->parts.empty());
    EXPECT_EQ(rope->tail, nullptr);
    rope->Dispose();  // again: nothing left to do
}

TEST(BungeeTest, DroppingARopeWithoutDisposeAlsoUnlinksTheCandy) {
    auto candy = std::make_shared<ConstrainedPoint>();
    // The returned rope is discarded and destroyed at the end of this statement, so the unlinking
    // has to come from its destructor.
    MakeRope(300.0f, candy);
    EXPECT_TRUE(candy->constraints.empty());
}

TEST(BungeeTest, ALengthOutsideTheLevelLimitIsClampedAndLogged) {
    testing::ScopedLogCapture log;
    auto rope = MakeRope(1.0e9f);
    EXPECT_LE(static_cast<int>(rope->parts.size()), Bungee::MaxParts);
    EXPECT_EQ(RestLength(*rope), 105.0f + Bungee::MaxLength);
    EXPECT_TRUE(log->Contains("Rope length", "RopeLengthClamped"));

    // Both are treated as length 0, leaving head, tail and one link. NaN needs care because every
    // ordered comparison with it is false, so a plain range test can let it through.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -50.0f}) {
        log->Clear();
        auto clamped = MakeRope(bad);
        EXPECT_EQ(clamped->parts.size(), 2u);
        EXPECT_EQ(LinkLengths(*clamped), (std::vector<float>{105}));
        EXPECT_EQ(log->Entries().size(), 1u);
    }
}

TEST(BungeeTest, RollingStopsAtTheMostPointsARopeHoldsAndLogsOnce) {
    testing::ScopedLogCapture log;
    auto rope = MakeRope(0.0f);
    // Infinity less a segment is still infinity, so only the limit on parts ends this roll. The
    // second call finds the rope full and must not log again.
    rope->Roll(std::numeric_limits<float>::infinity());
    rope->Roll(1.0e6f);
    EXPECT_EQ(static_cast<int>(rope->parts.size()), Bungee::MaxParts);
    EXPECT_EQ(log->Entries().size(), 1u);
    EXPECT_TRUE(log->Contains("", "RopeRollStopped"));
}

// A long rope is ordinary content: its drawing points grow past the first buffer.
TEST(BungeeTest, DrawPointsGrowForLongRopesAndKeepTheirRoom) {
    auto rope = MakeRope(8000.0f);
    EXPECT_EQ(rope->drawPts.size(), size_t(ActivePhysicsConstants::DrawPtsBufferSize()));
    for (int i = 0; i < 500; ++i) rope->AppendDrawPoint(float(i), float(-i));
    // The count is of floats, not points: x and y lie side by side, so 500 points fill 1000 slots
    // and the last one sits at 998 and 999.
    EXPECT_EQ(rope->drawPtsCount, 1000);
    EXPECT_EQ(rope->drawPts[998], 499.0f);
    EXPECT_EQ(rope->drawPts[999], -499.0f);
    const size_t room = rope->drawPts.size();
    // Clearing resets the count but keeps the grown buffer, so a long rope does not allocate again
    // for each drawing.
    rope->ClearDrawPoints();
    rope->AppendDrawPoint(1.0f, 2.0f);
    EXPECT_EQ(rope->drawPtsCount, 2);
    EXPECT_EQ(rope->drawPts.size(), room);
}

TEST(BungeeTest, DrawGoesToTheInstalledDrawer) {
    struct CountingDrawer : IBungeeDrawer {
        int draws = 0;
        Bungee* last = nullptr;
        void DrawBungee(Bungee& rope) override {
            ++draws;
            last = &rope;
        }
    };
    auto rope = MakeRope(0.0f);
    // A rope with no drawer installed must still accept Draw.
    EXPECT_NO_THROW(rope->Draw());
    auto drawer = std::make_shared<CountingDrawer>();
    rope->drawer = drawer;
    rope->Draw();
    EXPECT_EQ(drawer->draws, 1);
    EXPECT_EQ(drawer->last, rope.get());
    EXPECT_EQ(rope->lightFrames.size(), size_t(Bungee::MaxLights));
    EXPECT_EQ(rope->lightCount, -1);
}

TEST(BungeeTest, StretchLevelsInBothModels) {
    // Each limit belongs to the lower level: 105.3 is still 0 and 105.31 is 1. The limits are not
    // in proportion to the segment: level 3 starts just past 109 on desktop, 4 over its segment,
    // but past 102 on mobile, 12 over. A link shorter than its segment is level 0.
    const struct {
        bool mobile;
        float d;
        int level;
    } cases[] = {{false, 105.3f, 0}, {false, 105.31f, 1}, {false, 106.0f, 1}, {false, 109.0f, 2},
                 {false, 109.1f, 3}, {true, 90.9f, 0},    {true, 93.0f, 1},   {true, 102.0f, 2},
                 {true, 102.1f, 3},  {false, 50.0f, 0}};
    for (const auto& c : cases) {
        UseModel(c.mobile);
        EXPECT_EQ(Bungee::StretchLevelFor(c.d), c.level) << c.d;
    }
}

// The seed is drawn on the first request and then kept. A separate flag records that, so no seed
// value has to be reserved for "not set".
TEST(BungeeTest, ChainColorSeedIsDrawnOnce) {
    auto rope = MakeRope(0.0f);
    EXPECT_FALSE(rope->chainColorSeedSet);
    const int seed = rope->ChainColorSeed();
    EXPECT_TRUE(rope->chainColorSeedSet);
    EXPECT_EQ(rope->ChainColorSeed(), seed);
}

}  // namespace
}  // namespace corvx
