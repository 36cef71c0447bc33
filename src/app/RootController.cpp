// The root controller: ticking, drawing, input routing and the fade between views.
#include "app/RootController.h"

#include "app/GameLifecycle.h"
#include "core/ScreenPresentation.h"
#include "core/SystemEnvironment.h"
#include "graphics/DrawHelper.h"
#include "graphics/GLCanvas.h"
#include "graphics/Grabber.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "menus/LoadingController.h"
#include "menus/MenuController.h"

namespace corvx {

// Drives one active controller through ticks and draws, with the fade as state shared between
// them. PerformTick advances the fade clock, updates the controller and then disposes the retired
// ones; PerformDraw draws the active view or the fade, and ends the fade. Hiding a view grabs it
// as the outgoing picture, and showing the next sets the end time. The active controller is a raw
// pointer, so a child leaves through RetireChild, which clears that pointer and puts off the
// disposal.
RootController::RootController() : ViewController(nullptr) {}

RootController::~RootController() {
    Dispose(true);
}

void RootController::Dispose(bool disposing) {
    if (disposing) {
        StopGameplayPrefetch();
        StopPlaytestWatch();
        currentMap = XmlContent();
        currentMapName.reset();
        ReleaseGrab(outgoingGrab);
        ReleaseGrab(incomingGrab);
        // Prebuilt controllers are not children until ShowMenuAfterStartup installs them, so
        // disposing the child tree would miss them.
        if (prebuiltLoading) prebuiltLoading->Dispose();
        if (prebuiltMenu) prebuiltMenu->Dispose();
        prebuiltLoading.reset();
        prebuiltMenu.reset();
        ViewController::Dispose(true);
        DisposeRetiredControllers();
        activeController = nullptr;
        lastHiddenView = nullptr;
        // Scans still running are waited for: they must not outlive what they read.
        boxScanTask.reset();
        abandonedScans.clear();
    }
    ViewController::Dispose(disposing);
}

// ---- Children

void RootController::InstallChild(int32_t childId, std::shared_ptr<ViewController> child) {
    // The old child is retired even when the new one is null, so installing null just empties the
    // id.
    RetireChild(childId);
    if (child) childs[childId] = std::move(child);
}

void RootController::RetireChild(int32_t childId) {
    const auto found = childs.find(childId);
    if (found == childs.end()) return;
    std::shared_ptr<ViewController> child = std::move(found->second);
    childs.erase(found);
    if (!child) return;
    // Cleared while the child is still alive. With no active controller, ticks skip the update,
    // and drawing and input return early until another screen is activated.
    if (activeController == child.get()) activeController = nullptr;
    retiredControllers.push_back(std::move(child));
}

void RootController::DisposeRetiredControllers() {
    // Disposing may retire further controllers; take the list first.
    while (!retiredControllers.empty()) {
        std::vector<std::shared_ptr<ViewController>> retired;
        retired.swap(retiredControllers);
        for (auto& controller : retired) controller->Dispose();
    }
}

std::shared_ptr<LoadingController> RootController::Loading() const {
    return std::dynamic_pointer_cast<LoadingController>(GetChild(LoadingChild));
}

std::shared_ptr<MenuController> RootController::Menu() const {
    return std::dynamic_pointer_cast<MenuController>(GetChild(MenuChild));
}

// ---- Driving

void RootController::PerformTick(float delta) {
    // Sampled once, before Update can start a fade: the tick that starts one has still updated its
    // controller, while later ticks hold the screens still until the fade is over.
    const bool fadeAtStart = TransitionRunning();
    // While a fade runs the clock advances at most once per drawn frame, so every fade frame is shown.
    if (!fadeAtStart || transitionFrameDrawn) {
        transitionClock += delta;
        transitionFrameDrawn = false;
    }
    if (!fadeAtStart && activeController != nullptr) activeController->Update(delta);
    if (deactivationRequested) {
        // Cleared before the call, so a request made during the deactivation is kept for the next
        // tick. Waiting until Update has returned also keeps a controller from being deactivated
        // in the middle of its own update.
        deactivationRequested = false;
        if (activeController != nullptr) activeController->DeactivateImmediately();
    }
    DisposeRetiredControllers();
    // Once the new screen shows and the fade into it has ended, the last screen's freed memory goes
    // back to the system (the allocator keeps up to its trim threshold otherwise).
    if (heapTrimPending && !TransitionRunning()) {
        heapTrimPending = false;
        SystemEnvironment::Current().ReturnFreedHeap();
    }
}

void RootController::PerformDraw() {
    if (activeController == nullptr) return;
    const std::shared_ptr<View> view = activeController->ActiveView();
    if (!view) return;
    GLCanvas::SetDefaultProjection();
    Renderer::Disable(Renderer::BLEND);
    Renderer::PushMatrix();
    if (TransitionRunning()) {
        DrawViewTransition();
        // Lets the next tick advance the clock; without it the fade would stand still.
        transitionFrameDrawn = true;
        // Tested after drawing, so a frame past the end time, with the new picture at full
        // brightness, is shown before updates and input resume.
        if (transitionClock > transitionEndTime) {
            transitionEndTime = -1;
            ReleaseGrab(outgoingGrab);
            ReleaseGrab(incomingGrab);
        }
    } else {
        view->Draw();
    }
    Renderer::PopMatrix();
}

// ---- Input

bool RootController::TouchesBeganwithEvent(const TouchList& touches) {
    if (activeController == nullptr || suspended) return false;
    if (TransitionRunning()) return true;
    return activeController->TouchesBeganwithEvent(touches);
}

bool RootController::TouchesEndedwithEvent(const TouchList& touches) {
    if (activeController == nullptr || suspended) return false;
    if (TransitionRunning()) return true;
    return activeController->TouchesEndedwithEvent(touches);
}

bool RootController::TouchesMovedwithEvent(const TouchList& touches) {
    if (activeController == nullptr || suspended) return false;
    if (TransitionRunning()) return true;
    return activeController->TouchesMovedwithEvent(touches);
}

bool RootController::BackButtonPressed() {
    if (activeController == nullptr) return false;
    // Unlike touches, the back button also counts as handled while suspended.
    if (suspended || TransitionRunning()) return true;
    return activeController->BackButtonPressed();
}

bool RootController::EnsurePaused() {
    // Passed on even while suspended or fading, unlike the other input.
    return activeController != nullptr && activeController->EnsurePaused();
}

bool RootController::MouseMoved(float x, float y) {
    // Mouse movement and the wheel answer false during a fade, where touches answer true.
    if (activeController == nullptr || suspended || TransitionRunning()) return false;
    return activeController->MouseMoved(x, y);
}

bool RootController::HandleMouseWheel(int32_t delta) {
    if (activeController == nullptr || suspended || TransitionRunning()) return false;
    return activeController->HandleMouseWheel(delta);
}

// ---- Fades

int32_t RootController::FadeIfRenderable() const {
    // A fade is ended by PerformDraw, so one is asked for only where frames can be rendered.
    return Renderer::IsAvailable() ? FadeTransition : NoTransition;
}

void RootController::ReleaseGrab(std::shared_ptr<Texture2D>& grab) {
    // Frees the texture at once, whoever else still holds a reference; an empty slot is left as it
    // is.
    if (grab) grab->Dispose();
    grab.reset();
}

void RootController::GrabView(View* view, std::shared_ptr<Texture2D>& grab) {
    GLCanvas::SetDefaultProjection();
    GameLifecycle::ClearToBlack();
    // A null view leaves a plain black picture.
    if (view != nullptr) view->Draw();
    ReleaseGrab(grab);
    grab = Grabber::Grab();
    Renderer::LoadIdentity();
}

void RootController::OnControllerViewHide(View* view) {
    // Recorded even when no fade is wanted, because OnControllerViewShow uses it to tell whether
    // any view came before.
    lastHiddenView = view;
    if (transitionType == NoTransition || view == nullptr) return;
    GrabView(view, outgoingGrab);
}

void RootController::OnControllerViewShow(View*) {
    heapTrimPending = true;
    if (transitionType == NoTransition || lastHiddenView == nullptr) {
        // No fade will draw the picture grabbed when the last view was hidden (the game screen turns
        // the fade off as it starts): it would hold a full-window texture for the rest of the screen.
        if (!TransitionRunning()) DropTransitionCaptures();
        return;
    }
    // At clock 10.0 with a duration of 0.4 the fade ends at 10.4.
    transitionEndTime = transitionClock + transitionDuration;
    transitionFrameDrawn = false;
    ReleaseGrab(incomingGrab);
    incomingGrabPending = true;
}

float RootController::TransitionProgress() const {
    // With an end time of 10.4 and a duration of 0.4, clock 10.1 gives (0.4 - 0.3) / 0.4 = 0.25. A
    // clock past the end is capped at 1.
    return std::min((transitionDuration - (transitionEndTime - transitionClock)) / transitionDuration, 1.0f);
}

void RootController::DrawViewTransition() {
    if (transitionType != FadeTransition) return;
    // Also holds when a long tick jumps over the middle: the first frame at or past it takes the
    // picture, and the pending flag keeps it to one grab per fade.
    if (TransitionProgress() >= 0.5f && incomingGrabPending) {
        incomingGrabPending = false;
        ReleaseGrab(outgoingGrab);
        GrabView(activeController != nullptr ? activeController->ActiveView().get() : nullptr, incomingGrab);
    }
    Renderer::SetColor(Color::White);
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Enable(Renderer::BLEND);
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    GLCanvas::SetDefaultProjection();
    const float progress = TransitionProgress();
    // Darken from the old picture to black in the first half, brighten to the new one in the second.
    const bool outgoing = progress < 0.5f;
    const std::shared_ptr<Texture2D>& grab = outgoing ? outgoingGrab : incomingGrab;
    // Opacity of the black cover: progress 0.25 gives 0.5, 0.5 gives 1 (fully black, which hides
    // the swap of pictures), 0.75 gives 0.5 and 1 gives 0.
    const float alpha = outgoing ? 2 * progress : 2 - 2 * progress;
    if (grab) {
        Grabber::DrawGrabbedImage(grab, 0, 0);
        const Rectangle visible = VisibleBounds();
        DrawHelper::DrawSolidRectWOBorder(0, 0, visible.w, visible.h, RGBAColor{0, 0, 0, alpha});
    } else {
        // Reached when the captures were dropped during the fade; its remaining frames are then
        // black.
        GameLifecycle::ClearToBlack();
    }
    Renderer::Disable(Renderer::BLEND);
    Renderer::Disable(Renderer::TEXTURE_2D);
}

int RootController::DropTransitionCaptures() {
    const int count = (outgoingGrab ? 1 : 0) + (incomingGrab ? 1 : 0);
    // Without this a running fade would grab a new picture at its middle. The end time is left
    // alone, so the fade still runs its course.
    incomingGrabPending = false;
    ReleaseGrab(outgoingGrab);
    ReleaseGrab(incomingGrab);
    return count;
}

}  // namespace corvx
