// The scene's button ids.
#include "game/GameScene.h"

namespace corvx {

std::string GameSceneButtonId::ToString() const {
    return "GameSceneButtonId { Value = " + std::to_string(Value) + " }";
}

}  // namespace corvx
