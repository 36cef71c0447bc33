// Candies hanging from ropes, stepped as the scene steps them (every rope, then every active candy
// point): a candy settles under one rope in both level models, hangs between two, and falls free when
// its rope is cut while the cut pieces fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/CandyContext.h"
#include "game/RopeRegistry.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/MaterialPoint.h"
#include "visual/BaseElement.h"

namespace corvx {
namespace {

constexpr float kStep = 0.016f;

// The rope and candy part of a scene: anchors with their ropes, candies, and the step order.
struct HangingScene {
    std::vector<std::shared_ptr<CandyContext>> candies;
    std::vector<RopeAttachment> anchors;
    RopeRegistry ropes;

    explicit HangingScene(bool mobile) {
        ActivePhysicsConstants::Configure(mobile, false);
        Bungee::UseModelSegmentLength();
    }

    CandyContext& AddCandy(Vector pos) {
        auto point = std::make_shared<ConstrainedPoint>();
        point->pos = pos;
        auto body = std::make_shared<CandyBody>(point, std::make_shared<BaseElement>());
        candies.push_back(std::make_shared<CandyContext>(body));
        return *candies.back();
    }

    // A fixed anchor at `anchor` with a rope of `length` to the candy.
    Bungee& Hang(CandyContext& candy, Vector anchor, float length) {
        auto rope = std::make_shared<Bungee>();
        const Vector at = candy.WholeBody->Point->pos;
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, anchor.X, anchor.Y, candy.WholeBody->Point, at.X,
                                                  at.Y, length);
        rope->bungeeAnchor->pin = anchor;
        anchors.emplace_back();
        anchors.back().TryAttach(rope);
        ropes.Register(rope, nullptr);
        return *rope;
    }

    void Step() {
        for (RopeAttachment& anchor : anchors) {
            const int state = anchor.State();
            if (state == RopeAttachment::Intact || state == RopeAttachment::Fading)
                anchor.rope->Update(kStep, 1.0f);
        }
        for (const auto& candy : candies)
            for (const auto& body : candy->Lifecycle.ActiveBodies()) body->Point->Update(kStep);
    }

    void Run(float seconds) {
        for (int i = 0; i < int(seconds / kStep); ++i) Step();
    }
};

float Distance(Vector a, Vector b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Runs the scene for a second and answers how far the candy strayed from where it was at the start.
float WanderOverOneSecond(HangingScene& scene, const ConstrainedPoint& point) {
    const Vector start = point.pos;
    float wander = 0;
    for (int i = 0; i < int(1.0f / kStep); ++i) {
        scene.Step();
        wander = std::max(wander, Distance(point.pos, start));
    }
    return wander;
}

// Released with slack just beside the vertical below its anchor, the candy falls, the rope catches it
// and it comes to rest hanging at the rope's rest length (the links stretch a little under its weight).
TEST(HangingCandyTest, ACandyOnOneRopeSettlesBelowItsAnchorInBothModels) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        HangingScene scene(mobile);
        const Vector anchor{1000.0f, 200.0f};
        CandyContext& candy = scene.AddCandy({1001.0f, 400.0f});
        scene.Hang(candy, anchor, 300.0f);
        const float rest = Bungee::SegmentLength() + 300.0f;
        scene.Run(10.0f);
        const ConstrainedPoint& point = *candy.WholeBody->Point;
        EXPECT_NEAR(point.pos.X, anchor.X, 5.0f);
        EXPECT_NEAR(point.pos.Y - anchor.Y, rest, rest * 0.015f);
        EXPECT_GE(Distance(point.pos, anchor), rest);
        EXPECT_LT(WanderOverOneSecond(scene, point), 5.0f);
    }
}

