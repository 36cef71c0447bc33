// Naming the active screen.
#include "app/HeadlessHost.h"

#include "app/Application.h"
#include "app/RootController.h"

namespace corvx {

// Turns the root's active child id into a word for the run's report. It reads the root slot
// without creating a root, and a missing root is treated as id -1.
std::string HeadlessHost::ActiveControllerName() {
    const auto root = Application::CurrentRootController();
    switch (root ? root->activeChildID : -1) {
        case RootController::StartupChild:
            return "startup";
        case RootController::MenuChild:
            return "menu";
        case RootController::LoadingChild:
            return "loading";
        case RootController::GameChild:
            return "game";
        default:
            return "none";
    }
}

}  // namespace corvx
