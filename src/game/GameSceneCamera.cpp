// The scene's camera operations: each hands the scene's map size and the candy it follows to its
// camera (SceneCamera); following adds to the level time.
#include "game/GameScene.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

void GameScene::ApplyCameraFit(const ViewportLayoutSnapshot& layout) {
    sceneCamera.ApplyCameraFit(layout);
    PassVisibleArea();
}

void GameScene::RelayoutWaterCoverage(const ViewportLayoutSnapshot& layout) {
    sceneCamera.RelayoutWaterCoverage(layout);
    PassVisibleArea();
}

void GameScene::PassVisibleArea() {
    for (const auto& listener : mechanisms.InRole<IVisibleAreaListener>())
        listener->VisibleAreaChanged(sceneCamera.visibleArea);
}

void GameScene::StartCamera() {
    sceneCamera.StartCamera(CameraFocusPoint().get(), mapWidth, mapHeight);
    PassVisibleArea();
}

void GameScene::UpdateCameraTracking(float dt) {
    if (sceneCamera.UpdateCameraTracking(dt, CameraFocusPoint().get(), mapWidth, mapHeight)) levelTime += dt;
    PassVisibleArea();
}

void GameScene::RelayoutCamera() {
    ApplyCameraFit(ScreenPresentation::Current());
}

}  // namespace corvx
