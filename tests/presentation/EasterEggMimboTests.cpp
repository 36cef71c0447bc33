// The monster's easter egg: its timeline (dim, pop-up, wobble, glances, shrink and fade), the cancel
// fade and its swallowed moments, where the giant monster stands in windows of every shape, and what it
// draws: the dim over the visible rectangle, then a fill and a fringe per layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "presentation/EasterEggMimbo.h"
#include "presentation/EasterEggMimboAnimation.h"
#include "presentation/EasterEggMimboArt.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using Anim = EasterEggMimboAnimation;

// Runs the animation from its start to `ms` in 1 ms steps.
void RunTo(Anim& animation, float ms) {
    while (animation.Active() && animation.Clock() + 0.5f < ms) animation.Update(0.001f);
}

TEST(EasterEggMimboAnimation, PosesAlongTheRun) {
    struct Case {
        float clock;
        bool shown;
        float alpha, scaleX, eye;
    };
    // Before 200 ms only the dim fades in; the monster pops up to scale 6, glances left (-25) then right
    // (+25), back to the middle, and fades out from 3800 ms.
    for (const Case& c :
         {Case{0, false, 0, 0.1f, 0}, Case{100, false, 0.5f, 0.1f, 0}, Case{199, false, 0.995f, 0.1f, 0},
          Case{200, true, 1, 0.1f, 0}, Case{1200, true, 1, 6, -25}, Case{1850, true, 1, 6, 25},
          Case{2600, true, 1, 6, 0}, Case{3900, true, 0.5f, -1, 0}}) {
        SCOPED_TRACE(c.clock);
        const Anim::Pose pose = Anim::PoseAt(c.clock);
        EXPECT_EQ(pose.monsterShown, c.shown);
        EXPECT_NEAR(pose.alpha, c.alpha, 1e-4f);
        if (c.scaleX >= 0) {
            EXPECT_NEAR(pose.scaleX, c.scaleX, 1e-3f);
        }
        EXPECT_NEAR(pose.eyeOffset, c.eye, 0.05f);
    }
    // It rises from below the bottom edge and ends small and sunk again.
    EXPECT_GT(Anim::PoseAt(200).y, 1440);
    EXPECT_NEAR(Anim::PoseAt(2000).y, 500, 1);
    EXPECT_LT(Anim::PoseAt(3900).scaleX, 0.5f);
    EXPECT_GT(Anim::PoseAt(3900).y, 1440);
    // The squash: taller than wide while it wobbles, settled by the time it shrinks.
    EXPECT_GT(Anim::PoseAt(1800).scaleY, Anim::PoseAt(1800).scaleX + 0.05f);
    EXPECT_NEAR(Anim::PoseAt(2999).scaleY, Anim::PoseAt(2999).scaleX, 1e-3f);
}

TEST(EasterEggMimboAnimation, AnUncancelledRunStopsAtFourSecondsWithItsPoseZeroed) {
    Anim animation;
    animation.Start();
    for (int frame = 0; frame < 199; ++frame) animation.Update(0.02f);
    EXPECT_TRUE(animation.Active());
    animation.Update(0.02f);
    EXPECT_FALSE(animation.Active());
    EXPECT_EQ(animation.CurrentPose(), Anim::Pose{});
}

TEST(EasterEggMimboAnimation, ACancelFadesTheFrozenPoseOnlyBetween150And3800Ms) {
    struct Case {
        float at;
        bool cancels;
    };
    for (const Case& c :
         {Case{100, false}, Case{150, true}, Case{2000, true}, Case{3799, true}, Case{3900, false}}) {
        SCOPED_TRACE(c.at);
        Anim animation;
        animation.Start();
        RunTo(animation, c.at);
        const Anim::Pose before = animation.CurrentPose();
        EXPECT_EQ(animation.Cancel(), c.cancels);
        if (!c.cancels) {
            // Swallowed: the run goes on as before.
            animation.Update(0.05f);
            EXPECT_TRUE(animation.Active());
            EXPECT_FALSE(animation.Cancelling());
            EXPECT_NEAR(animation.Clock(), c.at + 50, 1);
            continue;
        }
        EXPECT_FALSE(animation.Cancel());  // once only
        animation.Update(0.1f);
        EXPECT_NEAR(animation.CurrentPose().alpha, before.alpha * 0.5f, 1e-3f);
        EXPECT_EQ(animation.CurrentPose().scaleX, before.scaleX);
        EXPECT_EQ(animation.CurrentPose().eyeOffset, before.eyeOffset);
        animation.Update(0.1f);
        EXPECT_FALSE(animation.Active());
    }
}

