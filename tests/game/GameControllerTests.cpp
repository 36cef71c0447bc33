// The game screen over the real root: F5 and the pause rules, what a win stores, the save request when
// the results box is left, the playtest file read again, a next level whose file is missing, and the
// touch slots.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "app/playtest/CustomLevelWatcher.h"
#include "content/PackConfig.h"
#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/ResultsBox.h"
#include "game/RopeRegistry.h"
#include "graphics/Camera2D.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "platform/IHostApp.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/CapturingLog.h"
#include "support/FakeAudioBackend.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"
#include "support/RecordingEasterEgg.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Starts the real root without a window, brings it to a level or to a playtest of a level file,
// then presses buttons, sets modes or steps the controller by hand. What happened is read from the
// controller's overlay mode and exit code, from the scene's outcome and from the stored
// preferences. The start helpers put the packs, and for a playtest the file and its session, in
// place before the bootstrap runs. A changed playtest file takes two more steps: the test
// announces it to the watcher's gate, and a later update acts on it. An exit code is set at once,
// but the root changes screens only on the next tick.
class FakeHost : public IHostApp {
public:
    void OpenUrl(const std::string&) override {}
    void DrawMovie() override {}
    void Exit() override { ++exits; }
    // Hands out the set itself and not a copy, so a key the game removes is gone from `keys` as
    // well. The F5 test relies on this to tell whether the key was taken.
    std::set<KeyCode>& PressedKeys() override { return keys; }
    std::set<KeyCode> keys;
    int exits = 0;
};

// Returns the whole file as one string. A file that cannot be opened gives an empty string and no
// failure here; the tests that edit a level notice it when their search for a marker finds
// nothing.
std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(CORVX_CONTENT_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameScreen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The game and the tests share this one object, so a key inserted through `host` is the
        // key the controller sees in its next update. It is set before a test starts the game.
        PlatformServices::HostApp = host;
    }

    static std::shared_ptr<RootController> Root() { return Application::CurrentRootController(); }
    // Looks the controller up on every call, because the root may drop its game screen or make
    // another one. The result is null when the root has no such child. A test that keeps the
    // pointer across a screen change holds the old screen.
    static std::shared_ptr<GameController> Game() {
        return std::dynamic_pointer_cast<GameController>(Root()->GetChild(RootController::GameChild));
    }
    static void Tick(int count = 1) { TickFrames(count); }
    static void TickUntil(const std::string& screen) { TickUntilScreen(screen); }
    // Two packs of six levels, started from the menu at the given level.
    void StartLevel(int32_t pack, int32_t level, int32_t levelCount = 6) {
        // `levelCount` changes the first pack only, and it may exceed the number of level files:
        // the tests of a next level without a file ask for nine. Results of the second pack are
        // read back from slot 1, those of the first from slot 0.
        PackConfig::ReplacePacks({{0, levelCount, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                                  {10, 6, 1, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}}});
        // No audio backend is passed here. The test that counts spoken lines therefore does its
        // own start-up with a fake one.
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
        GoToLevel(pack, level);
    }
    // A playtest of a copy of the first level (or of `level`), kept in the save folder.
    void StartPlaytest(const std::optional<std::string>& level = std::nullopt) {
        PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}}});
        // The level is a copy in the save folder, so the tests can overwrite or break it without
        // touching the shipped content.
        levelPath = (SaveFolder() / "level.xml").string();
        WriteLevel(level.value_or(ReadContent("maps/1_1.xml")));
        // The session has to be active before the bootstrap: the start then leads straight to the
        // game screen, with no level chosen in the menu as StartLevel does.
        CustomLevelSession::Activate(levelPath);
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
        TickUntil("game");
    }
    // Replaces the whole file. The stream closes when the function returns, so the new text is
    // written out before the test announces the change to the gate.
    void WriteLevel(const std::string& text) const {
        std::ofstream out(levelPath, std::ios::trunc);
        out << text;
    }
    // The slot picks the box of saved values, while pack and level only form the key, so all three
    // must match what the game used. The playtest tests rely on a result that was never stored
    // reading as 0.
    static int32_t Stored(const char* prefix, int32_t slot, int32_t pack, int32_t level) {
        return Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey(prefix, pack, level));
    }

    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::string levelPath;
};

// A box is perfect when all of its levels hold three stars in its slot; a box past the packs never is
// (it has no levels to be perfect in).
TEST_F(GameScreen, ABoxIsPerfectOnlyWithThreeStarsOnEveryLevel) {
    // Needs no running game: the check is static and works from the packs and stars set here. Only
    // the second pack gets stars, so the first serves as the box that is not perfect.
    PackConfig::ReplacePacks({{0, 2, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                              {10, 2, 1, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}}});
    for (int32_t level = 0; level < 2; ++level)
        Preferences::SetBoxIntForKey(1, Preferences::GetPackLevelKey("STARS_", 1, level), 3);
    // The first argument is the slot, the second the pack. Packs 2 and -1 are asked for with slot
    // 1, which does hold perfect levels, so a true answer there could only come from finding no
    // level that falls short.
    EXPECT_TRUE(GameController::CheckForBoxPerfect(1, 1));
    EXPECT_FALSE(GameController::CheckForBoxPerfect(0, 0));
    EXPECT_FALSE(GameController::CheckForBoxPerfect(1, 2));
    EXPECT_FALSE(GameController::CheckForBoxPerfect(1, -1));
    // One level of the two drops from three stars to two, which is enough to lose the perfect box.
    Preferences::SetBoxIntForKey(1, Preferences::GetPackLevelKey("STARS_", 1, 1), 2);
    EXPECT_FALSE(GameController::CheckForBoxPerfect(1, 1));
}

