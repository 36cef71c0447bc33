// Lifecycle state, ticking, drawing, pausing and input entry points.
#include "app/GameLifecycle.h"

#include "app/Application.h"
#include "app/RootController.h"
#include "audio/MovieMgr.h"
#include "audio/SoundMgr.h"
#include "content/ResourceMgr.h"
#include "core/MathHelper.h"
#include "core/ProcessSlots.h"
#include "core/ScreenPresentation.h"
#include "core/TimerManager.h"
#include "graphics/GLCanvas.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "save/Preferences.h"

namespace corvx {

namespace {
constexpr int kColorBufferBit = 0x4000;

// A screen grab draws one whole frame without the fade, so that it pictures the plain view.
void DrawFrameForCapture() {
    const auto root = Application::CurrentRootController();
    const float savedEndTime = root ? root->transitionEndTime : -1;
    if (root) root->transitionEndTime = -1;
    GameLifecycle::OnDrawFrame();
    if (root) root->transitionEndTime = savedEndTime;
}
}  // namespace

void GameLifecycle::InitRuntime(Language language) {
    if (application) {
        Log::Write(*Log::For("Application"), GameLifecycleLog::AlreadyInitialized);
        return;
    }
    LanguageHelper::CurrentLanguage = language;
    MathHelper::FmInit();
    Texture2D::drawFrameForCapture = DrawFrameForCapture;
    application = std::make_unique<Application>();
    application->ApplicationDidFinishLaunching();
}

void GameLifecycle::MarkStarted() {
    if (state == NotStarted) state = Started;
}

void GameLifecycle::Tick(float milliseconds) {
    if (!application || paused) return;
    const float seconds = milliseconds / 1000.0f;
    TimerManager::Update(seconds);
    Application::SharedRootController()->PerformTick(seconds);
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
    if (application) Application::SharedRootController()->PerformDraw();
}

void GameLifecycle::PauseRuntime() {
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
    const auto root = Application::CurrentRootController();
    if (!root) return;
    const ViewportLayoutSnapshot& snapshot = ScreenPresentation::Current();
    root->Relayout(snapshot);
    if (root->activeChildID == -1) return;
    if (const auto child = root->GetChild(root->activeChildID)) child->RelayoutTree(snapshot);
}

void GameLifecycle::ProcessTouches(const TouchList& touches) {
    if (touches.empty()) return;
    ITouchDelegate* receiver = Application::SharedCanvas()->TouchDelegate;
    if (receiver == nullptr) return;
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
    application.reset();
    state = NotStarted;
    paused = false;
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
