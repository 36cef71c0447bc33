// The bubble: its pictures and box at load, the catch that lets go of the overlay, what it draws, its
// belt members; the catch square, the lift and the tap square; the candy's bubble and the pop burst.
#include "mechanisms/bubbles/Bubble.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "mechanisms/bubbles/BubbleAnimationFactory.h"
#include "mechanisms/bubbles/BubbleCapture.h"
#include "physics/ActivePhysicsConstants.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

// Each quad gets the same 248 by 248 rectangle, so the tests tell pictures apart by index alone. A
// count below Bubble::QuadsNeeded makes an incomplete texture for the fallback cases.
std::shared_ptr<Texture2D> BubbleTexture(int quads = Bubble::QuadsNeeded) {
    return testing::MakeTexture(2048, 2048, std::vector<Rectangle>(quads, Rectangle{0, 0, 248, 248}));
}

std::shared_ptr<Bubble> MakeBubble(Vector at = {700, 400},
                                   std::shared_ptr<Texture2D> texture = BubbleTexture()) {
    auto bubble = std::make_shared<Bubble>();
    bubble->InitAt(texture, at);
    return bubble;
}

// The quads an animation shows while it is stepped for `seconds`.
std::set<int> QuadsShown(Animation& animation, float seconds) {
    // The quad is read after each update, so a frame counts only if some step ends on it. Steps
    // are 16 ms against frames of 50 ms, so no frame is stepped over. The set drops order and
    // repeats: it proves which frames appear, not their sequence.
    std::set<int> shown;
    for (float t = 0; t < seconds; t += 0.016f) {
        animation.Update(0.016f);
        shown.insert(animation.quadToDraw);
    }
    return shown;
}

// Both ends are included: Range(4, 16) holds 13 quads.
std::set<int> Range(int first, int last) {
    std::set<int> quads;
    for (int q = first; q <= last; ++q) quads.insert(q);
    return quads;
}

TEST(Bubble, AFreeBubbleHasARandomBaseTheOverlayAndItsPlace) {
    // The base is picked at random, so one bubble proves little. If the three quads are equally
    // likely, the chance that 60 bubbles miss one is below one in a billion.
    std::set<int> bases;
    for (int i = 0; i < 60; ++i) {
        auto bubble = MakeBubble({700, 400});
        bases.insert(bubble->quadToDraw);
        EXPECT_EQ(bubble->x, 700);
        EXPECT_EQ(bubble->y, 400);
        EXPECT_FALSE(bubble->popped);
        EXPECT_EQ(bubble->ride.scale, 1);
        EXPECT_EQ(bubble->anchor, Anchor::Center);
        const auto overlay = std::dynamic_pointer_cast<Image>(bubble->Overlay());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->quadToDraw, Bubble::OverlayQuad);
        EXPECT_EQ(overlay->anchor, Anchor::Center);
        EXPECT_EQ(overlay->parentAnchor, Anchor::Center);
        EXPECT_EQ(bubble->ChildsCount(), 1);
    }
    // Comparing whole sets also shows that no quad outside 1 to 3 is ever picked as a base here.
    EXPECT_EQ(bases, (std::set<int>{1, 2, 3}));
}

TEST(Bubble, ItsBoxFollowsThePhysicsModel) {
    EXPECT_EQ(MakeBubble()->boundingBox, (Rectangle{48, 48, 152, 152}));
    // The model is switched by a static call and not on a bubble, so the second box is read from a
    // bubble made after the switch.
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(MakeBubble()->boundingBox, (Rectangle{0, 0, 171, 171}));
}

TEST(Bubble, WithoutItsPicturesItStillStandsAndCatches) {
    // No texture and a texture with too few quads must end the same way: no overlay child and
    // nothing drawn, while place, box and catching keep working.
    for (const auto& texture : {std::shared_ptr<Texture2D>(), BubbleTexture(3)}) {
        auto bubble = MakeBubble({100, 200}, texture);
        EXPECT_EQ(bubble->ChildsCount(), 0);
        EXPECT_EQ(bubble->Overlay(), nullptr);
        EXPECT_EQ(bubble->BindPoint(), (Vector{100, 200}));
        EXPECT_EQ(bubble->boundingBox, (Rectangle{48, 48, 152, 152}));
        bubble->MarkCaught();
        EXPECT_TRUE(bubble->popped);
        testing::ScopedRecordingBackend backend;
        bubble->Draw();
        EXPECT_EQ(backend->Count("DrawTriangleStrip"), 0);
    }
}