// ---- F5 and the pause rules

struct F5Case {
    int32_t mode;
    bool dimRunning;
    bool restarts;
    // Differs from `restarts` in one case: while a fade runs the key is still taken, but no second
    // restart begins. In the pause menu and on the results box the key stays in the host's set.
    bool keyTaken;
};

class F5Key : public GameScreen, public ::testing::WithParamInterface<F5Case> {};

TEST_P(F5Key, RestartsOnlyWhilePlayingAndNoFadeRuns) {
    const F5Case& c = GetParam();
    StartLevel(0, 0);
    const auto game = Game();
    game->EnterOverlayMode(c.mode);
    const auto scene = game->Scene();
    // Cleared first, so that a true value afterwards can only come from the update below.
    scene->Outcome().restartWithDim = false;
    // Puts the level flow into a running fade before the key arrives, as if a restart were already
    // under way.
    if (c.dimRunning) scene->Outcome().levelFlow.TryBeginRestartDim();
    host->keys.insert(KeyCode::F5);
    game->Update(0.016f);
    EXPECT_EQ(host->keys.contains(KeyCode::F5), !c.keyTaken);
    EXPECT_EQ(scene->Outcome().restartWithDim, c.restarts);
    if (c.restarts) {
        EXPECT_NE(scene->Outcome().levelFlow.restartDimPhase,
                  LevelFlowState::NoDim);  // the reload fades through black
        EXPECT_EQ(game->overlayMode, GameController::Playing);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, F5Key,
                         ::testing::Values(F5Case{GameController::Playing, false, true, true},
                                           F5Case{GameController::Playing, true, false, true},
                                           F5Case{GameController::PauseMenu, false, false, false},
                                           F5Case{GameController::ResultsShown, false, false, false}));

TEST_F(GameScreen, InputSourcesResolveByModeFadePlaytestAndLeaving) {
    StartLevel(0, 0);
    const auto game = Game();
    // The first four fields are the state to set up; the last three are the commands expected from
    // the back key, the loss of focus and the pause button in that state.
    struct Case {
        int32_t mode;
        bool dim;
        bool playtest;
        bool leaving;
        int32_t back, focus, pauseButton;
    };
    using G = GameController;
    // The back key quits from the results box, but does nothing there in a playtest. A running
    // fade or a level being left silences all three sources even while playing. Mode 7 is none of
    // the known modes and must resolve to nothing.
    const Case cases[] = {
        {G::Playing, false, false, false, G::CommandPause, G::CommandPause, G::CommandPause},
        {G::Playing, true, false, false, G::CommandNothing, G::CommandNothing, G::CommandNothing},
        {G::PauseMenu, false, false, false, G::CommandResume, G::CommandResume, G::CommandNothing},
        {G::ResultsShown, false, false, false, G::CommandQuit, G::CommandNothing, G::CommandNothing},
        {G::ResultsShown, false, true, false, G::CommandNothing, G::CommandNothing, G::CommandNothing},
        {G::Playing, false, false, true, G::CommandNothing, G::CommandNothing, G::CommandNothing},
        {7, false, false, false, G::CommandNothing, G::CommandNothing, G::CommandNothing},
    };
    for (const Case& c : cases) {
        // The fields are written directly instead of through EnterOverlayMode, so no menu opens or
        // closes along the way. Every case sets all four conditions, so nothing carries over from
        // the one before.
        game->overlayMode = c.mode;
        game->leavingLevel = c.leaving;
        game->Scene()->Outcome().levelFlow.restartDimPhase =
            c.dim ? LevelFlowState::DimFadingIn : LevelFlowState::NoDim;
        // Only the active session matters here; no level is read from this path.
        if (c.playtest)
            CustomLevelSession::Activate("/tmp/level.xml");
        else
            CustomLevelSession::Reset();
        const std::string label = "mode " + std::to_string(c.mode) + (c.dim ? " dim" : "") +
                                  (c.playtest ? " playtest" : "") + (c.leaving ? " leaving" : "");
        EXPECT_EQ(game->ResolveInput(G::SourceBackKey), c.back) << label;
        EXPECT_EQ(game->ResolveInput(G::SourceFocusLoss), c.focus) << label;
        EXPECT_EQ(game->ResolveInput(G::SourcePauseButton), c.pauseButton) << label;
    }
    CustomLevelSession::Reset();
    // A number that stands for no command is refused with an exception instead of being ignored.
    EXPECT_THROW(game->ExecuteInputCommand(4), std::out_of_range);
}

TEST_F(GameScreen, PauseButtonsOpenAndCloseThePauseMenuAndFocusLossSparesTheResultsBox) {
    StartLevel(0, 0);
    const auto game = Game();
    game->OnButtonPressed(GameController::PauseButton);
    EXPECT_EQ(game->overlayMode, GameController::PauseMenu);
    // The pause menu stops the scene by this flag, whereas a won level keeps updating under the
    // results box until the box has closed.
    EXPECT_FALSE(game->Scene()->updateable);
    // The accessor and the element's own name differ: the label found as BestScoreLabel is called
    // mapNameLabel in the view.
    EXPECT_EQ(game->BestScoreLabel()->name, "mapNameLabel");
    // The back key reports true both when it closes the pause menu, as here, and when it opens it.
    // The mode tells which of the two happened.
    EXPECT_TRUE(game->BackButtonPressed());
    EXPECT_EQ(game->overlayMode, GameController::Playing);
    // EnsurePaused only ever moves towards the pause: it opens the menu from play, but over the
    // results box it returns false and leaves the mode alone.
    EXPECT_TRUE(game->EnsurePaused());
    game->OnButtonPressed(GameController::ContinueButton);
    EXPECT_EQ(game->overlayMode, GameController::Playing);
    game->EnterOverlayMode(GameController::ResultsShown);
    EXPECT_FALSE(game->EnsurePaused());
    EXPECT_EQ(game->overlayMode, GameController::ResultsShown);
}

// A mechanism with a tap waiting on a touch slot, as a rocket keeps one.
class WaitingTap : public ILevelMechanism, public ITapTarget {
public:
    void CancelPendingTap() override { ++cancels; }
    int cancels = 0;
};

TEST_F(GameScreen, OpeningThePauseMenuDropsTheTapsThatMechanismsKeepWaiting) {
    StartLevel(0, 0);
    const auto game = Game();
    auto waiting = std::make_shared<WaitingTap>();
    // Added after the level has started, the mechanism is still reached when the menu opens. The
    // count must be exactly one, so a tap is not cancelled twice for one pause.
    game->Scene()->AddMechanism(waiting);
    game->OnButtonPressed(GameController::PauseButton);
    ASSERT_EQ(game->overlayMode, GameController::PauseMenu);
    EXPECT_EQ(waiting->cancels, 1);
}

TEST_F(GameScreen, WhileTheEasterEggPlaysBackPauseAndRestartOnlyDismissItAndFocusLossStopsIt) {
    StartLevel(0, 0);
    const auto game = Game();
    auto egg = std::make_shared<corvx::testing::RecordingEasterEgg>();
    game->Scene()->SetEasterEgg(egg);
    egg->playing = true;
    EXPECT_TRUE(game->BackButtonPressed());
    // `playing` is raised again for each button, so every press meets a running easter egg
    // whatever the dismissal before it left behind.
    for (const int32_t button : {GameController::PauseButton, GameController::RestartButton}) {
        egg->playing = true;
        game->OnButtonPressed(button);
    }
    // One cancel for the back key and one for each of the two buttons. The mode and the dim phase
    // show that none of the three went on to pause or restart the level.
    EXPECT_EQ(egg->cancels, 3);
    EXPECT_EQ(game->overlayMode, GameController::Playing);
    EXPECT_EQ(game->Scene()->Outcome().levelFlow.restartDimPhase, LevelFlowState::NoDim);
    // Not playing: the back key pauses as before.
    EXPECT_TRUE(game->BackButtonPressed());
    EXPECT_EQ(game->overlayMode, GameController::PauseMenu);
    // Leaves the pause menu again, so that the loss of focus below meets an easter egg in a level
    // being played.
    game->OnButtonPressed(GameController::ContinueButton);
    egg->playing = true;
    game->Scene()->Input().easterEggPressed = true;
    // Losing focus takes another path than the keys: it stops the easter egg instead of cancelling
    // it, so `stops` rises while `cancels` remains at 3, and the pressed flag in the scene's input
    // is cleared.
    EXPECT_TRUE(game->EnsurePaused());
    EXPECT_EQ(egg->stops, 1);
    EXPECT_FALSE(game->Scene()->Input().easterEggPressed);
    EXPECT_EQ(egg->cancels, 3);
}

TEST_F(GameScreen, ThePauseMenuHasTheMenusButtonsAndItsBestScoreStaysOnScreenInsideAMargin) {
    StartLevel(0, 0);
    const auto game = Game();
    game->OnButtonPressed(GameController::PauseButton);
    ASSERT_EQ(game->overlayMode, GameController::PauseMenu);
    const auto view = game->views.at(GameController::GameView);
    // The rows are the menus' wide buttons (720 units), the last one the round audio switches.
    const auto group = view->GetChild(GameController::PauseMenuChild);
    // The menu is a group holding one column, and the column's children are the rows. The test
    // below for the vantrel look walks the same path to the last row.
    ASSERT_TRUE(group);
    const auto column = group->GetChild(0);
    ASSERT_TRUE(column);
    const auto first = column->GetChild(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "CONTINUE");
    EXPECT_EQ(first->width, 720);
    const auto audio = column->GetChild(column->ChildsCount() - 1);
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->ChildsCount(), 2);
    EXPECT_EQ(audio->GetChild(0)->name, "SOUND_ON");
    EXPECT_EQ(audio->GetChild(0)->width, 140);
    const auto plate = view->GetChild(GameController::PausePlateChild);
    ASSERT_TRUE(plate);
    // Draw positions come from the layout, and these tests only tick and never draw, so it is run
    // by hand. The view goes first, then the plate, then the label, because a child is placed from
    // its parent's position.
    view->CalculateTopLeft();
    plate->CalculateTopLeft();
    const auto label = game->BestScoreLabel();
    label->CalculateTopLeft();
    const float scale = label->scaleX;
    // The label is scaled about its middle, so its visible left edge moves inwards by half of the
    // width lost. With a width of 200 and a scale of 0.5 it starts 50 units right of drawX and is
    // 100 units wide.
    const float left = label->drawX + label->width * (1 - scale) / 2;
    const float right = left + label->width * scale;
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    // A label without any width would pass the edge checks below without showing anything.
    EXPECT_GT(label->width, 0);
    EXPECT_GE(left, view->drawX);
    // Inside a margin: clear of the right edge and below the plate's light top band.
    EXPECT_LE(right, view->drawX + visible.w - 40);
    EXPECT_GE(label->drawY, view->drawY + 16);
}

