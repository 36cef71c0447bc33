// The order of a frame of the scene (the parts are SceneDrawing's), the layout for the window, and the
// background's tiling.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/BackgroundTiling.h"
#include "game/GameScene.h"
#include "game/SceneDrawing.h"
#include "graphics/Camera2D.h"
#include "graphics/Renderer.h"

namespace corvx {

namespace {

constexpr float kScreenHeight = 1440.0f;

bool UsableTileSize(float value) {
    return value > 0 && std::isfinite(value);
}

}  // namespace

// Returns the first and last tile index, both inclusive, that cover the span from start to start +
// length. With origin 0, size 100, start 0 and length 200 the result is 0 to 1: the 0.001 taken
// off the end keeps a span that just touches tile 2 from including it.
std::pair<int32_t, int32_t> BackgroundTiling::GetSectionRange(float origin, float size, float start,
                                                              float length) {
    // An unusable size still yields one tile, index 0, not an empty range.
    if (!UsableTileSize(size)) return {0, 0};
    const auto toInt = [](double v) {
        // NaN passes through clamp, and casting it or an out-of-range double to an integer is
        // undefined.
        if (std::isnan(v)) return int32_t{0};
        constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(std::clamp(v, lo, hi));
    };
    const int32_t first = toInt(std::floor((static_cast<double>(start) - origin) / size));
    const int32_t last = toInt(std::ceil((static_cast<double>(start) + length - 0.001 - origin) / size) - 1);
    return {first, std::max(first, last)};
}

int32_t BackgroundTiling::ExtraPanelCount(float mapHeight) {
    // A height of 3000 gives 3 panels, so 2 extra; exactly 2880 gives 1.
    const float n = std::ceil(mapHeight / kScreenHeight - 0.001f);
    // Written negated so that NaN also ends here.
    if (!(n >= 2)) return 0;
    return static_cast<int32_t>(std::min(n - 1, 1000.0f));
}

void GameScene::Relayout() {
    sceneCamera.ApplyCameraFit(ScreenPresentation::Current());
    hud.RelayoutHud();
    drawing.UpdateBackgroundScale();
}
void GameScene::Draw() {
    Renderer::Clear(0);
    PreDraw();
    if (sceneCamera.camera) sceneCamera.camera->ApplyCameraTransformation();
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Disable(Renderer::BLEND);

    drawing.BackgroundLayers();
    drawing.MonstersAndMechanisms();
    drawing.AnchorsAndRopes();
    drawing.StarsAndFrontEffects();
    drawing.CandiesAndHolders();
    drawing.WorldEffects();
    // Undoes the transformation applied above, under the same condition, so the overlays ignore
    // the camera.
    if (sceneCamera.camera) sceneCamera.camera->CancelCameraTransformation();

    // The parts that stay on the screen, then the scene's visible children (the HUD).
    drawing.ScreenOverlays();
    PostDraw();
}

}  // namespace corvx
