// The loading screen: half a second on screen at least, the classic picture's smoothed progress, and one
// LevelReady entry per level load.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/PackConfig.h"
#include "core/ScreenPresentation.h"
#include "game/ResultsBox.h"
#include "menus/LoadingController.h"
#include "presentation/MenuTheme.h"
#include "support/CapturingLog.h"
#include "support/FrameState.h"
#include "support/MenuFixture.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Image.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Tests the loading screen from two sides: LoadingScreen starts the application headless and
// watches the loading controller hand over to the game, while the picture tests drive a
// LoadingView alone with percentages they set themselves. Show starts each visit of the view
// afresh and comes before its updates or draws. The controller tests read a captured log, so the
// point where the capture begins decides which entries count.
class LoadingScreen : public FrameTest {
protected:
    // A playtest goes straight to the loading screen, which loads the level.
    static std::shared_ptr<LoadingController> StartLevelLoad() {
        PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}}});
        CustomLevelSession::Activate(std::string(CORVX_CONTENT_DIR) + "/maps/1_1.xml");
        GameBootstrap::Initialize(nullptr, nullptr, 2560, 1440, Language::LANGEN, 1);
        ResultsBox::Create = nullptr;  // no pictures without an asset platform: the stand-in box
        return std::dynamic_pointer_cast<LoadingController>(
            Application::CurrentRootController()->GetChild(RootController::LoadingChild));
    }
    // Counts the entries instead of looking for one, since a second LevelReady would be as wrong
    // as none.
    static int EntriesNamed(CapturingLogFactory& log, const std::string& name) {
        int count = 0;
        for (const auto& entry : log.Entries()) count += entry.eventName == name;
        return count;
    }
};

TEST_F(LoadingScreen, StaysUpHalfASecondEvenWhenLoadingEndsAtOnce) {
    ScopedLogCapture log;
    const auto loading = StartLevelLoad();
    ASSERT_NE(loading, nullptr);
    int ticks = 0;
    // The cap of 600 ticks, 9.6 s of game time, ends the loop if the screen never changes.
    while (HeadlessHost::ActiveControllerName() == "loading" && ticks < 600) {
        GameLifecycle::Tick(16);
        ++ticks;
    }
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "game");
    // 32 ticks of 16 ms are the first to reach 0.5 s; the loading itself took far less.
    EXPECT_GE(ticks, 32);
    // 31 ticks make 496 ms and 32 make 512. The upper bound, 640 ms, leaves a few frames for the
    // change of controllers but catches a longer wait.
    EXPECT_LE(ticks, 40);
    EXPECT_EQ(EntriesNamed(*log, "LevelReady"), 1);
    EXPECT_TRUE(log->Contains("Level ready in ", "LevelReady"));
}

TEST_F(LoadingScreen, LogsLevelReadyOncePerLevelVisitAndNeverForTheMenu) {
    const auto loading = StartLevelLoad();
    // Begins after the start, so only the visits made by hand below are counted.
    ScopedLogCapture log;
    loading->mode = LoadingController::BuildGame;
    loading->Activate();
    loading->AllResourcesLoaded();
    EXPECT_EQ(EntriesNamed(*log, "LevelReady"), 1);
    for (int32_t menuMode :
         {LoadingController::MainMenu, LoadingController::LevelSelection, LoadingController::PackFinished}) {
        loading->mode = menuMode;
        loading->Activate();
        loading->AllResourcesLoaded();
    }
    EXPECT_EQ(EntriesNamed(*log, "LevelReady"), 1);
}

TEST(LoadingPicture, ClassicProgressHalvesTheGapPerFrameSnapsAndCompletes) {
    auto view = std::make_shared<LoadingView>();
    view->Show();
    struct Step {
        float percent;
        float shown;
        bool complete;
    };
    // From 40 towards 80 each frame covers half the gap: 60, 70, 75 and so on to 79.375. Halving
    // the last 0.625 would leave 0.3125, which is under 0.5, so that frame lands on 80. The step
    // from 99.18125 to 99.8 works the same way.
    const std::vector<Step> steps = {
        {40, 40, false},  // the first frame starts where the loading is
        {80, 60, false},           {80, 70, false},        {80, 75, false},         {80, 77.5f, false},
        {80, 78.75f, false},       {80, 79.375f, false},   {80, 80, false},  // a gap below 0.5 snaps
        {99.8f, 89.9f, false},     {99.8f, 94.85f, false}, {99.8f, 97.325f, false}, {99.8f, 98.5625f, false},
        {99.8f, 99.18125f, false}, {99.8f, 99.8f, true},  // complete from 99.5
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        view->AdvanceShownProgress(steps[i].percent);
        EXPECT_FLOAT_EQ(view->shownProgress, steps[i].shown) << "frame " << i;
        EXPECT_EQ(view->complete, steps[i].complete) << "frame " << i;
    }
    view->Show();
    view->AdvanceShownProgress(30);
    // Halving would give 65 here; a load at 100 skips the smoothing.
    view->AdvanceShownProgress(100);
    EXPECT_EQ(view->shownProgress, 100);  // the real end is reached exactly
    EXPECT_TRUE(view->complete);
}