// In the vantrel look a level's first start says a line, and the pause menu's third switch silences them.
TEST_F(GameScreen, InTheVantrelLookTheLevelStartSpeaksAndThePauseMenuSwitchesTheLinesOff) {
    // The look is set before the bootstrap, so the screens are built with it from the start.
    MenuTheme::Value = MenuTheme::Vantrel;
    const auto audio = std::make_shared<FakeAudioBackend>(CORVX_CONTENT_DIR);
    PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}}});
    GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), audio, 2560, 1440, Language::LANGEN,
                              1);
    GoToLevel(0, 0);
    // Sums the plays of every instance of every effect whose path contains the marker. It does not
    // matter which of the start lines was chosen, but a line played twice counts as two.
    const auto spoken = [&audio] {
        int count = 0;
        for (const auto& effect : audio->effects)
            if (effect->path.find("voice_start_") != std::string::npos)
                for (const auto& instance : effect->instances) count += instance->playCount;
        return count;
    };
    EXPECT_EQ(spoken(), 1);
    const auto game = Game();
    game->OnButtonPressed(GameController::PauseButton);
    const auto column =
        game->views.at(GameController::GameView)->GetChild(GameController::PauseMenuChild)->GetChild(0);
    const auto audioRow = column->GetChild(column->ChildsCount() - 1);
    // The plain look has two switches in this row; here the one for the spoken lines joins them as
    // the third, named after the preference it changes.
    ASSERT_EQ(audioRow->ChildsCount(), 3);
    EXPECT_EQ(audioRow->GetChild(2)->name, PreferenceKeys::VoiceOn);
    game->OnButtonPressed(GameController::VoiceToggle);
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn));
}

