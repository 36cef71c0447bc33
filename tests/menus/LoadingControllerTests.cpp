// The loading screen: half a second on screen at least, the classic picture's smoothed progress, and one
// LevelReady entry per level load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/PackConfig.h"
#include "game/ResultsBox.h"
#include "menus/LoadingController.h"
#include "support/CapturingLog.h"
#include "support/FrameState.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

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
    while (HeadlessHost::ActiveControllerName() == "loading" && ticks < 600) {
        GameLifecycle::Tick(16);
        ++ticks;
    }
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "game");
    // 32 ticks of 16 ms are the first to reach 0.5 s; the loading itself took far less.
    EXPECT_GE(ticks, 32);
    EXPECT_LE(ticks, 40);
    EXPECT_EQ(EntriesNamed(*log, "LevelReady"), 1);
    EXPECT_TRUE(log->Contains("Level ready in ", "LevelReady"));
}

TEST_F(LoadingScreen, LogsLevelReadyOncePerLevelVisitAndNeverForTheMenu) {
    const auto loading = StartLevelLoad();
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
    view->AdvanceShownProgress(100);
    EXPECT_EQ(view->shownProgress, 100);  // the real end is reached exactly
    EXPECT_TRUE(view->complete);
}

}  // namespace
