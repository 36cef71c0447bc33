// The game view's frame against the recording backend: children by id, the shade under the pause
// plate, the seasonal monster after the HUD buttons and the restart dim over everything.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/GameView.h"
#include "platform/PlatformServices.h"
#include "support/DrawMarker.h"
#include "support/FrameState.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using Marker = testing::MarkerOf<>;

// Six markers stand in for the view's children, with ids 0 to 5. Each drawn marker leaves two
// traces: its name in `log`, which gives the order among the children and the seasonal monster,
// and a "Marker" call in the backend, which can be compared with the rectangles drawn around it.
class GameViewTest : public ::testing::Test {
protected:
    testing::ScopedRecordingBackend backend;
    // The markers keep raw pointers to this log and to the backend, so both are declared before
    // the view and the children and are destroyed after them.
    std::vector<std::string> log;
    std::shared_ptr<GameView> view = std::make_shared<GameView>();
    std::vector<std::shared_ptr<Marker>> children;

    void SetUp() override {
        for (int id = 0; id < 6; ++id) {
            children.push_back(
                std::make_shared<Marker>("child " + std::to_string(id), backend.get().get(), &log));
            view->AddChildwithID(children.back(), id);
        }
        // The monster only writes to the same log, so its place among the children can be read
        // from one list.
        view->drawEasterEgg = [this] { log.push_back("easter egg"); };
    }
    // The untextured full-view rectangles drawn, as their first vertex's colour.
    std::vector<Color> Covers() const {
        std::vector<Color> colours;
        for (const auto& call : backend.get()->calls)
            if (call.name == "DrawTriangleStrip" && call.colorVertices.size() == 4)
                colours.push_back(call.colorVertices[0].color);
        return colours;
    }
};

TEST_F(GameViewTest, ChildrenAreDrawnByIdWithTheSeasonalMonsterAfterTheHudButtons) {
    auto cursor = std::make_shared<testing::RecordingCursor>();
    PlatformServices::Cursor = cursor;
    children[2]->visible = false;  // the monster comes after child 2 even while it is hidden
    children[3]->visible = false;
    view->Draw();
    EXPECT_EQ(log, (std::vector<std::string>{"child 0", "child 1", "easter egg", "child 4", "child 5"}));
    EXPECT_EQ(cursor->shown, std::vector<bool>{true});
    // The hidden child 3 is the pause plate, and without it no shade is drawn.
    EXPECT_TRUE(Covers().empty());
}

TEST_F(GameViewTest, AChildAfterARemovedOneIsStillDrawnInItsPlace) {
    children[3]->visible = false;
    // Five children remain but the highest id is still 5, so a loop bounded by the number of
    // children would miss child 5.
    view->RemoveChild(children[1].get());
    view->Draw();
    EXPECT_EQ(log, (std::vector<std::string>{"child 0", "child 2", "easter egg", "child 4", "child 5"}));
}

TEST_F(GameViewTest, TheLevelIsShadedUnderThePausePlate) {
    view->Draw();
    const auto covers = Covers();
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0], (RGBAColor{0.1f, 0.1f, 0.1f, 0.5f}.ToColor()));
    // These are positions in the backend's call list; a plate that was never drawn stays at -1 and
    // fails the last comparison.
    int shade = -1, plate = -1, previous = -1;
    for (size_t i = 0; i < backend->calls.size(); ++i) {
        const auto& call = backend->calls[i];
        if (call.name == "DrawTriangleStrip") shade = static_cast<int>(i);
        if (call.name == "Marker" && call.args[0] == "child 3") plate = static_cast<int>(i);
        if (call.name == "Marker" && call.args[0] == "child 2") previous = static_cast<int>(i);
    }
    EXPECT_LT(previous, shade);
    EXPECT_LT(shade, plate);
}

TEST_F(GameViewTest, TheRestartDimCoversEverythingFadingToWhiteAndBack) {
    // With the plate hidden there is no shade, so any rectangle found below is the dim.
    children[3]->visible = false;
    auto scene = std::make_shared<GameScene>();
    view->scene = scene;
    struct Case {
        int32_t phase;
        float timer;
        float alpha;  // none drawn when negative
    } cases[] = {{LevelFlowState::NoDim, 0.1f, -1},
                 {LevelFlowState::DimFadingIn, 0.15f, 0},
                 {LevelFlowState::DimFadingIn, 0.05f, 2.0f / 3},
                 {LevelFlowState::DimFadingOut, 0.05f, 1.0f / 3},
                 {LevelFlowState::DimFadingOut, 0, -1}};
    // The expected alphas follow a fade of 0.15 s whose timer counts down. Fading in gives 1 -
    // timer / 0.15, so 0.05 gives 2/3; fading out gives timer / 0.15, so 0.05 gives 1/3. The first
    // step of fading in is drawn even at alpha 0, while a fade out whose timer is 0 draws nothing.
    for (const Case& c : cases) {
        scene->Outcome().levelFlow.restartDimPhase = c.phase;
        scene->Outcome().levelFlow.restartDimTimer = c.timer;
        // Without this the rectangles of the earlier cases would be counted again.
        backend->ClearCalls();
        view->Draw();
        const auto covers = Covers();
        if (c.alpha < 0) {
            EXPECT_TRUE(covers.empty()) << c.phase << " " << c.timer;
            continue;
        }
        ASSERT_EQ(covers.size(), 1u) << c.phase << " " << c.timer;
        EXPECT_EQ(covers[0].R, 255);
        // 2/3 becomes 170 and 1/3 becomes 85; the tolerance of 1 allows for rounding to a byte.
        EXPECT_NEAR(covers[0].A, c.alpha * 255, 1) << c.phase << " " << c.timer;
        // Drawn after every child, with blending on.
        int last = -1, dim = -1;
        for (size_t i = 0; i < backend->calls.size(); ++i) {
            if (backend->calls[i].name == "Marker") last = static_cast<int>(i);
            if (backend->calls[i].name == "DrawTriangleStrip") dim = static_cast<int>(i);
        }
        EXPECT_GT(dim, last);
        // The index is valid, since the single cover asserted above is itself a DrawTriangleStrip
        // call.
        EXPECT_TRUE(backend->calls[static_cast<size_t>(dim)].blendingEnabled);
    }
}

}  // namespace
}  // namespace corvx