// ---- A won level

TEST_F(GameScreen, AWinStoresScoreAndStarsOnlyWhenTheyImprove) {
    StartLevel(1, 2);
    const auto game = Game();
    struct Case {
        int32_t storedScore, storedStars;
        int32_t score, stars;
        int32_t expectScore, expectStars;
        bool newRecord, saveRequested;
    };
    const Case cases[] = {
        {0, 0, 2500, 2, 2500, 2, false, true},      // a first win is no record
        {3000, 3, 2500, 2, 3000, 3, false, false},  // worse: nothing stored, no save
        {2000, 1, 2500, 2, 2500, 2, true, true},
        {3000, 1, 2500, 3, 3000, 3, true, true},  // only the stars improve
    };
    // The next level is open already, so only the result can ask for a save.
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::UNLOCKED, 1, 3);
    for (const Case& c : cases) {
        Preferences::SetBoxIntForKey(1, Preferences::GetPackLevelKey("SCORE_", 1, 2), c.storedScore);
        Preferences::SetBoxIntForKey(1, Preferences::GetPackLevelKey("STARS_", 1, 2), c.storedStars);
        // Put down in each round, because the win of the round before may have raised it.
        Preferences::GameSaveRequested = false;
        // The second value is the stars and the last the score, and each is compared with the
        // store on its own. A stored 3000 with one star and a win of 2500 with three leave 3000
        // and three stars, and that still counts as a new record.
        game->LevelWon(LevelResult{10, c.stars, c.stars * 1000, 0, c.score});
        const std::string label = std::to_string(c.storedScore) + "/" + std::to_string(c.storedStars);
        EXPECT_EQ(Stored("SCORE_", 1, 1, 2), c.expectScore) << label;
        EXPECT_EQ(Stored("STARS_", 1, 1, 2), c.expectStars) << label;
        EXPECT_EQ(game->Box()->newRecord, c.newRecord) << label;
        // Perfect is judged by this win and not by the store: in the second case three stars are
        // stored, but the win has two, so the box is not perfect.
        EXPECT_EQ(game->Box()->perfect, c.stars == 3) << label;
        EXPECT_EQ(Preferences::GameSaveRequested, c.saveRequested) << label;
        EXPECT_EQ(game->overlayMode, GameController::ResultsShown);
    }
}

