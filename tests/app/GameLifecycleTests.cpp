// The lifecycle entry points: start-up state, ticking, pausing, surface changes, touch lists, the back
// action, the launch's language choice and the application's lookups.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/ApplicationSettings.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/RootController.h"
#include "audio/SoundMgr.h"
#include "content/ResourceMgr.h"
#include "core/TimerManager.h"
#include "graphics/GLCanvas.h"
#include "platform/PlatformServices.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/CapturingLog.h"
#include "support/FakeAssetPlatform.h"
#include "support/FrameState.h"
#include "support/RecordingRenderBackend.h"
#include "visual/HeadlessFont.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class GameLifecycleTest : public FrameTest {
protected:
    static void Start(int width = 2560, int height = 1440, Language language = Language::LANGEN) {
        GameBootstrap::Initialize(nullptr, nullptr, width, height, language, 1);
    }
    static std::shared_ptr<RootController> Root() { return Application::CurrentRootController(); }
    static std::shared_ptr<View> StartupView() {
        return Root()->GetChild(RootController::StartupChild)->ActiveView();
    }
    // A recorder placed in the start-up screen's shown view.
    static std::shared_ptr<TouchRecorder> RecordTouches() {
        auto recorder = std::make_shared<TouchRecorder>();
        StartupView()->AddChild(recorder);
        return recorder;
    }
};

TEST_F(GameLifecycleTest, FramesBeforeTheStartAreBlackAndTheFirstFrameAfterItDrawsTheStartupScreen) {
    ScopedRecordingBackend backend;
    GameLifecycle::OnDrawFrame();
    EXPECT_EQ(backend->Names(), (std::vector<std::string>{"Clear"}));
    EXPECT_EQ(backend->ClearColor, 0xFF000000u);
    EXPECT_EQ(GameLifecycle::State(), GameLifecycle::NotStarted);

    Start();
    EXPECT_EQ(GameLifecycle::State(), GameLifecycle::Started);
    backend->ClearCalls();
    GameLifecycle::OnDrawFrame();
    EXPECT_EQ(GameLifecycle::State(), GameLifecycle::Running);
    // The start-up screen draws its white page and loader bar blended with premultiplied alpha.
    EXPECT_EQ(backend->Count("Clear"), 1);
    EXPECT_EQ(backend->Last("SetBlendFunc").ToString(), "SetBlendFunc(1, 771)");
}

TEST_F(GameLifecycleTest, AFrameBeforeTheStartNeedsNoRenderBackend) {
    EXPECT_NO_THROW(GameLifecycle::OnDrawFrame());
    EXPECT_EQ(GameLifecycle::State(), GameLifecycle::NotStarted);
}

TEST_F(GameLifecycleTest, TicksAdvanceNothingBeforeTheStartOrWhilePaused) {
    int fired = 0;
    TimerManager::Schedule([&](const std::any&) { ++fired; }, {}, 0);
    GameLifecycle::Tick(16);
    EXPECT_EQ(fired, 0);

    Start();
    GameLifecycle::PauseRuntime();
    const float clock = Root()->transitionClock;
    GameLifecycle::Tick(16);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Root()->transitionClock, clock);

    GameLifecycle::ResumeRuntime();
    GameLifecycle::Tick(16);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(Root()->transitionClock, clock + 0.016f);
}

TEST_F(GameLifecycleTest, PausesDoNotNestAndSuspendTheRoot) {
    Start();
    GameLifecycle::ResumeRuntime();  // without a pause: nothing
    EXPECT_FALSE(GameLifecycle::IsPaused());

    Preferences::GameSaveRequested = false;
    GameLifecycle::PauseRuntime();
    GameLifecycle::PauseRuntime();
    EXPECT_TRUE(GameLifecycle::IsPaused());
    EXPECT_EQ(SoundMgr::Shared()->pauseDepth, 1);
    EXPECT_TRUE(Root()->suspended);
    EXPECT_TRUE(Preferences::GameSaveRequested);

    GameLifecycle::ResumeRuntime();
    EXPECT_FALSE(GameLifecycle::IsPaused());
    EXPECT_EQ(SoundMgr::Shared()->pauseDepth, 0);
    EXPECT_FALSE(Root()->suspended);
}

TEST_F(GameLifecycleTest, ASecondStartIsLoggedAndKeepsTheRunningApplication) {
    Start();
    Application* first = GameLifecycle::Instance();
    const auto root = Root();
    ScopedLogCapture log;
    Start(1920, 720);
    EXPECT_EQ(GameLifecycle::Instance(), first);
    EXPECT_EQ(Root(), root);
    EXPECT_TRUE(
        log->Contains("Init requested while the runtime is already running; ignored.", "AlreadyInitialized"));
    // The surface size is applied all the same.
    EXPECT_EQ(ScreenPresentation::Current().SurfaceWidth, 1920);
}

struct LocaleCase {
    const char* stored;
    Language expected;
};