TEST(Bubble, ACatchLetsGoOfTheOverlayForGood) {
    auto bubble = MakeBubble();
    // Holding the overlay here keeps it alive once the bubble drops it, so its cleared parent can
    // still be read below.
    const auto overlay = bubble->Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parent, bubble.get());
    bubble->MarkCaught();
    EXPECT_TRUE(bubble->popped);
    EXPECT_EQ(bubble->Overlay(), nullptr);
    EXPECT_EQ(bubble->ChildsCount(), 0);
    EXPECT_EQ(overlay->parent, nullptr);
    bubble->MarkCaught();  // a second catch finds nothing left to let go
    EXPECT_TRUE(bubble->popped);
}

TEST(Bubble, DrawsItsBaseUnlessHiddenOrOnABeltAndTheOverlayUntilTheCatch) {
    // The expected count is the base, drawn unless hidden or on a belt, plus the overlay, drawn
    // until the catch. Free with a hidden base gives 0 + 1 = 1; caught on a belt gives 0 + 0 = 0.
    struct Case {
        bool caught, baseHidden, onBelt;
        int quadsDrawn;
    };
    const Case cases[] = {{false, false, false, 2}, {false, true, false, 1}, {false, false, true, 1},
                          {true, false, false, 1},  {true, true, false, 0},  {true, false, true, 0}};
    for (const Case& c : cases) {
        // A new backend for each case starts the draw count at zero.
        testing::ScopedRecordingBackend backend;
        auto bubble = MakeBubble();
        if (c.caught) bubble->MarkCaught();
        bubble->baseHidden = c.baseHidden;
        if (c.onBelt) bubble->SetIsDrawnByTransporter(true);
        bubble->Draw();
        EXPECT_EQ(backend->Count("DrawTriangleStrip"), c.quadsDrawn)
            << "caught " << c.caught << " hidden " << c.baseHidden << " belt " << c.onBelt;
    }
}

TEST(Bubble, RidesABeltOnItsPosition) {
    auto bubble = MakeBubble({300, 300});
    // The calls go through the CarriedItem interface, the way a belt sees the bubble, and the
    // results are then read back from the bubble's own ride.
    CarriedItem& item = *bubble;
    EXPECT_EQ(item.CollisionRadius(), 85);
    EXPECT_EQ(item.MinScale(), 0.5f);
    EXPECT_EQ(item.MaxScale(), 1.0f);
    // The fractional coordinate shows that the bind point is kept without rounding.
    item.SetBindPoint({320.5f, 290});
    EXPECT_EQ(item.BindPoint(), (Vector{320.5f, 290}));
    item.SetPositionOnTransporter(42);
    EXPECT_EQ(item.PositionOnTransporter(), 42);
    item.SetTransporterScale(0.75f);
    EXPECT_EQ(bubble->ride.scale, 0.75f);
    // Setting position and scale must not hand the drawing over to the belt; that flag is
    // separate.
    EXPECT_FALSE(bubble->ride.drawnByBelt);
    EXPECT_FALSE(item.LeftPlay());
    bubble->MarkCaught();
    EXPECT_TRUE(item.LeftPlay());
}

// One point tried against a bubble at (500, 400) with a radius of 85, with the expected answer.
struct CaptureCase {
    const char* what;
    float px, py;
    bool caught;
};

class BubbleCaptureSquare : public ::testing::TestWithParam<CaptureCase> {};

// The left and top borders belong to the square and the right and bottom ones do not: x runs from
// 415 up to but not including 585, y from 315 up to but not including 485.
TEST_P(BubbleCaptureSquare, IsHalfOpen) {
    const CaptureCase& c = GetParam();
    EXPECT_EQ(BubbleCapture::Captures(c.px, c.py, 500, 400, 85), c.caught) << c.what;
}