// Let go to the side, it swings about the vertical below the anchor with a shrinking amplitude.
TEST(HangingCandyTest, ASwingingCandyLosesAmplitudeInBothModels) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        HangingScene scene(mobile);
        const Vector anchor{1000.0f, 200.0f};
        CandyContext& candy = scene.AddCandy({1250.0f, 300.0f});
        scene.Hang(candy, anchor, 300.0f);
        const ConstrainedPoint& point = *candy.WholeBody->Point;
        auto amplitude = [&] {
            float widest = 0;
            for (int i = 0; i < int(10.0f / kStep); ++i) {
                scene.Step();
                widest = std::max(widest, std::fabs(point.pos.X - anchor.X));
            }
            return widest;
        };
        const float first = amplitude();
        for (int i = 0; i < 4; ++i) amplitude();
        const float sixth = amplitude();
        EXPECT_GT(first, 250.0f);
        EXPECT_LT(sixth, first * 0.5f);
        EXPECT_NEAR(Distance(point.pos, anchor), Bungee::SegmentLength() + 300.0f, 20.0f);
    }
}

TEST(HangingCandyTest, ACandyOnTwoRopesHangsBetweenThem) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        HangingScene scene(mobile);
        const Vector left{600.0f, 200.0f};
        const Vector right{1400.0f, 200.0f};
        CandyContext& candy = scene.AddCandy({1100.0f, 350.0f});
        scene.Hang(candy, left, 500.0f);
        scene.Hang(candy, right, 500.0f);
        const float rest = Bungee::SegmentLength() + 500.0f;
        scene.Run(30.0f);
        const ConstrainedPoint& point = *candy.WholeBody->Point;
        EXPECT_NEAR(point.pos.X, 1000.0f, 2.0f);
        // Both ropes hold it: each is about at its rest length, so it hangs below the middle.
        EXPECT_NEAR(Distance(point.pos, left), rest, rest * 0.03f);
        EXPECT_NEAR(Distance(point.pos, right), rest, rest * 0.03f);
        EXPECT_NEAR(point.pos.Y - 200.0f, std::sqrt(rest * rest - 400.0f * 400.0f), 20.0f);
        EXPECT_LT(WanderOverOneSecond(scene, point), 1.0f);
    }
}

TEST(HangingCandyTest, CuttingALinkFreesTheCandyAndTheCutPiecesFade) {
    HangingScene scene(false);
    CandyContext& candy = scene.AddCandy({1000.0f, 600.0f});
    Bungee& rope = scene.Hang(candy, {1000.0f, 200.0f}, 300.0f);
    scene.Run(5.0f);
    RopeAttachment& anchor = scene.anchors.front();
    ASSERT_EQ(anchor.State(), RopeAttachment::Intact);
    const std::optional<int> link =
        scene.ropes.Entries().front().CutPartForCandy(candy.WholeBody->Point.get());
    ASSERT_EQ(link, 3);

    // The cut as a swipe makes it: the rope holds for 0.05 s, then the link splits.
    rope.cutIndex = *link;
    rope.cutTime = Bungee::CutFadeTime;
    rope.removePending = true;
    EXPECT_EQ(anchor.State(), RopeAttachment::Fading);
    for (int i = 0; i < 4; ++i) scene.Step();
    EXPECT_FALSE(rope.removePending);
    EXPECT_FALSE(candy.WholeBody->Point->HasConstraintTo(rope.parts[3].get()));
    EXPECT_TRUE(candy.WholeBody->Point->constraints.empty());

    // Free fall: from here on the candy's speed grows by the full gravity every step.
    const ConstrainedPoint& point = *candy.WholeBody->Point;
    scene.Step();
    const float vy = point.v.Y;
    const float y = point.pos.Y;
    scene.Step();
    EXPECT_NEAR(point.v.Y - vy, MaterialPoint::DesktopGravity * kStep, 0.05f);
    EXPECT_GT(point.pos.Y, y);
    EXPECT_NEAR(point.v.X, 0.0f, 1.0f);

    // The pieces fade over two seconds, then the rope is faded and no longer stepped.
    const float alpha = rope.cutTime / Bungee::CutSplitTime;
    EXPECT_GT(alpha, 0.9f);
    EXPECT_LT(alpha, 1.0f);
    scene.Run(1.0f);
    EXPECT_NEAR(rope.cutTime, 2.0f - 6 * kStep - int(1.0f / kStep) * kStep, 0.01f);
    EXPECT_EQ(anchor.State(), RopeAttachment::Fading);
    scene.Run(1.0f);
    EXPECT_EQ(rope.cutTime, 0.0f);
    EXPECT_EQ(anchor.State(), RopeAttachment::Faded);
}

}  // namespace
}  // namespace corvx
