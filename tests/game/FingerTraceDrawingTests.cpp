// The swipe's trail in the level's frame: every trace style the options offer draws along the swipe
// while the finger moves, over the level, and nothing is drawn where no finger went.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Application.h"
#include "content/ResourceMgr.h"
#include "core/SharedRandom.h"
#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"
#include "visual/traces/FingerTraceFactory.h"
#include "visual/traces/FingerTraceKit.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

// A candy on a rope at the left, the monster at the right; the swipe crosses the empty middle.
const std::string kLevel = testing::Level(
    "<candy x=\"100\" y=\"200\"/><grab x=\"100\" y=\"40\" length=\"160\" radius=\"-1\"/>"
    "<target x=\"760\" y=\"400\"/>");
constexpr Vector kFrom{420, 300};
constexpr Vector kTo{660, 300};

class FingerTraceDrawing : public ::testing::TestWithParam<int> {
protected:
    testing::ScopedRecordingBackend backend;

    void SetUp() override {
        SharedRandom::Seed(7);
        Application::ResetSharedState();
        auto& loaded = Application::SharedResourceMgr()->resources;
        loaded["traces_qvr2"] = testing::MakeTraceAtlas();
        loaded["traces_qvr2_glow"] = testing::MakeGlowAtlas();
        Preferences::SetIntForKey(GetParam(), PreferenceKeys::SelectedTrace, false);
    }
    void TearDown() override {
        Application::ResetSharedState();
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }

    // The calls of a frame drawn at `tick`, with or without the swipe under way.
    std::vector<testing::RenderCall> FrameAt(int tick, bool swiping) {
        LevelPlayer player;
        EXPECT_TRUE(player.LoadText(kLevel));
        if (swiping) player.Swipe(10, kFrom, kTo, 12);
        player.Run(tick, false);
        backend->calls.clear();
        player.Scene().Draw();
        from = player.ToScreen(kFrom);
        to = player.ToScreen(kTo);
        return backend->calls;
    }

    // Vertices of a call in view units.
    static std::vector<Vector> Drawn(const testing::RenderCall& call) {
        std::vector<Vector> points;
        auto add = [&](const Vector3& p) {
            const Vector3 v = call.modelView.TransformPoint(p);
            points.push_back({v.X, v.Y});
        };
        for (const auto& v : call.colorVertices) add(v.position);
        for (const auto& v : call.texturedVertices) add(v.position);
        for (const auto& v : call.coloredTexturedVertices) add(v.position);
        return points;
    }

    // Calls drawn wholly within `margin` view units of the swipe's line.
    int CallsAlongTheSwipe(const std::vector<testing::RenderCall>& calls, float margin) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const testing::RenderCall& call) {
                const std::vector<Vector> points = Drawn(call);
                return !points.empty() && std::all_of(points.begin(), points.end(), [&](Vector p) {
                    return p.X > from.X - margin && p.X < to.X + margin && std::abs(p.Y - from.Y) < margin;
                });
            }));
    }

    Vector from, to;
};

TEST_P(FingerTraceDrawing, ASwipeUnderWayIsDrawnAlongItsPathAndNowhereWithoutOne) {
    // Ten ticks into a twelve-move swipe: the finger is down and moving.
    const auto swiped = FrameAt(20, true);
    const auto plain = FrameAt(20, false);
    EXPECT_GT(CallsAlongTheSwipe(swiped, 60), 0) << "style " << GetParam();
    EXPECT_EQ(CallsAlongTheSwipe(plain, 60), 0) << "style " << GetParam();
    EXPECT_GT(swiped.size(), plain.size());
}

TEST_P(FingerTraceDrawing, TheTrailFadesOnceTheFingerHasLifted) {
    // The swipe ends on tick 23; a second later nothing of it is left.
    EXPECT_EQ(CallsAlongTheSwipe(FrameAt(90, true), 60), 0) << "style " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Styles, FingerTraceDrawing, ::testing::Range(0, FingerTraceFactory::StyleCount));

}  // namespace
}  // namespace corvx
