// The game screen's view: the scene (child 0), the HUD buttons, the pause plate and menu and the
// results box. It draws its children by id, shades the level under the pause plate, draws the
// seasonal monster above the HUD buttons and the restart dim over everything.
#pragma once

#include <functional>
#include <memory>

#include "screens/View.h"

namespace corvx {

class GameScene;

class GameView : public View {
public:
    // The child drawn over a shade of the level while it is visible (the pause plate).
    static constexpr int PausedChild = 3;
    // The child after which the seasonal monster is drawn, visible or not.
    static constexpr int EasterEggAfterChild = 2;
    // Ids above this are not looked for.
    static constexpr int MaxChildId = 1023;

    // The system pointer shows; children 0 to count - 1 by id (hidden ones skipped), the shade before
    // the paused child, the seasonal monster after child 2; then the scene's restart dim.
    void Draw() override;

    // Whose restart dim is drawn; none draws none.
    std::weak_ptr<GameScene> scene;
    // The seasonal monster with the scene's parameters; none draws nothing.
    std::function<void()> drawEasterEgg;
};

}  // namespace corvx
