// The loading screen's wait for the resource manager.
#include "menus/LoadingController.h"

#include "content/ResourceMgr.h"
#include "platform/ICursorService.h"
#include "platform/PlatformServices.h"

namespace corvx {

LoadingController::LoadingController(ViewController* parentController) : ViewController(parentController) {
    views[LoadingView] = std::make_shared<View>();
}

void LoadingController::Activate() {
    ViewController::Activate();
    resourcesLoaded = false;
    shownAt = std::chrono::steady_clock::now();
    ShowView(LoadingView);
}

void LoadingController::AllResourcesLoaded() {
    resourcesLoaded = true;
    if (mode != BuildGame) return;
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - shownAt).count();
    Log::Write(*Log::For("Content.Xml"), LoadingControllerLog::LevelReady, elapsedMs,
               MemoryReport::Describe());
}

void LoadingController::Update(float delta) {
    ViewController::Update(delta);
    if (PlatformServices::Cursor) PlatformServices::Cursor->Visible(true);
    if (!resourcesLoaded) return;
    resourcesLoaded = false;
    Deactivate();
}

LoadingController::~LoadingController() {
    Dispose(true);
}

void LoadingController::Dispose(bool disposing) {
    if (disposing) {
        const auto& resources = ResourceMgr::Shared();
        if (resources && resources->resourcesDelegate == this) resources->resourcesDelegate = nullptr;
    }
    ViewController::Dispose(disposing);
}

}  // namespace corvx
