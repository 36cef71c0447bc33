// The game screen (root child 3), standing in until the gameplay scene is built: one empty view, and
// leaving a level with the exit code that tells the root where to go next.
#pragma once

#include "screens/ViewController.h"

namespace corvx {

class GameController : public ViewController {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t GameView = 0;

    // Where the root goes when the level is left.
    static constexpr int32_t ExitToMainMenu = 0;
    static constexpr int32_t ExitToLevelSelection = 1;
    static constexpr int32_t ExitPackFinished = 2;
    static constexpr int32_t ExitPlaytestReload = 3;

    explicit GameController(ViewController* parentController);

    // Builds the game view.
    void CreateGameView();
    // Switches the fade off and shows the game view.
    void Activate() override;
    // Leaves the level at the end of the tick with the given exit code.
    void LeaveLevel(int32_t code);

    int32_t exitCode = ExitToMainMenu;
};

}  // namespace corvx
