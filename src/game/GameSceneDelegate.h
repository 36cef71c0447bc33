// What the scene reports to the screen that plays it (the game controller).
#pragma once

#include <cstdint>

#include "game/LevelResult.h"

namespace corvx {

class IGameSceneDelegate {
public:
    virtual ~IGameSceneDelegate() = default;
    // The level was won; the result of the win.
    virtual void LevelWon(const LevelResult& result) = 0;
    // 0 playing, 1 pause menu, 2 results box.
    virtual int32_t OverlayMode() const = 0;
};

}  // namespace corvx
