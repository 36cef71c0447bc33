// The start-up screen's loading and leaving.
#include "menus/StartupController.h"

#include "core/ICursorService.h"
#include "core/IRichPresence.h"
#include "core/IUpdateService.h"
#include "core/PlatformServices.h"
#include "core/Renderer.h"
#include "core/ResourceMgr.h"
#include "core/RootController.h"

namespace corvx {

StartupController::StartupController(ViewController* parentController) : ViewController(parentController) {
    views[StartupView] = std::make_shared<View>();
}

void StartupController::Activate() {
    ViewController::Activate();
    resourcesLoaded = false;
    splashFinished = false;
    ShowView(StartupView);
    if (PlatformServices::UpdateService) PlatformServices::UpdateService->StartIfNeeded();
    if (PlatformServices::RichPresence) PlatformServices::RichPresence->Setup();
    MoviePlaybackFinished();
}

void StartupController::MoviePlaybackFinished() {
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.resourcesDelegate = this;
    resources.InitLoading();
    resources.LoadPack(RootController::PackMenu());
    resources.StartLoading();
}

void StartupController::AllResourcesLoaded() {
    if (RootController* root = Root()) root->PrebuildMenuControllers();
    resourcesLoaded = true;
}

void StartupController::Update(float delta) {
    ViewController::Update(delta);
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    if (!splashFinished || !resourcesLoaded) return;
    if (RootController* root = Root())
        root->transitionType =
            Renderer::IsAvailable() ? RootController::FadeTransition : RootController::NoTransition;
    Deactivate();
}

StartupController::~StartupController() {
    Dispose(true);
}

void StartupController::Dispose(bool disposing) {
    if (disposing) {
        // The resource manager only points at its delegate; it must not call a screen that is gone.
        const auto& resources = ResourceMgr::Shared();
        if (resources && resources->resourcesDelegate == this) resources->resourcesDelegate = nullptr;
    }
    ViewController::Dispose(disposing);
}

}  // namespace corvx
