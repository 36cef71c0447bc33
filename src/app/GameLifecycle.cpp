// Lifecycle state, ticking, drawing, pausing and input entry points.
#include "app/GameLifecycle.h"

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/RootController.h"
#include "audio/MovieMgr.h"
#include "audio/SoundMgr.h"
#include "content/ResourceMgr.h"
#include "core/MathHelper.h"
#include "core/ProcessSlots.h"
#include "core/ScreenPresentation.h"
#include "core/TimerManager.h"
#include "game/CandyBody.h"
#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/SceneBodies.h"
#include "graphics/GLCanvas.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "save/Preferences.h"

namespace corvx {

namespace {
// Holds the run's static state (the application, the start state, the pause flag and the tick
// counter) and passes the host's ticks, frames, touches and size changes on to the shared root
// controller and canvas. InitRuntime comes first, because a tick without an application only
// raises the counter. MarkStarted then lets the next OnDrawFrame move the state to Running and
// draw the screens. Pausing stops the ticks but not the drawing. Reset undoes all of this, so that
// InitRuntime can run again.
constexpr int kColorBufferBit = 0x4000;

// "(x, y)" in the scene's units, with three decimals.
std::string PositionText(Vector at) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)", at.X, at.Y);
    return text;
}

// The level's candy bodies after a tick, when the trace is on and a level is the active screen.
void TraceCandy(int64_t tick) {
    const auto log = Log::For("Game.Trace");
    // Tested before anything else, so that a run without the trace builds no position text on its
    // ticks.
    if (!log->IsEnabled(GameLifecycleLog::CandyStep.level)) return;
    const auto root = Application::CurrentRootController();
    if (!root) return;
    const auto game = std::dynamic_pointer_cast<GameController>(root->GetChild(RootController::GameChild));
    // A game child that is not the active screen, or that has no scene, leaves no trace line.
    if (!game || root->ActiveController() != game.get() || !game->Scene()) return;
    std::string positions;
    // Bodies without a point are skipped. Two bodies at (1, 2) and (3.5, 4) give "(1.000, 2.000)
    // (3.500, 4.000)".
    for (const auto& body : game->Scene()->Bodies().ActiveBodies())
        if (body->Point) positions += (positions.empty() ? "" : " ") + PositionText(body->Point->pos);
    if (!positions.empty()) Log::Write(*log, GameLifecycleLog::CandyStep, tick, positions);
}

void TraceTouches(const TouchList& touches) {
    const auto log = Log::For("Game.Trace");
    if (!log->IsEnabled(GameLifecycleLog::TouchTaken.level)) return;
    for (const TouchLocation& touch : touches) {
        const char* state = touch.State == TouchLocation::Pressed    ? "pressed"
                            : touch.State == TouchLocation::Released ? "released"
                                                                     : "moved";
        // Touches do not advance the counter, so a touch that arrives between tick 10 and tick 11
        // is numbered 10.
        Log::Write(*log, GameLifecycleLog::TouchTaken, GameLifecycle::TicksRun(), touch.Id, state,
                   PositionText(touch.Position));
    }
}

// A screen grab draws one whole frame without the fade, so that it pictures the plain view.
void DrawFrameForCapture() {
    const auto root = Application::CurrentRootController();
    // Kept so that a fade in progress carries on after the grab with its old end time.
    const float savedEndTime = root ? root->transitionEndTime : -1;
    if (root) root->transitionEndTime = -1;
    GameLifecycle::OnDrawFrame();
    if (root) root->transitionEndTime = savedEndTime;
}
}  // namespace

void GameLifecycle::InitRuntime(Language language) {
    // A repeated call returns before the language is set, so the running application is not
    // switched to another one.
    if (application) {
        Log::Write(*Log::For("Application"), GameLifecycleLog::AlreadyInitialized);
        return;
    }
    LanguageHelper::CurrentLanguage = language;
    MathHelper::FmInit();
    Texture2D::drawFrameForCapture = DrawFrameForCapture;
    // The slot is filled before the launch step runs, so Instance() already answers while the
    // launch is under way.
    application = std::make_unique<Application>();
    application->ApplicationDidFinishLaunching();
}

