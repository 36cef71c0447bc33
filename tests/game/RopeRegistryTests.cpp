// Tests of an anchor's rope attachment, the rope registry and the rope colours.
#include "game/RopeRegistry.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/RopeColorHelper.h"
#include "physics/ActivePhysicsConstants.h"

namespace corvx {
namespace {

// Ties a rope from (0, 0) to (0, 300), so a length of 300 just spans the two ends and a smaller
// one starts stretched. Either end may be null. The points are shared pointers, so a test can keep
// its own handle and compare it by address later.
std::shared_ptr<Bungee> MakeRope(std::shared_ptr<ConstrainedPoint> head,
                                 std::shared_ptr<ConstrainedPoint> tail, float length) {
    auto rope = std::make_shared<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(std::move(head), 0.0f, 0.0f, std::move(tail), 0.0f, 300.0f,
                                              length);
    return rope;
}

// A stand-in for the anchor, kept by identity only.
std::shared_ptr<Grab> AnchorHandle() {
    auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership of the int but hands out its address as a Grab
    // pointer. When the last copy goes, the int is deleted as an int and no Grab destructor runs.
    // No Grab exists there, so the handle may be compared or copied but must not be dereferenced.
    return std::shared_ptr<Grab>(owner, reinterpret_cast<Grab*>(owner.get()));
}

// Walks one attachment through its states in order: no rope, intact, fading, faded, and no rope
// again after the release. State is worked out from the rope's own cut fields, so the test changes
// those on the rope and asks the attachment again.
TEST(RopeAttachmentTest, TakesOneRopeAndReportsItsCutStates) {
    RopeAttachment attachment;
    EXPECT_EQ(attachment.State(), RopeAttachment::NoRope);
    // A null rope is refused and must leave the attached flag unset, or the attachment would count
    // as used without holding a rope.
    EXPECT_FALSE(attachment.TryAttach(nullptr));
    EXPECT_FALSE(attachment.attached);
    auto rope = MakeRope(nullptr, nullptr, 300.0f);
    ASSERT_TRUE(attachment.TryAttach(rope));
    EXPECT_TRUE(attachment.attached);
    // A second rope is refused while the first is held, and the first stays in place.
    EXPECT_FALSE(attachment.TryAttach(MakeRope(nullptr, nullptr, 0.0f)));
    EXPECT_EQ(attachment.rope, rope);
    EXPECT_EQ(attachment.State(), RopeAttachment::Intact);
    // Setting the fields by hand stands for a cut: a cutIndex other than -1 with cutTime still
    // above zero is fading, and the same index with cutTime at zero is faded.
    rope->cutIndex = 1;
    rope->cutTime = 0.5f;
    EXPECT_EQ(attachment.State(), RopeAttachment::Fading);
    rope->cutTime = 0.0f;
    EXPECT_EQ(attachment.State(), RopeAttachment::Faded);
    attachment.Release();
    EXPECT_EQ(attachment.rope, nullptr);
    // The test still owns the rope through its own pointer, so the emptied parts show that Release
    // disposes of the rope itself and does not merely drop a reference.
    EXPECT_TRUE(rope->parts.empty());  // disposed
    EXPECT_EQ(attachment.State(), RopeAttachment::NoRope);
}

TEST(RopeEntryTest, CutPartFreesTheTailOrTheHeadOfALinkRope) {
    auto candyA = std::make_shared<ConstrainedPoint>();
    auto candyB = std::make_shared<ConstrainedPoint>();
    auto anchored = MakeRope(nullptr, candyA, 8.0f * 105.0f);  // 10 points
    ASSERT_EQ(anchored->parts.size(), 10u);
    const RopeEntry withAnchor{anchored, AnchorHandle()};
    // Part i lies between points i and i + 1. With 10 points the tail is point 9, so the part that
    // frees it is 10 - 2 = 8.
    EXPECT_EQ(withAnchor.CutPartForCandy(candyA.get()), 8);
    // The head of a rope held by an anchor is no candy's end, so it gets no part. A point the rope
    // does not end on and a null point get the same answer.
    EXPECT_EQ(withAnchor.CutPartForCandy(anchored->bungeeAnchor.get()), std::nullopt);
    EXPECT_EQ(withAnchor.CutPartForCandy(candyB.get()), std::nullopt);
    EXPECT_EQ(withAnchor.CutPartForCandy(nullptr), std::nullopt);

    auto link = MakeRope(candyA, candyB, 200.0f);
    const RopeEntry connector{link, nullptr};
    // A connector has a candy at both ends: the head is freed by part 0, and the tail by the last
    // part, as on an anchored rope.
    EXPECT_EQ(connector.CutPartForCandy(candyA.get()), 0);
    EXPECT_EQ(connector.CutPartForCandy(candyB.get()), static_cast<int>(link->parts.size()) - 2);
}

TEST(RopeRegistryTest, KeepsEntriesInOrderAndUnregistersEveryEntryOfARope) {
    RopeRegistry registry;
    auto a = MakeRope(nullptr, nullptr, 0.0f);
    auto b = MakeRope(nullptr, nullptr, 0.0f);
    const auto anchor = AnchorHandle();
    registry.Register(a, anchor);
    // Registering null adds nothing, which is why four calls leave three entries.
    registry.RegisterConnector(nullptr);
    registry.RegisterConnector(b);
    registry.Register(a, nullptr);
    ASSERT_EQ(registry.Entries().size(), 3u);
    EXPECT_EQ(registry.Entries()[0], (RopeEntry{a, anchor}));
    EXPECT_EQ(registry.Entries()[1], (RopeEntry{b, nullptr}));
    // Entries are matched by rope alone, whatever their anchor, so both the first and the third
    // entry go and only b is left.
    registry.Unregister(a.get());
    ASSERT_EQ(registry.Entries().size(), 1u);
    EXPECT_EQ(registry.Entries()[0].rope, b);
    registry.Clear();
    EXPECT_TRUE(registry.Entries().empty());
}

// ---- Colours

TEST(RopeColorHelperTest, SkinColoursAndUnknownSkinsDrawAsSkinZero) {
    const auto [a1, b1] = RopeColorHelper::GetRopeColors(1);
    EXPECT_EQ(a1, (RGBAColor{0.624f, 0.294f, 0.114f, 1.0f}));
    EXPECT_EQ(b1, (RGBAColor{1.0f, 0.627f, 0.463f, 1.0f}));
    const auto [a8, b8] = RopeColorHelper::GetRopeColors(8);
    EXPECT_EQ(a8, (RGBAColor{1.0f, 0.831f, 0.404f, 1.0f}));
    EXPECT_EQ(b8, (RGBAColor{0.251f, 0.239f, 0.278f, 1.0f}));
    const auto skin0 = RopeColorHelper::GetRopeColors(0);
    EXPECT_EQ(skin0.first, (RGBAColor{0.475f, 0.305f, 0.185f, 1.0f}));
    EXPECT_FLOAT_EQ(skin0.second.r, 0.6755556f);
    EXPECT_FLOAT_EQ(skin0.second.b, 0.2755556f);
    // 9 is the number just past skin 8, -1 lies below the range and 1000 far above it. Each must
    // fall back and not index outside the colours.
    for (int skin : {9, -1, 1000}) {
        EXPECT_EQ(RopeColorHelper::GetRopeColors(skin), skin0) << skin;
        EXPECT_EQ(RopeColorHelper::GetDrawColors(skin, false, 1.0f, 105.0f, 105.0f, 7.0f),
                  RopeColorHelper::GetDrawColors(0, false, 1.0f, 105.0f, 105.0f, 7.0f))
            << skin;
    }
}

TEST(RopeColorHelperTest, DrawColoursOfARestingRope) {
    const auto colors = RopeColorHelper::GetDrawColors(2, false, 0.5f, 105.0f, 105.0f, 7.0f);
    // The colours are premultiplied: red, green and blue are scaled by the opacity of 0.5, and
    // alpha is that opacity itself.
    EXPECT_EQ(colors[0], (RGBAColor{0.404f * 0.5f, 0.612f * 0.5f, 0.635f * 0.5f, 0.5f}));
    EXPECT_EQ(colors[1], (RGBAColor{0.773f * 0.5f, 0.898f * 0.5f, 0.902f * 0.5f, 0.5f}));
    EXPECT_EQ(colors[2], colors[0]);
    EXPECT_EQ(colors[3], colors[1]);
    // Skin 0 darkens its head colours.
    const auto plain = RopeColorHelper::GetDrawColors(0, false, 1.0f, 105.0f, 105.0f, 7.0f);
    // The first head colour is scaled by 0.4 and the second by 0.45, while alpha stays at 1, so
    // darkening does not make the rope transparent.
    EXPECT_FLOAT_EQ(plain[2].r, 0.475f * 0.4f);
    EXPECT_FLOAT_EQ(plain[3].g, 0.44f * 0.45f);
    EXPECT_EQ(plain[2].a, 1.0f);
}

TEST(RopeColorHelperTest, AnOverStretchedRopeTakesSkinZeroAndReddens) {
    // 105 + 7 < 120: over-stretched.
    const auto colors = RopeColorHelper::GetDrawColors(3, false, 1.0f, 120.0f, 105.0f, 7.0f);
    const auto skin0 = RopeColorHelper::GetRopeColors(0);
    EXPECT_EQ(colors[0], skin0.first);
    EXPECT_EQ(colors[1], skin0.second);
    // Only red gets the stretch factor: 0.757 * 0.4 * (120 / 105) * 2 is about 0.692, while green
    // is just darkened. The second head colour's red comes to about 1.008, so the result is not
    // clamped to 1.
    EXPECT_FLOAT_EQ(colors[2].r, 0.757f * 0.4f * (120.0f / 105.0f) * 2.0f);
    EXPECT_FLOAT_EQ(colors[2].g, 0.533f * 0.4f);
    EXPECT_FLOAT_EQ(colors[3].r, 0.98f * 0.45f * (120.0f / 105.0f) * 2.0f);
    EXPECT_FLOAT_EQ(colors[3].b, 0.2f * 0.45f);
    // Exactly at the tolerance is not over-stretched.
    EXPECT_EQ(RopeColorHelper::GetDrawColors(3, false, 1.0f, 112.0f, 105.0f, 7.0f)[0],
              RopeColorHelper::GetRopeColors(3).first);
}

// The rope is as over-stretched as in the test before, so the first pair still comes from skin
// zero, but the factor of 3 replaces the stretch factor. Skin zero's red gives 0.475 * 0.5 * 3 =
// 0.7125. Alpha is not tripled.
TEST(RopeColorHelperTest, AHighlightedRopeIsTripledWithoutTheExtraRed) {
    const auto colors = RopeColorHelper::GetDrawColors(3, true, 0.5f, 120.0f, 105.0f, 7.0f);
    const auto skin0 = RopeColorHelper::GetRopeColors(0);
    EXPECT_FLOAT_EQ(colors[0].r, skin0.first.r * 0.5f * 3.0f);
    EXPECT_FLOAT_EQ(colors[2].r, 0.757f * 0.4f * 0.5f * 3.0f);
    EXPECT_FLOAT_EQ(colors[3].r, 0.98f * 0.45f * 0.5f * 3.0f);
    for (const RGBAColor& c : colors) EXPECT_EQ(c.a, 0.5f);
}

// The tolerance is looked up on each call, so switching the model changes the next answer. For a
// rest length of 105 the limit moves from 112 to 126.
TEST(RopeColorHelperTest, StretchToleranceFollowsTheModel) {
    EXPECT_EQ(RopeColorHelper::StretchTolerance(), 7.0f);
    ActivePhysicsConstants::Configure(true, false);
    EXPECT_EQ(RopeColorHelper::StretchTolerance(), 21.0f);
}

}  // namespace
}  // namespace corvx