// The rope of level 1 is cut through the scene's own touch handlers, as the controller passes a pointer.
TEST_F(GameScreen, AWinIsStoredTheStepTheCandyIsEatenNotWhenTheResultsBoxOpens) {
    StartLevel(0, 0);
    const auto game = Game();
    const auto scene = game->Scene();
    Tick(10);
    const auto& rope = scene->ropes->Entries().at(0).rope;
    // Between two of the rope's points: a swipe through a point where two links meet touches both
    // links at their ends and crosses neither.
    const size_t link = rope->parts.size() / 2;
    // `link` is at least 1 for a rope of two or more points, so the pair exists. On a shorter rope
    // `at` would throw instead of reading outside the list.
    const Vector above = rope->parts.at(link - 1)->pos;
    const Vector below = rope->parts.at(link)->pos;
    const Vector middle{(above.X + below.X) / 2, (above.Y + below.Y) / 2};
    // Turns a world point into the screen position a touch would have, with `dx` in world units.
    // With a camera offset of 100 and a zoom of 0.5, world x 300 becomes (300 - 100) * 0.5 = 100.
    // The camera is read at each call.
    const auto screen = [&](float dx) {
        return Vector{
            (middle.X + dx - scene->CameraState().camera->offset.X) * scene->CameraState().camera->zoom,
            (middle.Y - scene->CameraState().camera->offset.Y) * scene->CameraState().camera->zoom};
    };
    // A level stroke from 60 units left of the chosen middle to 60 units right of it. No tick runs
    // between the four calls, so the rope stays where it was measured.
    scene->TouchDownXYIndex(screen(-60).X, screen(-60).Y, 0);
    scene->TouchMoveXYIndex(screen(0).X, screen(0).Y, 0);
    scene->TouchMoveXYIndex(screen(60).X, screen(60).Y, 0);
    scene->TouchUpXYIndex(screen(60).X, screen(60).Y, 0);
    // The cut is made inside the touch handlers, before another step runs. Without it the wait
    // below would only run out after 600 ticks.
    ASSERT_NE(rope->cutIndex, -1);

    // The loop looks at the outcome after every single tick, so it stops on the very step the win
    // begins. The checks that follow depend on that: a few ticks more would no longer prove when
    // the win was stored.
    int ticks = 0;
    while (scene->Outcome().levelFlow.outcome != LevelFlowState::WinBegun && ticks++ < 600) Tick();
    ASSERT_EQ(scene->Outcome().levelFlow.outcome, LevelFlowState::WinBegun);
    // Copied while the win is still waiting, so it can be compared with the box after the report
    // has been made.
    const LevelResult won = *scene->Outcome().WaitingWin();
    ASSERT_GT(won.stars, 0);
    // Eaten this tick: the box is two seconds away, the result is stored and a save is asked for, so a
    // quit now (its shutdown writes what was asked) keeps the win and the open next level.
    EXPECT_EQ(game->overlayMode, GameController::Playing);
    EXPECT_EQ(Stored("STARS_", 0, 0, 0), won.stars);
    EXPECT_EQ(Stored("SCORE_", 0, 0, 0), won.score);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 1), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_TRUE(Preferences::GameSaveRequested);

    // The box then shows the same result once; a first win is no record.
    Tick(static_cast<int>(GameScene::WinReportDelay / GameScene::StepSeconds) + 5);
    // The delay divided by the step length gives the number of steps to wait. The cast drops any
    // fraction, and the five extra steps make up for it.
    EXPECT_EQ(game->overlayMode, GameController::ResultsShown);
    EXPECT_EQ(game->Box()->shownStars, won.stars);
    EXPECT_FALSE(game->Box()->newRecord);
    EXPECT_EQ(Stored("STARS_", 0, 0, 0), won.stars);
}

TEST_F(GameScreen, AWinUnlocksTheNextLevelOfThePack) {
    StartLevel(0, 0);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 1), UNLOCKEDSTATE::LOCKED);
    // One star is enough to open the next level.
    Game()->LevelWon(LevelResult{10, 1, 1000, 0, 1200});
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 1), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Game()->Box()->shownStars, 1);
    EXPECT_EQ(Game()->Box()->shownPassText, "LEVEL_CLEARED2");
    // The scene keeps animating under the box until half a second after the box has closed.
    EXPECT_TRUE(Game()->Scene()->updateable);
    // The test calls the box's own callback, as no button is pressed here. The scene must still
    // run after 20 ticks and be stopped after 40, so the half second has to end between the two.
    Game()->Box()->boxClosed();
    Tick(20);
    EXPECT_TRUE(Game()->Scene()->updateable);
    Tick(20);
    EXPECT_FALSE(Game()->Scene()->updateable);
}

// The ribbon of the results box names the level won: its number in the pack and its name; a playtest level
// by its name alone.
TEST_F(GameScreen, TheResultsBoxNamesTheWonLevel) {
    StartLevel(0, 1);
    const std::string name = Game()->Scene()->Starter().ResolveLevelDisplayName().value_or("");
    ASSERT_FALSE(name.empty());
    Game()->LevelWon(LevelResult{10, 2, 2000, 0, 2200});
    // Both numbers are shown one higher than they are stored: pack 0, level 1 reads as 1-2.
    EXPECT_EQ(Game()->Box()->shownLevelTitle, "Level 1-2: " + name);
}

TEST_F(GameScreen, APlaytestWinShowsTheLevelsNameAlone) {
    StartPlaytest();
    const std::string name = Game()->Scene()->Starter().ResolveLevelDisplayName().value_or("");
    // An empty name would make the comparison below pass for a ribbon that shows nothing.
    ASSERT_FALSE(name.empty());
    Game()->LevelWon(LevelResult{10, 3, 3000, 1000, 4000});
    EXPECT_EQ(Game()->Box()->shownLevelTitle, name);
}

