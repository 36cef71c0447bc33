// Mice in a level: the active mouse snatches a candy within reach, takes it into its hole and the next
// hole's mouse (in index order) comes out with it; a tap makes it drop the candy; the turn and the time
// out follow the holes' indexes and active times; the level's end sends every mouse in; a carried candy
// is drawn in the mouth of the mouse that holds it. Hostile "mouse"
// and "gap" elements are clamped with a log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../MechanismSceneFixture.h"
#include "game/MechanismContext.h"
#include "mechanisms/mice/Mice.h"
#include "mechanisms/mice/MiceMechanism.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"

namespace corvx {
namespace {

class MiceScene : public testing::MechanismSceneFixture {
protected:
    static MiceObject& MiceOf(GameScene& scene) {
        const auto all = scene.Context().InRole<MiceMechanism>();
        EXPECT_FALSE(all.empty());
        return all.front()->Mice();
    }
    static Vector World(GameScene& scene, Vector level) {
        return {level.X * 3 + scene.Level().MapOrigin().X, level.Y * 3 + scene.Level().MapOrigin().Y};
    }
    // Steps until `done` holds, at most `limit` steps; the steps taken.
    static int RunUntil(testing::LevelPlayer& player, const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            player.Run(1, false);
        }
        return limit;
    }
};

TEST_F(MiceScene, ASingleMouseTakesTheCandyInAndComesBackOutOfTheSameHoleWithIt) {
    auto player = Play(R"(<candy x="426" y="195"/><mouse x="426" y="250"/>)");
    GameScene& scene = player->Scene();
    MiceObject& mice = MiceOf(scene);
    ConstrainedPoint* point = MainBody(scene).Point.get();
    ASSERT_LT(RunUntil(
                  *player, [&] { return mice.CarriesCandy(point); }, 60),
              60);
    EXPECT_EQ(effects->Count("mouse_idle"), 1);
    EXPECT_TRUE(point->disableGravity);
    const auto mouse = mice.ActiveMouse();
    // In it goes with the candy, and out again.
    ASSERT_LT(RunUntil(
                  *player, [&] { return mouse->retreating; }, 300),
              300);
    ASSERT_LT(RunUntil(
                  *player, [&] { return mouse->out; }, 60),
              60);
    EXPECT_EQ(mice.ActiveMouse(), mouse);
    EXPECT_TRUE(mice.CarriesCandy(point));
    const Vector hole = World(scene, {426, 250});
    EXPECT_NEAR(point->pos.X, hole.X, 0.5f);
    EXPECT_NEAR(point->pos.Y, hole.Y - 66, 0.5f);
    EXPECT_GE(effects->Count("mouse_rustle"), 2);
}

TEST_F(MiceScene, ACarriedCandyIsDrawnInTheMouthInFrontOfTheMouseThatHoldsIt) {
    auto player = Play(R"(<candy x="426" y="195"/><mouse x="426" y="250"/>)");
    GameScene& scene = player->Scene();
    MiceObject& mice = MiceOf(scene);
    CandyBody& candy = MainBody(scene);
    ASSERT_LT(RunUntil(
                  *player, [&] { return mice.CarriesCandy(candy.Point.get()); }, 60),
              60);
    player->Run(20, false);  // the candy has risen into the mouth
    const auto mouse = mice.ActiveMouse();
    ASSERT_TRUE(mice.CarriesCandy(candy.Point.get()));
    EXPECT_EQ(mouse->bodyQuad, 24);  // the mouse holding a candy: mouth open between its paws
    const Vector hole = World(scene, {426, 250});
    EXPECT_NEAR(candy.Point->pos.Y, hole.Y - 66, 0.5f);

    // The frame draws the mouse, then the candy over it.
    const auto mouseTexture = scene.textures("obj_mouse");
    const auto candyImage = std::dynamic_pointer_cast<Image>(candy.Visual);
    ASSERT_TRUE(mouseTexture && candyImage && candyImage->texture);
    testing::ScopedRecordingBackend backend;
    scene.Draw();
    int lastMouse = -1, firstCandyAfter = -1;
    for (int i = 0; i < static_cast<int>(backend->calls.size()); ++i) {
        const testing::RenderCall& call = backend->calls[static_cast<size_t>(i)];
        if (call.name != "BindTexture") continue;
        if (call.texture == mouseTexture) lastMouse = i;
        if (call.texture == candyImage->texture && lastMouse >= 0 && firstCandyAfter < 0) firstCandyAfter = i;
    }
    ASSERT_GE(lastMouse, 0) << "the mouse is not drawn";
    EXPECT_GT(firstCandyAfter, lastMouse) << "the candy is not drawn over the mouse";
}

// The centre of every picture drawn from the mice's texture, in drawing order.
std::vector<Vector> MouseDrawCentres(GameScene& scene) {
    const auto texture = scene.textures("obj_mouse");
    testing::ScopedRecordingBackend backend;
    scene.Draw();
    std::vector<Vector> centres;
    for (const testing::RenderCall* call : backend->TexturedDrawsOf(texture)) {
        Vector sum{0, 0};
        for (const auto& vertex : call->texturedVertices) {
            sum.X += vertex.position.X;
            sum.Y += vertex.position.Y;
        }
        const float n = static_cast<float>(call->texturedVertices.size());
        centres.push_back({sum.X / n, sum.Y / n});
    }
    return centres;
}

TEST_F(MiceScene, ASnatchHopsTheMousePicturesOutOfTheHoleAndBackWithoutScalingThem) {
    struct Case {
        const char* angle;
        Vector out;  // the way out of the hole
        Vector candy;
    };
    for (const Case& c : {Case{"0", {0, -1}, {426, 195}}, Case{"90", {1, 0}, {481, 250}}}) {
        SCOPED_TRACE(c.angle);
        auto player =
            Play(std::string(R"(<candy x=")") + std::to_string(c.candy.X) + R"(" y=")" +
                 std::to_string(c.candy.Y) + R"("/><mouse x="426" y="250" angle=")" + c.angle + R"("/>)");
        GameScene& scene = player->Scene();
        MiceObject& mice = MiceOf(scene);
        ConstrainedPoint* point = MainBody(scene).Point.get();
        ASSERT_LT(RunUntil(
                      *player, [&] { return mice.CarriesCandy(point); }, 60),
                  60);
        const auto mouse = mice.ActiveMouse();
        const std::vector<Vector> before = MouseDrawCentres(scene);
        float outmost = 0, inmost = 0;
        int steps = 0;
        bool checkedDraw = false;
        for (; mouse->IsBounceTimelinePlaying() && steps < 30; ++steps) {
            const Vector hop = mouse->SpriteOffset();
            // Along the mouse's own axis only.
            EXPECT_NEAR(hop.X * c.out.Y - hop.Y * c.out.X, 0.0f, 1e-4f);
            const float along = hop.X * c.out.X + hop.Y * c.out.Y;
            outmost = std::max(outmost, along);
            inmost = std::min(inmost, along);
            if (!checkedDraw && along > 6) {
                // The mouse is drawn moved by the hop, at its own size; the holes stay where they are.
                const std::vector<Vector> during = MouseDrawCentres(scene);
                ASSERT_EQ(during.size(), before.size());
                ASSERT_GE(during.size(), 2u);
                EXPECT_NEAR(during[0].X, before[0].X, 1e-3f);  // the hole
                EXPECT_NEAR(during[0].Y, before[0].Y, 1e-3f);
                EXPECT_NEAR(during[1].X - before[1].X, hop.X, 1e-3f);  // the body
                EXPECT_NEAR(during[1].Y - before[1].Y, hop.Y, 1e-3f);
                checkedDraw = true;
            }
            player->Run(1, false);
        }
        EXPECT_TRUE(checkedDraw);
        // 9 units out at 0.05 s, 8 in at 0.1 s, home at 0.15 s: seen at the 0.016 s steps.
        EXPECT_GT(outmost, 7.5f);
        EXPECT_LE(outmost, 9.0f);
        EXPECT_LT(inmost, -5.0f);
        EXPECT_GE(inmost, -8.0f);
        EXPECT_LE(steps, 10);
        EXPECT_EQ(mouse->SpriteOffset().X, 0.0f);
        EXPECT_EQ(mouse->SpriteOffset().Y, 0.0f);
        EXPECT_EQ(mouse->bodyQuad, Mouse::HoldQuad);
    }
}

TEST_F(MiceScene, TheCandyGoesFromHoleOneToHoleTwoAndBack) {
    auto player = Play(R"(<candy x="426" y="195"/>
        <mouse x="426" y="250" index="1"/><gap x="150" y="300" angle="90" index="2"/>)");
    GameScene& scene = player->Scene();
    MiceObject& mice = MiceOf(scene);
    ConstrainedPoint* point = MainBody(scene).Point.get();
    const auto first = mice.Mice().at(0);
    const auto second = mice.Mice().at(1);
    ASSERT_EQ(mice.ActiveMouse(), first);
    ASSERT_LT(RunUntil(
                  *player, [&] { return mice.CarriesCandy(point); }, 60),
              60);
    ASSERT_LT(RunUntil(
                  *player, [&] { return mice.ActiveMouse() == second && second->out; }, 400),
              400);
    EXPECT_TRUE(mice.CarriesCandy(point));
    // The second hole's mouse comes out to the right (angle 90): the candy is held right of its hole.
    const Vector hole = World(scene, {150, 300});
    EXPECT_NEAR(point->pos.X, hole.X + 66, 0.5f);
    EXPECT_NEAR(point->pos.Y, hole.Y, 0.5f);
    ASSERT_LT(RunUntil(
                  *player, [&] { return mice.ActiveMouse() == first && first->out; }, 400),
              400);
    EXPECT_TRUE(mice.CarriesCandy(point));
}

TEST_F(MiceScene, AMouseWithIndexOneLoadedLaterTakesOverAsTheFirst) {
    auto player = Play(R"(<candy x="100" y="100"/>
        <mouse x="426" y="250" index="2"/><mouse x="600" y="250" index="1"/><mouse x="700" y="250"/>)");
    MiceObject& mice = MiceOf(player->Scene());
    ASSERT_EQ(mice.Mice().size(), 3u);
    EXPECT_EQ(mice.ActiveMouse(), mice.Mice().at(1));
    EXPECT_EQ(mice.ActiveIndex(), 1);
    EXPECT_EQ(mice.Mice().at(2)->index, 3);  // no index: its load position
}

TEST_F(MiceScene, ATapCountsOnlyOnAMouseThatIsOutHoldsTheCandyAndIsWithinReach) {
    auto player = Play(R"(<candy x="426" y="195"/><mouse x="426" y="250" radius="40" activeTime="5"/>)");
    GameScene& scene = player->Scene();
    MiceObject& mice = MiceOf(scene);
    ConstrainedPoint* point = MainBody(scene).Point.get();
    const Vector hole = World(scene, {426, 250});
    const int taken = RunUntil(
        *player, [&] { return mice.CarriesCandy(point); }, 60);
    ASSERT_LT(taken, 60);
    ConstrainedPoint* released = nullptr;
    // Exactly at the radius (120 world units): not inside.
    EXPECT_FALSE(mice.HandleClick(released, hole.X + 120, hole.Y));
    EXPECT_EQ(released, nullptr);
    // A tap through the game, just inside the reach.
    player->Tap(taken, {426 + 39, 250});
    player->Run(2, false);
    EXPECT_FALSE(mice.CarriesCandy(point));
    EXPECT_EQ(effects->Count("mouse_tap"), 1);
    EXPECT_FALSE(point->disableGravity);
    EXPECT_TRUE(mice.ActiveMouse()->retreating);
    const float y = point->pos.Y;
    player->Run(20, false);
    EXPECT_GT(point->pos.Y, y + 20);  // it falls again
}

TEST_F(MiceScene, AMouseStaysOutForItsActiveTimeAndTakesNoCandyBeforeItIsOut) {
    // The candy hangs out of reach: the level goes on.
    auto player = Play(R"(<candy x="100" y="100"/><grab x="100" y="20" length="80" radius="-1"/>
        <mouse x="426" y="250" activeTime="2"/>)");
    MiceObject& mice = MiceOf(player->Scene());
    const auto mouse = mice.ActiveMouse();
    EXPECT_FALSE(mouse->out);
    EXPECT_FALSE(mice.IsActiveMouseInRange(mouse->position));  // coming out: not in reach yet
    const int outAfter = RunUntil(
        *player, [&] { return mouse->out; }, 60);
    EXPECT_NEAR(outAfter, 10, 2);  // 0.15 s
    const int inAfter = RunUntil(
        *player, [&] { return mouse->retreating; }, 400);
    EXPECT_NEAR(inAfter * 0.016f, 2.0f, 0.05f);
}

TEST_F(MiceScene, AfterTheLevelIsWonNoMouseComesOutAndTheCandyIsLetGo) {
    auto player = Play(R"(<candy x="426" y="330"/><target x="426" y="400"/>
        <mouse x="150" y="250" activeTime="0.5"/><mouse x="250" y="250"/>)");
    GameScene& scene = player->Scene();
    MiceObject& mice = MiceOf(scene);
    const testing::PlayResult result = player->Run(240);
    ASSERT_EQ(result.outcome, testing::LevelOutcome::Won) << result.ToString();
    player->Run(200, false);
    EXPECT_TRUE(mice.IsShutDown());
    for (const auto& mouse : mice.Mice()) EXPECT_FALSE(mouse->out);
}

TEST_F(MiceScene, HostileMiceAreClampedWithALogLineAndTheLevelPlays) {
    testing::ScopedLogCapture log;
    std::string many;
    for (int i = 0; i < 80; ++i) many += R"(<gap x="10" y="10"/>)";
    auto player = Play(R"(<candy x="426" y="100"/>
        <mouse x="NaN" y="inf" angle="NaN" radius="-5" activeTime="inf" index="99999999999"/>
        <mouse x="100" y="100" angle="1e39" radius="1e30" activeTime="-1" index="-3"/>)" +
                       many);
    GameScene& scene = player->Scene();
    MiceObject& mice = MiceOf(scene);
    EXPECT_EQ(mice.Mice().size(), MiceMechanism::MaxMice);
    for (const auto& mouse : mice.Mice()) {
        EXPECT_TRUE(std::isfinite(mouse->angle));
        EXPECT_GT(mouse->grabRadius, 0);
        EXPECT_LE(mouse->grabRadius, MiceMechanism::MaxRadius * 3);
        EXPECT_GT(mouse->activeTime, 0);
        EXPECT_LE(mouse->activeTime, MiceMechanism::MaxActiveTime);
    }
    EXPECT_TRUE(log->Contains("radius '-5'", "MouseValueClamped"));
    EXPECT_TRUE(log->Contains("activeTime '-1'", "MouseValueClamped"));
    EXPECT_TRUE(log->Contains("radius '1e30'", "MouseValueClamped"));
    EXPECT_TRUE(log->Contains("test.xml", "TooManyMechanisms"));
    player->Run(400, false);
    EXPECT_TRUE(std::isfinite(MainBody(scene).Point->pos.Y));
}

}  // namespace
}  // namespace corvx