void GameLifecycle::MarkStarted() {
    // Moves on from NotStarted only; a second start-up call would otherwise send a running engine
    // back to Started.
    if (state == NotStarted) state = Started;
}

void GameLifecycle::Tick(float milliseconds) {
    ++ticksRun;
    if (!application || paused) return;
    const float seconds = milliseconds / 1000.0f;
    // Timers run before the root, so the root's step sees what they changed in the same tick. A 16
    // ms tick reaches both as 0.016 seconds.
    TimerManager::Update(seconds);
    Application::SharedRootController()->PerformTick(seconds);
    TraceCandy(ticksRun);
}

void GameLifecycle::ClearToBlack() {
    Renderer::SetClearColor(Color::Black);
    Renderer::Clear(kColorBufferBit);
}

void GameLifecycle::OnDrawFrame() {
    if (state == Started) state = Running;
    if (state == Running) {
        RenderFrame();
        return;
    }
    // A host may draw before the engine runs, even without a render backend.
    try {
        ClearToBlack();
    } catch (...) {
    }
}

void GameLifecycle::RenderFrame() {
    ClearToBlack();
    // MarkStarted does not check for an application, so the state can be Running without one; the
    // frame then stays black.
    if (application) Application::SharedRootController()->PerformDraw();
}

void GameLifecycle::PauseRuntime() {
    // A second pause stops here, so the managers are not paused twice and the preferences save is
    // not requested again.
    if (paused) return;
    Application::SharedSoundMgr()->PauseCore();
    Application::SharedMovieMgr()->Pause();
    paused = true;
    Application::ApplicationWillResignActive();
}

void GameLifecycle::ResumeRuntime() {
    if (!paused) return;
    Application::SharedSoundMgr()->UnpauseCore();
    Application::SharedMovieMgr()->Resume();
    paused = false;
    Application::ApplicationDidBecomeActive();
}

void GameLifecycle::OnSurfaceChanged(int width, int height, float pixelScale) {
    if (!ScreenPresentation::SetSurfaceSize(width, height, pixelScale)) return;
    // Reads the slot as it is: a size that arrives before launch must not create a root. The size
    // itself has been stored by then.
    const auto root = Application::CurrentRootController();
    if (!root) return;
    const ViewportLayoutSnapshot& snapshot = ScreenPresentation::Current();
    // The root is laid out before its active child, both from one snapshot; an activeChildID of -1
    // means that no child is active.
    root->Relayout(snapshot);
    if (root->activeChildID == -1) return;
    if (const auto child = root->GetChild(root->activeChildID)) child->RelayoutTree(snapshot);
}

void GameLifecycle::ProcessTouches(const TouchList& touches) {
    if (touches.empty()) return;
    ITouchDelegate* receiver = Application::SharedCanvas()->TouchDelegate;
    if (receiver == nullptr) return;
    TraceTouches(touches);
    // Each call gets the whole list, not just the touches of its own state. With releases first, a
    // finger lifted in the same list as a new press is let go before the press is handled.
    receiver->TouchesEndedwithEvent(touches);
    receiver->TouchesBeganwithEvent(touches);
    receiver->TouchesMovedwithEvent(touches);
}

bool GameLifecycle::BackPressed() {
    ITouchDelegate* receiver = Application::SharedCanvas()->TouchDelegate;
    return receiver != nullptr && receiver->BackButtonPressed();
}

void GameLifecycle::Reset() {
    Application::ResetSharedState();
    // InitRuntime refuses to run while an application exists, so dropping it is what permits a new
    // start.
    application.reset();
    state = NotStarted;
    paused = false;
    ticksRun = 0;
    Texture2D::drawFrameForCapture = nullptr;
    TimerManager::Reset();
    ResourceMgr::Shared(std::make_shared<ResourceMgr>());
    SoundMgr::Shared(nullptr);
    Preferences::Reset();
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("GameLifecycle", ProcessSlots::Phase::Application, &GameLifecycle::Reset);
}  // namespace

}  // namespace corvx
