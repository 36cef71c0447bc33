// The small layout rules of the menus: the cover scale of full-screen pictures, the size of the corner
// chrome (back buttons) and the room it takes, the columns of the language grid, and how far a level
// grid may grow before it runs into the corner chrome or the star counter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ScreenPresentation.h"
#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class Button;

class MenuLayoutMath {
public:
    // factor × the cover scale of the 2560 × 1440 design box over the area, never below factor × 1.
    static float FullScreenScale(const Rectangle& visible, float factor);
};

class HudMetrics {
public:
    // The side of the corner chrome, view units: a share of the surface's long side that grows with the
    // host scale, a little less in landscape, at least 70 pixels.
    static float ChromeSize(const ViewportLayoutSnapshot& layout);
    // The room an element of that size takes in the corner once scaled to the chrome size, with a margin.
    static Vector RoomFor(const ViewportLayoutSnapshot& layout, float width, float height);
};

class LanguageGridLayout {
public:
    // Short buttons of width `buttonWidth` per row (1 to 3) at content scale `scale`; the buttons overlap
    // by 10 units and 40 units of the width stay free.
    static int32_t ColumnsFor(const Rectangle& visible, float scale, float buttonWidth);
};

class LevelGridFit {
public:
    // The largest scale up to `preferred` at which a grid centred in the view keeps clear of every
    // rectangle (horizontally or vertically); never below 0.
    static float ScaleFor(const std::vector<Rectangle>& keepClear, const Rectangle& visible, float preferred,
                          float gridWidth, float gridHeight);
    // The largest scale at which the centred grid stays clear of one rectangle.
    static float Clearing(const Rectangle& visible, float gridWidth, float gridHeight, const Rectangle& rect);
};

// The pieces every menu view places the same way: the back button in its corner, the star counter in the
// opposite one, and the strip's edges and arrows.
class MenuChrome {
public:
    // The view's button named "backb", else "backButton"; none without one.
    static std::shared_ptr<Button> BackButton(const std::shared_ptr<BaseElement>& view);
    // Where that button stands once scaled: the bottom-left corner it keeps clear.
    static Rectangle CornerChromeRect(const std::shared_ptr<Button>& button,
                                      const ViewportLayoutSnapshot& layout);
    // Scales the button to the chrome size, its bottom-left corner on its parent's, with its touch zone.
    static void PlaceCornerChrome(const std::shared_ptr<Button>& button,
                                  const ViewportLayoutSnapshot& layout);
    // A star counter anchored top-right: scaled by the content fit, its scaled top-right corner 30 x fit
    // left of and 40 x fit below its parent's. Nothing without a counter.
    static void PlaceStarTotal(BaseElement* counter);
    // Where that counter stands in a view `visible` wide (nothing without a counter).
    static Rectangle StarTotalRect(const BaseElement* counter, const Rectangle& visible);
    // Scales (and flips) the element so that its anchored side stands at edgeX.
    static void PlacePackEdge(BaseElement& element, float edgeX, float scale, bool flipX, bool flipY);
};

}  // namespace corvx
