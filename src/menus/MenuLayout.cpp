// The menus' layout rules.
#include "menus/MenuLayout.h"

#include <algorithm>

#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "graphics/Texture2D.h"
#include "visual/Button.h"

namespace corvx {

// Turns viewport measurements into scales, positions and rectangles for menu elements. Chrome size
// feeds both the room reserved in a corner and the scale given to the button there, while the grid
// rule takes rectangles to avoid and shrinks a centred grid until it misses them. The placing
// methods write straight into the element, and the rectangle methods only compute an area.
// Elements scale about their centre, so placing code adds half of the lost or gained size to keep
// a chosen corner or side fixed.
float MenuLayoutMath::FullScreenScale(const Rectangle& visible, float factor) {
    return factor * std::max(1.0f, std::max(visible.w / 2560.0f, visible.h / 1440.0f));
}

float HudMetrics::ChromeSize(const ViewportLayoutSnapshot& layout) {
    const float longSide = static_cast<float>(std::max(layout.SurfaceWidth, layout.SurfaceHeight));
    const float fraction = layout.HostScale <= 1.0f ? 0.05f : layout.HostScale <= 1.25f ? 0.06f : 0.07f;
    float size = longSide * fraction;
    if (layout.Aspect() > 1.0f) size *= 0.9f;
    // The floor applies in surface pixels, so it has to come before the division by PixelScale. A
    // 1920 x 1080 surface at host scale 1 gives 1920 * 0.05 * 0.9 = 86.4 pixels, or 43.2 units at
    // pixel scale 2.
    size = std::max(size, 70.0f);
    return layout.PixelScale > 0 ? size / layout.PixelScale : size;
}

Vector HudMetrics::RoomFor(const ViewportLayoutSnapshot& layout, float width, float height) {
    const float m = std::max(width, height);
    float s = ContentFit::ScaleForAspect(layout.Aspect());
    // PlaceCornerChrome picks its scale by this same formula; change both together, or the
    // reserved room no longer matches the button. An element without size skips the division and
    // gets only the margin.
    if (m > 0) s = std::max(s, ChromeSize(layout) / m);
    const float margin = 20 * s;
    return {width * s + margin, height * s + margin};
}

int32_t LanguageGridLayout::ColumnsFor(const Rectangle& visible, float scale, float buttonWidth) {
    if (scale <= 0 || buttonWidth - 10 <= 0) return 3;
    // The first button takes its full width and each further one adds width minus 10. With a 1000
    // wide view, scale 1 and 300 wide buttons, (960 - 300) / 290 truncates to 2, plus 1 gives 3
    // columns. Where not even one fits, the clamp still returns 1.
    const auto n = static_cast<int32_t>(((visible.w - 40) / scale - buttonWidth) / (buttonWidth - 10)) + 1;
    return std::clamp(n, 1, 3);
}

float LevelGridFit::ScaleFor(const std::vector<Rectangle>& keepClear, const Rectangle& visible,
                             float preferred, float gridWidth, float gridHeight) {
    if (gridWidth <= 0 || gridHeight <= 0 || keepClear.empty()) return preferred;
    float s = preferred;
    for (const Rectangle& rect : keepClear)
        if (rect.w > 0 && rect.h > 0) s = std::min(s, Clearing(visible, gridWidth, gridHeight, rect));
    // A rectangle reaching over the view's centre on both axes yields a negative limit, which
    // becomes 0 here.
    return std::max(s, 0.0f);
}

float LevelGridFit::Clearing(const Rectangle& visible, float gridWidth, float gridHeight,
                             const Rectangle& rect) {
    const float cx = visible.w * 0.5f;
    const float cy = visible.h * 0.5f;
    // Distance from the view's centre to the rectangle's nearer side, negative when the rectangle
    // crosses the centre line. Rectangles are measured from the view's top-left as 0, 0, since
    // visible.x and visible.y are not used.
    const float dx = rect.x + rect.w * 0.5f < cx ? cx - (rect.x + rect.w) : rect.x - cx;
    const float dy = rect.y + rect.h * 0.5f < cy ? cy - (rect.y + rect.h) : rect.y - cy;
    // Half the scaled grid may reach as far as dx or dy, and missing the rectangle on one axis is
    // enough, hence the larger value. For a 1000 x 600 view, a 400 x 300 grid and a 100 x 100
    // rectangle at 0, 500, the limits are 2 and 1.33, so 2 wins.
    return std::max(2 * dx / gridWidth, 2 * dy / gridHeight);
}

void MenuChrome::PlaceStarTotal(BaseElement* counter) {
    if (!counter) return;
    const float fit = ContentFit::Scale();
    counter->scaleX = counter->scaleY = fit;
    // At fit 0.5 a 200 wide counter shrinks 50 away from its right edge; adding 50 and taking off
    // 15 leaves x at 35.
    counter->x = static_cast<float>(counter->width) * 0.5f * (1 - fit) - 30 * fit;
    counter->y = 40 * fit - static_cast<float>(counter->height) * 0.5f * (1 - fit);
}

Rectangle MenuChrome::StarTotalRect(const BaseElement* counter, const Rectangle& visible) {
    if (!counter) return {};
    const float fit = ContentFit::Scale();
    return {visible.w - static_cast<float>(counter->width) * fit - 30, 40,
            static_cast<float>(counter->width) * fit, static_cast<float>(counter->height) * fit};
}

std::shared_ptr<Button> MenuChrome::BackButton(const std::shared_ptr<BaseElement>& view) {
    if (!view) return nullptr;
    // The cast also gives null for a child that is not a Button, so the second name is tried then
    // too.
    if (auto button = std::dynamic_pointer_cast<Button>(view->GetChildWithName("backb"))) return button;
    return std::dynamic_pointer_cast<Button>(view->GetChildWithName("backButton"));
}

Rectangle MenuChrome::CornerChromeRect(const std::shared_ptr<Button>& button,
                                       const ViewportLayoutSnapshot& layout) {
    if (!button) return {};
    const Vector room =
        HudMetrics::RoomFor(layout, static_cast<float>(button->width), static_cast<float>(button->height));
    return {0, layout.ViewRect.h - room.Y, room.X, room.Y};
}

void MenuChrome::PlaceCornerChrome(const std::shared_ptr<Button>& button,
                                   const ViewportLayoutSnapshot& layout) {
    if (!button) return;
    const float w = static_cast<float>(button->width);
    const float h = static_cast<float>(button->height);
    const float m = std::max(w, h);
    if (m <= 0) return;
    const float s = std::max(ContentFit::ScaleForAspect(layout.Aspect()), HudMetrics::ChromeSize(layout) / m);
    button->scaleX = button->scaleY = s;
    // Cancels the shift from scaling about the centre: at s 0.5 a 100 wide button's left edge
    // would move in by 25, so x is -25.
    button->x = -w * 0.5f * (1 - s);
    button->y = h * 0.5f * (1 - s);
    const auto atlas = ResourceLookup::GetTexture("menu_extra_buttons");
    const Vector offset = atlas->QuadOffsetAt(0);
    const Rectangle quad = atlas->QuadRectAt(0);
    // The touch zone is scaled by hand about the button's centre, as the picture is. With w 100,
    // offset 10 and s 2 it starts at 50 - 40 * 2 = -30.
    button->forcedTouchZoneX = w / 2 + (offset.X - w / 2) * s;
    button->forcedTouchZoneY = h / 2 + (offset.Y - h / 2) * s;
    button->forcedTouchZoneWidth = quad.w * s;
    button->forcedTouchZoneHeight = quad.h * s;
}

void MenuChrome::PlacePackEdge(BaseElement& element, float edgeX, float scale, bool flipX, bool flipY) {
    element.scaleX = flipX ? -scale : scale;
    element.scaleY = flipY ? -scale : scale;
    // The element scales about its centre: move it so that its anchored side stands at edgeX.
    const float half = static_cast<float>(element.width) * 0.5f * (1 - scale);
    // An element without the Left flag, even a centred one, is treated as right-anchored.
    const bool leftSide = (element.anchor & Anchor::Left) != 0;
    element.x = leftSide ? edgeX - half : edgeX + half;
}

}  // namespace corvx