// Test names may not contain spaces, so the cases are named by index and the readable text appears
// only in the failure message.
INSTANTIATE_TEST_SUITE_P(Borders, BubbleCaptureSquare,
                         ::testing::Values(CaptureCase{"centre", 500, 400, true},
                                           CaptureCase{"left border", 415, 400, true},
                                           CaptureCase{"top border", 500, 315, true},
                                           CaptureCase{"top-left corner", 415, 315, true},
                                           CaptureCase{"right border", 585, 400, false},
                                           CaptureCase{"bottom border", 500, 485, false},
                                           CaptureCase{"just inside the right border", 584.99f, 400, true},
                                           CaptureCase{"just left of the left border", 414.99f, 400, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BubbleCapture, TheSquareIsWiderUnderTheMobileModel) {
    // The radius is read from the model in force at the call, so this check has to come before
    // Configure.
    EXPECT_EQ(BubbleCapture::CaptureRadius(), 85);
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(BubbleCapture::CaptureRadius(), 90);
}

TEST(BubbleLift, DampsTheMotionAndPushesAgainstGravity) {
    struct Case {
        bool mobile, inverted;
        Vector velocity, impulse;
    };
    // The rows follow one pattern: part of the velocity is taken away and a fixed push is added,
    // whose sign turns with gravity. On the first row 280 / 14 = 20 and -20 - 40 = -60; inverted
    // it is -20 + 40 = 20. The mobile rows divide by 20 and push by 54: -5 - 54 = -59.
    const Case cases[] = {{false, false, {140, 280}, {-10, -60}},
                          {false, true, {140, 280}, {-10, 20}},
                          {false, false, {0, 0}, {0, -40}},
                          {true, false, {200, 100}, {-10, -59}},
                          {true, true, {200, 100}, {-10, 49}}};
    for (const Case& c : cases) {
        ActivePhysicsConstants::Configure(c.mobile, false);
        EXPECT_EQ(BubbleLift::Impulse(c.velocity, c.inverted), c.impulse)
            << "mobile " << c.mobile << " inverted " << c.inverted;
    }
}

TEST(BubbleTap, PopsWithinTheSquareAroundTheCandy) {
    // The square reaches 60 units each way and is half-open like the catch square: x = 940 pops,
    // while 1060 and 939.9 do not.
    const Vector candy{1000, 600};
    EXPECT_TRUE(BubbleTap::Pops({1000, 600}, candy));
    EXPECT_TRUE(BubbleTap::Pops({940, 540}, candy));
    EXPECT_FALSE(BubbleTap::Pops({1060, 600}, candy));
    EXPECT_FALSE(BubbleTap::Pops({1000, 660}, candy));
    EXPECT_FALSE(BubbleTap::Pops({939.9f, 600}, candy));
}

TEST(BubbleAnimationFactory, TheCandysBubbleLoopsItsThirteenFramesHiddenUntilShown) {
    const auto animation = BubbleAnimationFactory::CreateBubble(BubbleTexture());
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->visible);
    EXPECT_EQ(animation->anchor, Anchor::Center);
    EXPECT_EQ(animation->parentAnchor, Anchor::Center);
    EXPECT_EQ(animation->currentTimelineId, 0);
    // Two full turns of the loop show exactly its frames.
    EXPECT_EQ(QuadsShown(*animation, 2 * 13 * 0.05f), Range(4, 16));
    // A missing or incomplete texture gives null and not a partly working animation. Seventeen
    // quads cover indices 0 to 16, so all the loop's frames are there, yet the full set is still
    // required.
    EXPECT_EQ(BubbleAnimationFactory::CreateBubble(nullptr), nullptr);
    EXPECT_EQ(BubbleAnimationFactory::CreateBubble(BubbleTexture(17)), nullptr);
}

TEST(BubbleAnimationFactory, APopBurstsOnceWhereTheBubbleWasAndLeavesThePool) {
    auto pool = std::make_shared<AnimationsPool>();
    const auto pop = BubbleAnimationFactory::SpawnPop(*pool, BubbleTexture(), {640, 360});
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pool->ChildsCount(), 1);
    EXPECT_EQ(pop->x, 640);
    EXPECT_EQ(pop->y, 360);
    EXPECT_EQ(pop->anchor, Anchor::Center);
    // Twelve frames of 0.05 seconds last 0.6 seconds; the extra 0.1 runs past the end, where a
    // looping animation would still pass this check but would not leave the pool below.
    EXPECT_EQ(QuadsShown(*pop, 12 * 0.05f + 0.1f), Range(18, 29));
    // QuadsShown stepped the burst directly and not through the pool, so the pool needs steps of
    // its own to let go of the finished burst.
    pool->Update(0.016f);
    pool->Update(0.016f);
    EXPECT_EQ(pool->ChildsCount(), 0);
    // Without a texture nothing may be added to the pool, so the count stays at zero.
    EXPECT_EQ(BubbleAnimationFactory::SpawnPop(*pool, nullptr, {0, 0}), nullptr);
    EXPECT_EQ(pool->ChildsCount(), 0);
}

}  // namespace
}  // namespace corvx
