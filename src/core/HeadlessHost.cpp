// Naming the active screen.
#include "core/HeadlessHost.h"

#include "core/Application.h"
#include "core/RootController.h"

namespace corvx {

// Turns the root controller's active child number into a fixed lower-case word. A null root is
// read as child -1, and a number that has no case here gives "none".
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
