// The start-up screen's loading and leaving.
#include "menus/StartupController.h"

#include "content/ResourceMgr.h"
#include "graphics/Renderer.h"
#include "platform/ICursorService.h"
#include "platform/IRichPresence.h"
#include "platform/IUpdateService.h"
#include "platform/PlatformServices.h"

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
    if (ScreenNavigator* root = Root()) resources.LoadPack(root->MenuResourcePack());
    resources.StartLoading();
}

void StartupController::AllResourcesLoaded() {
    if (ScreenNavigator* root = Root()) root->PrebuildMenuControllers();
    resourcesLoaded = true;
}

void StartupController::Update(float delta) {
    ViewController::Update(delta);
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    if (!splashFinished || !resourcesLoaded) return;
    if (ScreenNavigator* root = Root())
        root->SetTransitionType(Renderer::IsAvailable() ? ScreenNavigator::FadeTransition
                                                        : ScreenNavigator::NoTransition);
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
