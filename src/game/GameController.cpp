// The game screen's view and exit.
#include "game/GameController.h"

namespace corvx {

GameController::GameController(ViewController* parentController) : ViewController(parentController) {}

void GameController::CreateGameView() {
    views[GameView] = std::make_shared<View>();
}

void GameController::Activate() {
    ViewController::Activate();
    if (ScreenNavigator* root = Root()) root->SetTransitionType(ScreenNavigator::NoTransition);
    ShowView(GameView);
}

void GameController::LeaveLevel(int32_t code) {
    exitCode = code;
    Deactivate();
}

}  // namespace corvx