TEST(EasterEggMimbo, StandsInTheVisiblePartOfEveryWindowShape) {
    // A visible width narrower than the art: centred. Wider: from the visible left edge to 1473 units
    // before the visible right edge, as the placement says.
    const Rectangle design{0, 0, 2560, 1440};
    const auto fit = EasterEggMimbo::Composition(design);
    EXPECT_EQ(fit.k, 1);
    EXPECT_EQ(fit.origin, (Vector{0, 0}));
    EXPECT_NEAR(EasterEggMimbo::HorizontalOffset(design, fit.origin, fit.k, 0), -750, 1e-3f);
    EXPECT_NEAR(EasterEggMimbo::HorizontalOffset(design, fit.origin, fit.k, 1), 2560 - 1473 - 750, 1e-3f);

    const Rectangle narrow{500, 0, 1000, 1440};
    const float centred = EasterEggMimbo::HorizontalOffset(narrow, {0, 0}, 1, 0.9f);
    EXPECT_NEAR(750 + centred + 1473 / 2.0f, 1000, 1e-3f);  // the art's middle on the visible middle
    EXPECT_EQ(EasterEggMimbo::HorizontalOffset(narrow, {0, 0}, 0, 0.5f), 0);

    // A tall window: the design box stands on the bottom edge, centred across.
    const auto tall = EasterEggMimbo::Composition({0, 0, 1280, 1440});
    EXPECT_EQ(tall.k, 0.5f);
    EXPECT_EQ(tall.origin, (Vector{0, 1440 - 720}));
}

TEST(EasterEggMimboArt, SixLayersInTheTableFillsWithThePupilsAsSingleContours) {
    const auto& layers = EasterEggMimboArt::Layers();
    ASSERT_EQ(layers.size(), 6u);
    const RGBAColor fills[] = {{100 / 255.0f, 150 / 255.0f, 40 / 255.0f, 1},
                               {153 / 255.0f, 205 / 255.0f, 0, 1},
                               {35 / 255.0f, 44 / 255.0f, 30 / 255.0f, 1},
                               {1, 1, 1, 1},
                               {0, 0, 0, 1},
                               {0, 0, 0, 1}};
    for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i].Fill, fills[i]) << i;
    for (int pupil : {EasterEggMimboArt::LeftPupil, EasterEggMimboArt::RightPupil}) {
        const auto& commands = layers[static_cast<std::size_t>(pupil)].Commands;
        EXPECT_EQ(commands.front().kind, VectorPathCommand::MoveTo);
        EXPECT_EQ(commands.back().kind, VectorPathCommand::Close);
        EXPECT_EQ(
            std::count_if(commands.begin(), commands.end(),
                          [](const VectorPathCommand& c) { return c.kind == VectorPathCommand::MoveTo; }),
            1);
    }
    // About 246 units wide: scale 6 covers the 1473 units the placement assumes.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& layer : layers)
        for (const auto& polyline : VectorPath::Flatten(layer.Commands, 0.1f))
            for (const Vector& p : polyline) {
                minX = std::min(minX, p.X);
                maxX = std::max(maxX, p.X);
            }
    EXPECT_NEAR(maxX - minX, 246, 3);
}

TEST(EasterEggMimbo, DrawsTheDimThenAFillAndFringePerLayerOnlyWhilePlaying) {
    testing::ScopedRecordingBackend backend;
    EasterEggMimbo egg(std::mt19937{7});
    const Rectangle visible{0, 0, 2560, 1440};
    egg.Draw(visible);
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
    EXPECT_FALSE(egg.HasMeshes());  // nothing built before the first trigger

    egg.Trigger();
    ASSERT_TRUE(egg.HasMeshes());
    egg.Animation().Update(0.1f);  // 100 ms: the dim alone, half strong
    egg.Draw(visible);
    auto lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->colorVertices.size(), 4u);
    EXPECT_EQ(lists[0]->colorVertices[3].position, (Vector3{2560, 1440, 0}));
    EXPECT_NEAR(lists[0]->colorVertices[0].color.A, 0.5f * 0.6f * 255, 1.5f);

    backend->calls.clear();
    egg.Animation().Update(1.0f);  // 1100 ms: the monster is up
    egg.Draw(visible);
    lists = backend->Find("DrawTriangleList");
    ASSERT_EQ(lists.size(), 1u + 2 * 6);
    for (std::size_t i = 1; i < lists.size(); i += 2) {
        EXPECT_GT(lists[i]->indices.size(), 0u) << "fill of layer " << (i - 1) / 2;
        EXPECT_GT(lists[i + 1]->indices.size(), 0u) << "fringe of layer " << (i - 1) / 2;
    }

    egg.Animation().Stop();
    backend->calls.clear();
    egg.Draw(visible);
    EXPECT_EQ(backend->Count("DrawTriangleList"), 0);
}

TEST(EasterEggMimbo, TriggersAboutHalfTheTime) {
    EasterEggMimbo egg(std::mt19937{12345});
    int started = 0;
    for (int i = 0; i < 400; ++i) {
        if (egg.TryTrigger()) ++started;
        egg.Animation().Stop();
    }
    EXPECT_GT(started, 150);
    EXPECT_LT(started, 250);
}

}  // namespace
}  // namespace corvx
