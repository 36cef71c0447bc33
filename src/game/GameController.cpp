// The game screen's view and exit.
#include "game/GameController.h"

#include "core/RootController.h"

namespace corvx {

GameController::GameController(ViewController* parentController) : ViewController(parentController) {}

void GameController::CreateGameView() {
    views[GameView] = std::make_shared<View>();
}

void GameController::Activate() {
    ViewController::Activate();
    if (RootController* root = Root()) root->transitionType = RootController::NoTransition;
    ShowView(GameView);
}

void GameController::LeaveLevel(int32_t code) {
    exitCode = code;
    Deactivate();
}

}  // namespace corvx