TEST_F(GameScreen, APlaytestWinStoresAndUnlocksNothing) {
    StartPlaytest();
    const auto game = Game();
    Preferences::GameSaveRequested = false;
    game->LevelWon(LevelResult{10, 3, 3000, 1000, 4000});
    // The playtest plays a copy of the first level, so pack 0, level 0 is where its result would
    // land if it were treated as an ordinary win.
    EXPECT_EQ(Stored("SCORE_", 0, 0, 0), 0);
    EXPECT_EQ(Stored("STARS_", 0, 0, 0), 0);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 1), UNLOCKEDSTATE::LOCKED);
    EXPECT_FALSE(Preferences::GameSaveRequested);
    EXPECT_TRUE(game->Box()->won);  // the box still opens
    EXPECT_EQ(game->overlayMode, GameController::ResultsShown);
}

class LeavingTheResultsBox : public GameScreen, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LeavingTheResultsBox, AsksForASave) {
    StartLevel(0, 0);
    const auto game = Game();
    game->LevelWon(LevelResult{10, 2, 2000, 0, 2500});
    // The win just above is a first one and has asked for a save itself. With the flag put down
    // here, only the button can raise it again.
    Preferences::GameSaveRequested = false;
    game->OnButtonPressed(GetParam());
    EXPECT_TRUE(Preferences::GameSaveRequested);
    EXPECT_TRUE(game->boxClosedHandled);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeavingTheResultsBox,
                         ::testing::Values(GameController::ReplayButton, GameController::NextButton,
                                           GameController::ResultsMenuButton));

TEST_F(GameScreen, ReplayRebuildsAtOnceAndNextMovesTheRootOn) {
    StartLevel(0, 0);
    const auto game = Game();
    game->LevelWon(LevelResult{10, 2, 2000, 0, 2500});
    game->OnButtonPressed(GameController::ReplayButton);
    EXPECT_EQ(game->overlayMode, GameController::Playing);
    // The restart by F5 fades through black; a replay from the results box must be back in play
    // within the press itself.
    EXPECT_EQ(game->Scene()->Outcome().levelFlow.restartDimPhase,
              LevelFlowState::NoDim);  // no fade for a replay
    // The replay closed the box, so the level is won once more before Next is pressed.
    game->LevelWon(LevelResult{10, 2, 2000, 0, 2500});
    game->OnButtonPressed(GameController::NextButton);
    // The root's selection and map name have moved on by the time the press returns; no tick is
    // needed in between.
    EXPECT_EQ(Root()->selectedLevel, 1);
    EXPECT_EQ(Root()->currentMapName, "1_2.xml");
    EXPECT_EQ(game->overlayMode, GameController::Playing);
}

TEST_F(GameScreen, NextOnThePacksLastLevelFinishesThePack) {
    StartLevel(0, 5);
    Game()->OnButtonPressed(GameController::NextButton);
    // The press only sets the exit code. The root reads it on the next tick and then brings up the
    // loading screen.
    EXPECT_EQ(Game()->exitCode, GameController::ExitPackFinished);
    Tick();
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
}

// ---- A next level whose file is missing

class MissingNextLevel : public GameScreen, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MissingNextLevel, IsNotPlayedAndNothingIsStoredForIt) {
    // The pack claims a ninth level; its file is not in the content.
    StartLevel(0, 7, 9);
    const auto game = Game();
    // Next belongs to the results box, so that way begins with a win; Skip is pressed straight
    // from play.
    if (GetParam() == GameController::NextButton) game->LevelWon(LevelResult{10, 3, 3000, 0, 3500});
    // The win above opens the next level, which here is level 8. Its entry is set back to locked,
    // so the check further down sees only what the button did.
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("UNLOCKED_", 0, 8), false);
    ScopedLogCapture log;
    game->OnButtonPressed(GetParam());

    // Two entries are expected: one for the file that could not be loaded, and one for the
    // decision to go back to the level list.
    EXPECT_TRUE(log->Contains("could not be loaded; it is not played.", "NextLevelMissing"));
    EXPECT_TRUE(
        log->Contains("Pack 0 level 8 cannot be played; back to the level list.", "NextLevelNotPlayed"));
    // The selection and the map name still point to the level that was played: index 7, whose file
    // is 1_8.xml.
    EXPECT_EQ(Root()->selectedLevel, 7);
    EXPECT_EQ(Root()->currentMapName, "1_8.xml");
    EXPECT_EQ(game->exitCode, GameController::ExitToLevelSelection);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 8), UNLOCKEDSTATE::LOCKED);
    EXPECT_EQ(Stored("SCORE_", 0, 0, 8), 0);
    Tick();
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
    EXPECT_EQ(Root()->GetChild(RootController::GameChild), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, MissingNextLevel,
                         ::testing::Values(GameController::SkipLevelButton, GameController::NextButton));

// ---- The playtest file read again