// The vantrel picture, drawn on a recording backend with the game's own pictures.
class VantrelLoadingPicture : public MenuFixture {
protected:
    // The theme is set before the start and before the view is made. percentLoaded reads the
    // fixture's percent whenever it is called, so a test moves the loading on by assigning that
    // field.
    void SetUp() override {
        MenuFixture::SetUp();
        MenuTheme::Value = MenuTheme::Vantrel;
        StartWith({{0, 8, 0}});
        backend.emplace();  // after the start, which sets up its own platform services
        view = std::make_shared<LoadingView>();
        view->percentLoaded = [this] { return percent; };
        view->Show();
    }
    // Updates in steps of 10 ms until `seconds` have passed since the last Show.
    void RunTo(float seconds) {
        while (view->animationTime < seconds - 0.005f) view->Update(0.01f);
    }
    void TearDown() override {
        backend.reset();
        MenuFixture::TearDown();
    }
    std::optional<ScopedRecordingBackend> backend;
    std::shared_ptr<LoadingView> view;
    float percent = 0;
};

TEST_F(VantrelLoadingPicture, TheCandyTurnsThroughNineFramesUntilLoadedAndTheMachineThenNeedsHalfASecond) {
    percent = 30;
    // The times fit 0.05 s per frame and a round of 0.45 s: 0.43 s is the ninth frame, 16, while
    // 0.47 s has wrapped back to 8.
    const std::pair<float, int32_t> frames[] = {{0.03f, 8}, {0.07f, 9}, {0.43f, 16}, {0.47f, 8}, {0.52f, 9}};
    for (const auto& [at, frame] : frames) {
        RunTo(at);
        EXPECT_EQ(view->candyFrame, frame) << at << " s";
    }
    EXPECT_LT(view->completionTime, 0);
    EXPECT_FALSE(view->IsAnimationComplete());
    percent = 100;
    view->Update(0.01f);
    EXPECT_EQ(view->completionTime, 0);
    EXPECT_EQ(LoadingView::LastCandyFrame, 9);  // the candy showing when the loading ended
    // 48 steps reach 0.48 s and the 0.03 s below make 0.51, so neither check sits right on the
    // half second.
    for (int i = 0; i < 48; ++i) view->Update(0.01f);
    EXPECT_EQ(view->candyFrame, 9);  // the candy stops with the loading
    EXPECT_FALSE(view->IsAnimationComplete());
    view->Update(0.03f);
    EXPECT_TRUE(view->IsAnimationComplete());
    // percent is still 100, so the animation is incomplete again only because Show has reset it.
    view->Show();  // a new visit starts over
    EXPECT_FALSE(view->IsAnimationComplete());
    EXPECT_EQ(view->candyFrame, LoadingView::FirstCandyFrame);
}

TEST_F(VantrelLoadingPicture, TheTankIsUncoveredFromTheBottomAsFarAsTheLoadingHasGone) {
    const Vector tankAt = Image::GetQuadOffset(LoadingView::VantrelMachine, LoadingView::MachineTank);
    const Vector tank = Image::GetQuadSize(LoadingView::VantrelMachine, LoadingView::MachineTank);
    ASSERT_GT(tank.Y, 0);
    const LoadingView::VantrelPlacement frame =
        LoadingView::VantrelFrame(ScreenPresentation::Current().ViewRect);
    EXPECT_FLOAT_EQ(frame.x, 680 * frame.scale);
    EXPECT_FLOAT_EQ(frame.y, -17 * frame.scale);
    for (float loaded : {0.0f, 40.0f, 100.0f, 250.0f}) {
        percent = loaded;
        (*backend)->ClearCalls();
        // No update is needed in between: the tank follows the current percentage directly,
        // without smoothing.
        view->Draw();
        const auto scissors = (*backend)->Find("SetScissor");
        if (loaded == 0) {
            EXPECT_TRUE(scissors.empty()) << "an empty tank is not drawn";
            continue;
        }
        ASSERT_EQ(scissors.size(), 1u) << loaded;
        const auto& args = scissors.front()->args;
        const float shown = std::min(loaded, 100.0f) / 100;
        EXPECT_NEAR(std::stof(args[0]), frame.x + tankAt.X * frame.scale, 0.01f);
        // The bottom edge of the clip stays put while its top rises: at 40 percent the top lies
        // 0.6 of the tank's height down, and the clip is 0.4 of it high.
        EXPECT_NEAR(std::stof(args[1]), frame.y + (tankAt.Y + tank.Y * (1 - shown)) * frame.scale, 0.01f);
        EXPECT_NEAR(std::stof(args[2]), tank.X * frame.scale, 0.01f);
        EXPECT_NEAR(std::stof(args[3]), tank.Y * shown * frame.scale, 0.01f) << loaded;
        // The clip must be ended, or it would go on cutting whatever is drawn next.
        EXPECT_EQ((*backend)->Count("EndScissor"), 1);
    }
}

}  // namespace
