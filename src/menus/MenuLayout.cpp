// The menus' layout rules.
#include "menus/MenuLayout.h"

#include <algorithm>

#include "core/LayoutMath.h"

namespace corvx {

float MenuLayoutMath::FullScreenScale(const Rectangle& visible, float factor) {
    return factor * std::max(1.0f, std::max(visible.w / 2560.0f, visible.h / 1440.0f));
}

float HudMetrics::ChromeSize(const ViewportLayoutSnapshot& layout) {
    const float longSide = static_cast<float>(std::max(layout.SurfaceWidth, layout.SurfaceHeight));
    const float fraction = layout.HostScale <= 1.0f ? 0.05f : layout.HostScale <= 1.25f ? 0.06f : 0.07f;
    float size = longSide * fraction;
    if (layout.Aspect() > 1.0f) size *= 0.9f;
    size = std::max(size, 70.0f);
    return layout.PixelScale > 0 ? size / layout.PixelScale : size;
}

Vector HudMetrics::RoomFor(const ViewportLayoutSnapshot& layout, float width, float height) {
    const float m = std::max(width, height);
    float s = ContentFit::ScaleForAspect(layout.Aspect());
    if (m > 0) s = std::max(s, ChromeSize(layout) / m);
    const float margin = 20 * s;
    return {width * s + margin, height * s + margin};
}

int32_t LanguageGridLayout::ColumnsFor(const Rectangle& visible, float scale, float buttonWidth) {
    if (scale <= 0 || buttonWidth - 10 <= 0) return 3;
    const auto n = static_cast<int32_t>(((visible.w - 40) / scale - buttonWidth) / (buttonWidth - 10)) + 1;
    return std::clamp(n, 1, 3);
}

float LevelGridFit::ScaleFor(const std::vector<Rectangle>& keepClear, const Rectangle& visible,
                             float preferred, float gridWidth, float gridHeight) {
    if (gridWidth <= 0 || gridHeight <= 0 || keepClear.empty()) return preferred;
    float s = preferred;
    for (const Rectangle& rect : keepClear)
        if (rect.w > 0 && rect.h > 0) s = std::min(s, Clearing(visible, gridWidth, gridHeight, rect));
    return std::max(s, 0.0f);
}

float LevelGridFit::Clearing(const Rectangle& visible, float gridWidth, float gridHeight,
                             const Rectangle& rect) {
    const float cx = visible.w * 0.5f;
    const float cy = visible.h * 0.5f;
    const float dx = rect.x + rect.w * 0.5f < cx ? cx - (rect.x + rect.w) : rect.x - cx;
    const float dy = rect.y + rect.h * 0.5f < cy ? cy - (rect.y + rect.h) : rect.y - cy;
    return std::max(2 * dx / gridWidth, 2 * dy / gridHeight);
}

}  // namespace corvx