class LaunchLocale : public GameLifecycleTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(LaunchLocale, TheStoredLocaleOrElseTheSystemLanguageReplacesTheGivenOne) {
    Preferences::SetStringForKey(GetParam().stored, PreferenceKeys::Locale, true);
    Preferences::WritePreferenceFiles();
    Start(2560, 1440, Language::LANGJA);
    EXPECT_EQ(LanguageHelper::CurrentLanguage, GetParam().expected);
    EXPECT_EQ(Application::SharedAppSettings()->Locale, LanguageHelper::ToCode(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(StoredOrSystem, LaunchLocale,
                         ::testing::Values(LocaleCase{"de", Language::LANGDE},
                                           LocaleCase{"", LanguageHelper::FromSystemCulture()}));

TEST_F(GameLifecycleTest, ASurfaceChangeRelayoutsTheActiveScreenOnlyWhenTheLayoutChanges) {
    Start();
    const auto view = StartupView();
    GameLifecycle::OnSurfaceChanged(1920, 720, 1);  // 0.5 pixels per unit: 3840 by 1440 units
    EXPECT_EQ(view->width, 3840);
    EXPECT_EQ(view->height, 1440);

    view->width = 1;
    GameLifecycle::OnSurfaceChanged(1920, 720, 1);
    EXPECT_EQ(view->width, 1);
}

TEST_F(GameLifecycleTest, TouchListsReachTheActiveScreenInDesignUnitsReleasesFirst) {
    Start(1920, 720);  // view units are halved pixels: a touch at (100, 200) is at (200, 400)
    const auto recorder = RecordTouches();
    GameLifecycle::ProcessTouches({});
    EXPECT_TRUE(recorder->touches.empty());

    GameLifecycle::ProcessTouches(
        {{1, TouchLocation::Pressed, {100, 200}}, {2, TouchLocation::Released, {5, 5}}});
    EXPECT_EQ(recorder->touches, (std::vector<std::string>{"up 10,10", "down 200,400"}));
}

TEST_F(GameLifecycleTest, OnlyTheFirstTwoTouchesOfAListAreLookedAt) {
    Start();
    const auto recorder = RecordTouches();
    GameLifecycle::ProcessTouches({{1, TouchLocation::Moved, {1, 1}},
                                   {1, TouchLocation::Moved, {2, 2}},
                                   {1, TouchLocation::Pressed, {3, 3}}});
    EXPECT_EQ(recorder->touches, (std::vector<std::string>{"move 1,1"}));
}

TEST_F(GameLifecycleTest, TouchesAndBackReachNobodyWithoutACanvasDelegate) {
    Start();
    const auto recorder = RecordTouches();
    Application::SharedCanvas()->TouchDelegate = nullptr;
    GameLifecycle::ProcessTouches({{1, TouchLocation::Pressed, {1, 1}}});
    EXPECT_TRUE(recorder->touches.empty());
    EXPECT_FALSE(GameLifecycle::BackPressed());
}

TEST_F(GameLifecycleTest, ASuspendedRootIgnoresTouchesButSwallowsBack) {
    Start();
    const auto recorder = RecordTouches();
    Root()->suspended = true;
    GameLifecycle::ProcessTouches({{1, TouchLocation::Pressed, {1, 1}}});
    EXPECT_TRUE(recorder->touches.empty());
    EXPECT_TRUE(GameLifecycle::BackPressed());
    Root()->suspended = false;
    EXPECT_FALSE(GameLifecycle::BackPressed());  // the start-up screen does not handle back
}

// ---- Lookups

class FontPlatform : public FakeAssetPlatform {
public:
    std::shared_ptr<FontGeneric> Font(const std::string&) override {
        return std::make_shared<HeadlessFont>();
    }
};

TEST_F(GameLifecycleTest, GetTextureRefusesABlankNameAndANameThatIsNoTexture) {
    try {
        Application::GetTexture("");
        FAIL() << "a blank name must be refused";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Texture resource name cannot be null or empty.", 0), 0u);
    }
    AssetPlatform::Current = std::make_shared<FontPlatform>();
    ASSERT_NE(Application::GetFont("big_font"), nullptr);
    try {
        Application::GetTexture("big_font");
        FAIL() << "a font is no texture";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Texture 'big_font' could not be loaded.", 0), 0u);
    }
}

TEST_F(GameLifecycleTest, GetFontGivesNothingForNamesThatAreNoFont) {
    AssetPlatform::Current = std::make_shared<FontPlatform>();
    EXPECT_EQ(Application::GetFont("no_such_resource"), nullptr);
    EXPECT_EQ(Application::GetFont(""), nullptr);
    EXPECT_EQ(Application::GetFont("hud_ui"), nullptr);
}

TEST_F(GameLifecycleTest, GetStringUsesTheCurrentLanguageUnlessEnglishIsForced) {
    LanguageHelper::CurrentLanguage = Language::LANGDE;
    EXPECT_EQ(Application::GetString("PLAY", false), "Spielen");
    EXPECT_EQ(Application::GetString("PLAY", true), "Play");
    EXPECT_EQ(Application::GetString("", false), "");
}

}  // namespace
