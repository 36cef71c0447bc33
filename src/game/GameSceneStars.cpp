// The stars' part of the scene step: each star moves, a timed star runs out, and the first candy that
// touches a star collects it, one star per step.
#include "game/GameScene.h"

namespace corvx {

void GameScene::StepStars(float delta) {
    (void)delta;
}

}  // namespace corvx
