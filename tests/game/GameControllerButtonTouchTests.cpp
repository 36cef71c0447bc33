// The game screen's buttons pressed as a player presses them: a touch down and up on the button through
// the lifecycle's touch entry (the one the host feeds), the level won by its scripted solution fed the
// same way, and after each button a swipe across a rope that must cut it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "content/PackConfig.h"
#include "core/ScreenPresentation.h"
#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/LevelPlacement.h"
#include "game/RopeRegistry.h"
#include "graphics/Camera2D.h"
#include "graphics/Renderer.h"
#include "menus/StartupController.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/Preferences.h"
#include "support/ElementWalk.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"
#include "support/RecordingRenderBackend.h"
#include "visual/AnimationsPool.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

std::shared_ptr<RootController> Root() {
    return Application::CurrentRootController();
}

std::shared_ptr<GameController> Game() {
    return std::dynamic_pointer_cast<GameController>(Root()->GetChild(RootController::GameChild));
}

class GameButtonsAsTouches : public FrameTest {
protected:
    // Frames are drawn as well as ticked: a button is where its last drawing laid it out.
    void SetUp() override {
        FrameTest::SetUp();
        backend.emplace();
    }
    void TearDown() override {
        backend.reset();
        FrameTest::TearDown();
    }
    static void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            TickFrames();
            if (Renderer::IsAvailable()) GameLifecycle::OnDrawFrame();
        }
    }

    // One pack of six shipped levels, started from the menu at its first level.
    void StartFirstLevel() {
        PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}}});
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
        FramesUntil([] { return Root()->prebuiltMenu != nullptr; });
        std::dynamic_pointer_cast<StartupController>(Root()->GetChild(RootController::StartupChild))
            ->splashFinished = true;
        FramesUntilScreen("menu");
        PressLevel(0, 0);
        FramesUntilScreen("game");
        SettleLevel();
    }

    static void FramesUntil(const std::function<bool()>& done, int limit = 900) {
        for (int i = 0; i < limit && !done(); ++i) Frames();
        ASSERT_TRUE(done());
    }
    static void FramesUntilScreen(const std::string& screen) {
        FramesUntil([&] { return HeadlessHost::ActiveControllerName() == screen; });
    }

    // A touch of one finger as the host reports it: in window pixels.
    static void Touch(int32_t state, Vector design, int32_t finger = 1) {
        const float scale = ScreenPresentation::Current().PixelScale;
        GameLifecycle::ProcessTouches({TouchLocation{finger, state, {design.X * scale, design.Y * scale}}});
    }

    // Presses and releases the shown button with the id at its middle, a frame apart.
    static void TapButton(int32_t id) {
        const auto view = Game()->ActiveView();
        ASSERT_NE(view, nullptr);
        Button* button = ButtonWithId(*view, id, true);
        ASSERT_NE(button, nullptr) << "no button " << id << " is shown";
        const Vector middle{button->drawX + button->width / 2.0f, button->drawY + button->height / 2.0f};
        ASSERT_TRUE(button->IsInTouchZoneXYforTouchDown(middle.X, middle.Y, true)) << "button " << id;
        Touch(TouchLocation::Pressed, middle);
        Frames();
        Touch(TouchLocation::Released, middle);
        Frames();
    }

    // Until the level plays (the root may make a new game screen for it first): the start's camera pan
    // and any restart fade are over.
    static void SettleLevel() {
        for (int i = 0; i < 600; ++i) {
            const auto game = HeadlessHost::ActiveControllerName() == "game" ? Game() : nullptr;
            const auto scene = game ? game->Scene() : nullptr;
            if (scene && game->overlayMode == GameController::Playing &&
                scene->Outcome().levelFlow.restartDimPhase == LevelFlowState::NoDim && i >= 60)
                return;
            Frames();
        }
        const auto game = Game();
        FAIL() << "the level never came to play: screen " << HeadlessHost::ActiveControllerName() << ", mode "
               << (game ? game->overlayMode : -1) << ", map " << Root()->currentMapName.value_or("");
    }

    // A level point (level units) in design units on the screen, through the scene's camera.
    static Vector OnScreen(Vector levelPoint) {
        const GameScene& scene = *Game()->Scene();
        const Vector world{levelPoint.X * LevelPlacement::LevelScale + scene.Level().MapOrigin().X,
                           levelPoint.Y * LevelPlacement::LevelScale + scene.Level().MapOrigin().Y};
        const Camera2D& camera = *scene.CameraState().camera;
        return {(world.X - camera.offset.X) * camera.zoom, (world.Y - camera.offset.Y) * camera.zoom};
    }

    // Plays the current level's three-star solution through the touch entry and waits for the results box
    // to open and settle.
    static void WinByItsSolution() {
        const std::string map = Root()->currentMapName.value_or("");
        const std::filesystem::path file = std::filesystem::path(CORVX_SOURCE_DIR) /
                                           "tests/support/solutions" /
                                           (std::filesystem::path(map).stem().string() + ".json");
        std::ifstream stream(file);
        ASSERT_TRUE(stream) << file;
        const nlohmann::json solution = nlohmann::json::parse(stream);
        struct Event {
            int tick;
            int32_t state;
            int32_t finger;
            Vector at;
        };
        std::vector<Event> events;
        auto point = [](const nlohmann::json& p) { return Vector{p[0].get<float>(), p[1].get<float>()}; };
        for (const nlohmann::json& step : solution["input"]) {
            const int at = step["tick"].get<int>();
            const int32_t finger = step.value("pointer", 0) + 1;
            if (step.contains("swipe")) {
                const Vector from = point(step["swipe"][0]);
                const Vector to = point(step["swipe"][1]);
                const int moves = std::max(step.value("moves", 4), 1);
                events.push_back({at, TouchLocation::Pressed, finger, from});
                for (int i = 1; i <= moves; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(moves);
                    events.push_back({at + i,
                                      TouchLocation::Moved,
                                      finger,
                                      {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t}});
                }
                events.push_back({at + moves + 1, TouchLocation::Released, finger, to});
            } else if (step.contains("tap")) {
                events.push_back({at, TouchLocation::Pressed, finger, point(step["tap"])});
                events.push_back({at + 1, TouchLocation::Released, finger, point(step["tap"])});
            } else {
                for (const auto& [key, state] :
                     {std::pair{"down", TouchLocation::Pressed}, std::pair{"move", TouchLocation::Moved},
                      std::pair{"up", TouchLocation::Released}})
                    if (step.contains(key)) events.push_back({at, state, finger, point(step[key])});
            }
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        const int budget = solution.value("ticks", 1200) + 600;
        size_t next = 0;
        for (int tick = 0; tick < budget && Game()->overlayMode != GameController::ResultsShown; ++tick) {
            for (; next < events.size() && events[next].tick == tick; ++next)
                Touch(events[next].state, OnScreen(events[next].at), events[next].finger);
            Frames();
        }
        ASSERT_EQ(Game()->overlayMode, GameController::ResultsShown) << map << " was not won";
        Frames(150);  // the box opens
    }

    // The middles of the intact ropes on the screen, in design units.
    static std::vector<Vector> IntactRopeMiddles() {
        std::vector<Vector> middles;
        const auto scene = Game()->Scene();
        if (!scene || !scene->ropes) return middles;
        const Camera2D& camera = *scene->CameraState().camera;
        for (const RopeEntry& entry : scene->ropes->Entries()) {
            if (!entry.rope || entry.rope->cutTime > 0 || entry.rope->removePending ||
                entry.rope->parts.empty())
                continue;
            const Vector world = entry.rope->parts[entry.rope->parts.size() / 2]->pos;
            middles.push_back(
                {(world.X - camera.offset.X) * camera.zoom, (world.Y - camera.offset.Y) * camera.zoom});
        }
        return middles;
    }

    static int CutRopes() {
        int cut = 0;
        for (const RopeEntry& entry : Game()->Scene()->ropes->Entries())
            if (entry.rope && (entry.rope->cutTime > 0 || entry.rope->removePending)) ++cut;
        return cut;
    }

    // One swipe of one finger over eight frames, as a mouse player drags.
    static void Swipe(Vector from, Vector to) {
        Touch(TouchLocation::Pressed, from);
        Frames();
        for (int i = 1; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            Touch(TouchLocation::Moved, {from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
            Frames();
        }
        Touch(TouchLocation::Released, to);
        Frames();
    }

    // One swipe across the middle of the first intact rope; true when it cut a rope.
    static bool ASwipeCutsARope() {
        const std::vector<Vector> middles = IntactRopeMiddles();
        if (middles.empty()) return false;
        const int before = CutRopes();
        Swipe({middles[0].X - 90, middles[0].Y + 5}, {middles[0].X + 90, middles[0].Y - 5});
        return CutRopes() > before;
    }

    // One swipe across every intact rope at the mean height of their middles.
    static void SwipeAcrossEveryRope() {
        const std::vector<Vector> middles = IntactRopeMiddles();
        ASSERT_FALSE(middles.empty());
        float left = middles[0].X, right = middles[0].X, y = 0;
        for (const Vector& middle : middles) {
            left = std::min(left, middle.X);
            right = std::max(right, middle.X);
            y += middle.Y / static_cast<float>(middles.size());
        }
        Swipe({left - 90, y}, {right + 90, y});
    }

    // One swipe across every intact rope at the height of their middles, then the results box.
    static void WinByOneSwipeAcrossEveryRope() {
        ASSERT_NO_FATAL_FAILURE(SwipeAcrossEveryRope());
        for (int i = 0; i < 900 && Game()->overlayMode != GameController::ResultsShown; ++i) Frames();
        ASSERT_EQ(Game()->overlayMode, GameController::ResultsShown) << Root()->currentMapName.value_or("");
        Frames(150);  // the box opens
    }

    // One swipe across every intact rope at once, then the loss and the restart's fade until the level
    // plays again; the level must have been lost, not won.
    static void LoseByOneSwipeAcrossEveryRope() {
        ASSERT_NO_FATAL_FAILURE(SwipeAcrossEveryRope());
        bool lost = false;
        for (int i = 0; i < 900 && !lost; ++i) {
            const int32_t outcome = Game()->Scene()->Outcome().levelFlow.outcome;
            lost = outcome == LevelFlowState::LossBegun || outcome == LevelFlowState::RestartAfterLoss;
            ASSERT_NE(Game()->overlayMode, GameController::ResultsShown) << "the swipe won the level";
            Frames();
        }
        ASSERT_TRUE(lost) << Root()->currentMapName.value_or("") << " was not lost";
        for (int i = 0; i < 600 && Game()->Scene()->Outcome().levelFlow.outcome != LevelFlowState::Playing;
             ++i)
            Frames();
        SettleLevel();
    }

    // The lines of the title card in the level's corner: the top (smaller) line, then the bottom one.
    static std::string TitleCard() {
        const auto& pool = Game()->Scene()->Hud().labelPool;
        const auto card =
            std::dynamic_pointer_cast<Text>(pool ? pool->GetChildWithName("levelLabel") : nullptr);
        if (!card) return "";
        const auto top = std::dynamic_pointer_cast<Text>(card->GetChild(card->children.FirstId()));
        return (top ? top->text : "") + " / " + card->text;
    }

    std::optional<ScopedRecordingBackend> backend;
};

struct ButtonCase {
    const char* name;
    bool winFirst;  // the button is on the results box of a won level
    std::vector<int32_t> buttons;
    const char* mapAfter;  // the level that plays afterwards
};

class GameButtonTouch : public GameButtonsAsTouches, public ::testing::WithParamInterface<ButtonCase> {};

// The fault this guards: a button pressed by touch had its handler make the scene touchable, and the
// controller then put back the flag it had kept from before the touch, so after Next or Replay the level
// ignored every cut until the player left for the level grid.
TEST_P(GameButtonTouch, TheLevelThatFollowsTakesTheNextCut) {
    const ButtonCase& c = GetParam();
    StartFirstLevel();
    if (c.winFirst) WinByItsSolution();
    for (int32_t button : c.buttons) TapButton(button);
    SettleLevel();
    EXPECT_EQ(Root()->currentMapName, c.mapAfter);
    EXPECT_TRUE(ASwipeCutsARope()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, GameButtonTouch,
    ::testing::Values(
        ButtonCase{"Next", true, {GameController::NextButton}, "1_2.xml"},
        ButtonCase{"Replay", true, {GameController::ReplayButton}, "1_1.xml"},
        ButtonCase{"Restart", false, {GameController::RestartButton}, "1_1.xml"},
        ButtonCase{
            "PauseContinue", false, {GameController::PauseButton, GameController::ContinueButton}, "1_1.xml"},
        ButtonCase{
            "PauseSkip", false, {GameController::PauseButton, GameController::SkipLevelButton}, "1_2.xml"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

// The card in the bottom-left corner names the level being played, its number and its name, however the
// player came to it: Next, Replay, Skip in the pause menu, and the restart after a loss.
TEST_F(GameButtonsAsTouches, TheTitleCardNamesTheLevelBeingPlayed) {
    StartFirstLevel();
    EXPECT_EQ(TitleCard(), "Level 1 - 1 / First Snip");
    WinByItsSolution();
    TapButton(GameController::NextButton);
    SettleLevel();
    EXPECT_EQ(TitleCard(), "Level 1 - 2 / Two at Once") << "after Next";
    WinByOneSwipeAcrossEveryRope();
    TapButton(GameController::ReplayButton);
    SettleLevel();
    EXPECT_EQ(TitleCard(), "Level 1 - 2 / Two at Once") << "after Replay";
    TapButton(GameController::PauseButton);
    TapButton(GameController::SkipLevelButton);
    SettleLevel();
    ASSERT_EQ(Root()->currentMapName, "1_3.xml");
    const std::string third = TitleCard();
    EXPECT_EQ(third.rfind("Level 1 - 3 / ", 0), 0u) << "after Skip: " << third;
    LoseByOneSwipeAcrossEveryRope();
    EXPECT_EQ(TitleCard(), third) << "after the restart of a loss";
}

// Menu on the results box leaves for the level grid; the level chosen again there plays.
TEST_F(GameButtonsAsTouches, AfterMenuOnTheResultsBoxTheLevelChosenAgainTakesTheNextCut) {
    StartFirstLevel();
    WinByItsSolution();
    TapButton(GameController::ResultsMenuButton);
    FramesUntilScreen("menu");
    PressLevel(0, 1);
    FramesUntilScreen("game");
    SettleLevel();
    EXPECT_EQ(Root()->currentMapName, "1_2.xml");
    EXPECT_TRUE(ASwipeCutsARope());
}

// Two wins in a row through Next, the second by one swipe across both of its ropes as a mouse player
// makes it, and both are stored.
TEST_F(GameButtonsAsTouches, NextThenTheNextLevelIsWonAndBothWinsAreStored) {
    StartFirstLevel();
    WinByItsSolution();
    TapButton(GameController::NextButton);
    SettleLevel();
    WinByOneSwipeAcrossEveryRope();
    const int32_t slot = 0;  // the pack's save slot
    EXPECT_EQ(Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", 0, 0)), 3);
    EXPECT_EQ(Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", 0, 1)), 3);
}

// Replay after a replayed win: the third run of the level takes cuts too.
TEST_F(GameButtonsAsTouches, ASecondReplayStillTakesTheNextCut) {
    StartFirstLevel();
    WinByItsSolution();
    TapButton(GameController::ReplayButton);
    SettleLevel();
    WinByOneSwipeAcrossEveryRope();
    TapButton(GameController::ReplayButton);
    SettleLevel();
    EXPECT_TRUE(ASwipeCutsARope());
}

}  // namespace