TEST_F(GameScreen, AChangedPlaytestFileReloadsInPlaceWhenItsResourcesAreLoaded) {
    StartPlaytest();
    const auto game = Game();
    ASSERT_NE(Root()->playtestWatcher, nullptr);
    std::string changed = ReadContent("maps/1_1.xml");
    const size_t title = changed.find("LEVEL_1_1");
    ASSERT_NE(title, std::string::npos);
    // Nine is the length of LEVEL_1_1. Only the title changes, so the level needs no picture that
    // is not loaded yet, and that is what allows the reload in place.
    changed.replace(title, 9, "Edited");
    WriteLevel(changed);
    ScopedLogCapture log;
    // The gate is told by hand, with a time one second in the past, and the very next update acts
    // on it. So the test does not have to wait until the watcher notices the file.
    Root()->playtestWatcher->Gate().NotifyChanged(std::chrono::system_clock::now() - std::chrono::seconds(1));
    game->Update(0.016f);

    EXPECT_TRUE(log->Contains("Playtest level changed; Instant reload", "LevelChanged"));
    EXPECT_EQ(Game(), game);  // the same screen
    // The scene holds the new document right after this update, while the fade that leads to the
    // rebuilt level is still running.
    EXPECT_EQ(std::string(game->Scene()
                              ->Outcome()
                              .loadedLevel.Root()
                              .first_element_by_path("layer/map")
                              .attribute("levelName")
                              .value()),
              "Edited");
    EXPECT_NE(game->Scene()->Outcome().levelFlow.restartDimPhase, LevelFlowState::NoDim);
    // The exit code keeps this value, since no exit was asked for; a change that needs new
    // resources sets ExitPlaytestReload instead.
    EXPECT_EQ(game->exitCode, GameController::ExitToMainMenu);
}

TEST_F(GameScreen, AChangedPlaytestFileThatNeedsNewResourcesGoesThroughTheLoadingScreen) {
    StartPlaytest();
    const auto game = Game();
    std::string changed = ReadContent("maps/1_1.xml");
    const size_t objects = changed.find("<layer name=\"objects\">");
    ASSERT_NE(objects, std::string::npos);
    // The opening tag is 22 characters long, so the rocket becomes the first object inside the
    // layer.
    changed.insert(objects + 22, "<rocket x=\"100\" y=\"100\"/>");  // a picture the level had not loaded
    WriteLevel(changed);
    Root()->playtestWatcher->Gate().NotifyChanged(std::chrono::system_clock::now() - std::chrono::seconds(1));
    game->Update(0.016f);
    EXPECT_EQ(game->exitCode, GameController::ExitPlaytestReload);
    // The root already holds the changed map when the exit is asked for, before the loading screen
    // comes up on the next tick.
    EXPECT_TRUE(Root()->currentMap.Root().find_node(
        [](pugi::xml_node node) { return node.name() == std::string("rocket"); }));
    Tick();
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
}

TEST_F(GameScreen, ARefusedPlaytestFileLeavesTheLevelAsItIs) {
    StartPlaytest();
    const auto game = Game();
    // Kept for the comparison below: after a refusal the scene must still hold the document it was
    // built from.
    const auto before = game->Scene()->Outcome().loadedLevel.Document();
    // A tag that is never closed, so the text cannot be read as a level at all. The build's own
    // refusal is a different case, tested further down.
    WriteLevel("<map");
    ScopedLogCapture log;
    ::testing::internal::CaptureStderr();
    Root()->playtestWatcher->Gate().NotifyChanged(std::chrono::system_clock::now() - std::chrono::seconds(1));
    game->Update(0.016f);
    // The same reason is given in three places: on the error stream, in the log and in the note on
    // the screen.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Could not read level file"), std::string::npos);
    EXPECT_TRUE(log->Contains("Playtest level rejected: Could not read level file", "LevelRejected"));
    EXPECT_EQ(game->Scene()->Outcome().loadedLevel.Document(), before);
    EXPECT_EQ(game->exitCode, GameController::ExitToMainMenu);
    // The screen says why the edit did not take, over the level that plays on, until the next change.
    ASSERT_TRUE(game->RefusalPlate()->visible);
    // The note begins with the file's path and ends with the hint; the reader's own message stands
    // between them and is not checked word for word.
    EXPECT_TRUE(game->RefusalNote()->text.starts_with("Could not read level file " + levelPath + ": "));
    EXPECT_TRUE(game->RefusalNote()->text.ends_with(GameController::RejectionHint));
    EXPECT_TRUE(game->Scene()->Outcome().levelBuilt);
    WriteLevel(ReadContent("maps/1_1.xml"));
    Root()->playtestWatcher->Gate().NotifyChanged(std::chrono::system_clock::now() - std::chrono::seconds(1));
    game->Update(0.016f);
    EXPECT_FALSE(game->RefusalPlate()->visible);
}

// A level the build refuses: sixteen candies, each on five ropes of the longest kind, ask more work than
// a level may.
std::string LevelOverTheBudget() {
    // Candy c stands at x = 10c, and its rope r hangs from (10c, 10r), which makes 16 * 5 = 80
    // ropes in all. A shared candyNumber such as c3 ties five ropes to their candy. The first grab
    // is at (0, 0), the one the refusal names.
    std::string objects;
    for (int c = 0; c < 16; ++c) {
        objects += "<candy x=\"" + std::to_string(c * 10) + "\" y=\"200\" candyNumber=\"c" +
                   std::to_string(c) + "\"/>";
        for (int r = 0; r < 5; ++r)
            objects += "<grab x=\"" + std::to_string(c * 10) + "\" y=\"" + std::to_string(r * 10) +
                       "\" length=\"20000\" radius=\"-1\" candyNumber=\"c" + std::to_string(c) + "\"/>";
    }
    return "<level><layer name=\"settings\"><map width=\"800\" height=\"480\"/></layer><layer "
           "name=\"objects\">" +
           objects + "<target x=\"400\" y=\"400\"/></layer></level>";
}

