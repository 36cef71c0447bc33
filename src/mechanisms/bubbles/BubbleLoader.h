// The "bubble" element: one free bubble at the element's place, handed to the level's bubble mechanism
// (made with the level's first bubble).
#pragma once

namespace corvx {

class GameScene;

class BubbleLoader {
public:
    // Registers the loader of "bubble" with the scene's level objects.
    static void Register(GameScene& scene);
};

}  // namespace corvx
