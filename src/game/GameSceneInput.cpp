// The game screen's touches as the scene takes them: each goes to the scene's own touchable elements.
// The pointer gestures (rope cutting, drags of the mechanisms) hook in here.
#include "game/GameScene.h"

namespace corvx {

void GameScene::TouchDownXYIndex(float x, float y, int32_t) {
    BaseElement::OnTouchDownXY(x, y);
}

void GameScene::TouchMoveXYIndex(float x, float y, int32_t) {
    BaseElement::OnTouchMoveXY(x, y);
}

void GameScene::TouchUpXYIndex(float x, float y, int32_t) {
    BaseElement::OnTouchUpXY(x, y);
}

void GameScene::UpdatePointerGestureVisuals(float) {}

void GameScene::CancelPendingRocketTaps() {}

void GameScene::RelayoutCamera() {}

void GameScene::RelayoutHud() {}

}  // namespace corvx