TEST_F(GameScreen, APlaytestLevelTheBuildRefusesEndsTheRunBeforeItIsShown) {
    // The capture starts before the playtest, because the refusal is logged while the level is
    // being started.
    ScopedLogCapture log;
    StartPlaytest(LevelOverTheBudget());
    ASSERT_TRUE(CustomLevelSession::Refusal());
    EXPECT_NE(CustomLevelSession::Refusal()->find(
                  "level.xml: element grab at (0, 0) takes the level past the work"),
              std::string::npos);
    EXPECT_TRUE(CustomLevelSession::Refusal()->ends_with("the level is refused"));
    EXPECT_TRUE(log->Contains(*CustomLevelSession::Refusal(), "LevelBeyondBudget"));
    // The game screen does exist at this point, but its scene has no level built. The session's
    // refusal is what carries the reason out of the run.
    EXPECT_FALSE(Game()->Scene()->Outcome().levelBuilt);
}

TEST_F(GameScreen, AChangedPlaytestFileTheBuildRefusesSaysWhyOnTheScreenUntilItIsMended) {
    StartPlaytest();
    ASSERT_FALSE(Game()->RefusalPlate()->visible);
    WriteLevel(LevelOverTheBudget());
    Root()->playtestWatcher->Gate().NotifyChanged(std::chrono::system_clock::now() - std::chrono::seconds(1));
    Tick(240);  // through the restart dim, or the loading screen
    ASSERT_EQ(HeadlessHost::ActiveControllerName(), "game");
    // Looked up again after the ticks, since a reload through the loading screen may have put a
    // new controller in place.
    const auto game = Game();
    EXPECT_FALSE(game->Scene()->Outcome().levelBuilt);
    // The running game goes on: the run is not ended for a file changed while it plays.
    EXPECT_FALSE(CustomLevelSession::Refusal());
    ASSERT_TRUE(game->RefusalPlate()->visible);
    // The hint here is RefusalHint, for a level that was read but not built; a file that cannot be
    // read gets RejectionHint.
    EXPECT_EQ(game->RefusalNote()->text,
              game->Scene()->Outcome().refusal + "\n\n" + GameController::RefusalHint);
    EXPECT_TRUE(game->Scene()->Outcome().refusal.ends_with("the level is refused"));
    EXPECT_GT(game->RefusalNote()->height, 0);

    // Mending the file takes the same path as breaking it: a new announcement, then enough ticks
    // for either kind of reload.
    WriteLevel(ReadContent("maps/1_1.xml"));
    Root()->playtestWatcher->Gate().NotifyChanged(std::chrono::system_clock::now() - std::chrono::seconds(1));
    Tick(240);
    EXPECT_TRUE(Game()->Scene()->Outcome().levelBuilt);
    EXPECT_FALSE(Game()->RefusalPlate()->visible);
}

// ---- Touch slots

TEST(GameTouchSlotsTest, PositionsAreDividedByThePixelScaleOnceAndSlotsFollowTheirTouch) {
    ScreenPresentation::SetSurfaceSize(5120, 2880, 1);  // two pixels per design unit
    GameTouchSlots slots;
    std::vector<std::string> calls;
    // Builds a handler that writes down its kind, position and slot, so the single list at the end
    // proves the order of the calls as well as their values.
    auto note = [&calls](const char* kind) {
        return [&calls, kind](float x, float y, int32_t slot) {
            calls.push_back(std::string(kind) + " " + FormatFloat(x) + "," + FormatFloat(y) + " @" +
                            std::to_string(slot));
        };
    };
    // The mouse is pointer 0: it takes a slot like any finger and is found again.
    slots.Began({{0, TouchLocation::Pressed, {200, 100}}}, note("down"));
    // The mouse holds slot 0 and fingers 1 to 4 take slots 1 to 4, so finger 5 finds none and
    // leaves no entry. Pixel positions are halved once: finger 3 at x 30 is reported at 15.
    for (int32_t id = 1; id <= 5; ++id)
        slots.Began({{id, TouchLocation::Pressed, {10.0f * id, 0}}}, note("down"));  // the sixth is dropped
    // Pointer 9 never began, so its move is passed over, while the mouse's move in the same batch
    // still goes through.
    slots.Moved({{0, TouchLocation::Moved, {300, 50}}, {9, TouchLocation::Moved, {1, 1}}}, note("move"));
    // The result tells whether the touch that ended held a slot: finger 3 did and frees slot 3,
    // pointer 9 did not and calls no handler.
    EXPECT_TRUE(slots.Ended({{3, TouchLocation::Released, {8, 8}}}, note("up")));
    EXPECT_FALSE(slots.Ended({{9, TouchLocation::Released, {8, 8}}}, note("up")));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"down 100,50 @0", "down 5,0 @1", "down 10,0 @2", "down 15,0 @3",
                                        "down 20,0 @4", "move 150,25 @0", "up 4,4 @3"}));
    EXPECT_EQ(slots.slots[3], GameTouchSlots::Free);
    // The surface size is shared by the whole process, so it is put back to one pixel per design
    // unit for the tests that follow.
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1);
}

}  // namespace
