// Content fit and box placement in design units: the UI scale for the window's shape, the scale
// that keeps a group on screen, and the placing, covering and camera fitting of boxes.
#pragma once

#include "core/ValueTypes.h"

namespace corvx {

// A UI scale that grows as the window's shape departs from 16:9: 1 at 16:9, linear up to 1.15 at an
// aspect of 2.5 and wider, cubic up to 1.55 at an aspect of 0.4 and narrower.
class ContentFit {
public:
    // The scale for the current layout's aspect.
    static float Scale();
    static float ScaleForAspect(float aspect);
};

class FittedContentFit {
public:
    // The scale, between 1 and `maximumScale`, at which `content` (scaled about the centre of
    // `designBox`) stays `margin` units inside the visible size. Only the visible width and height
    // are used. Content without area gets the maximum.
    static float ScaleFor(const Rectangle& visible, const Rectangle& designBox, const Rectangle& content,
                          float maximumScale, float margin);
    // As ScaleFor without the floor of 1: content taller or wider than the view is shrunk to fit it.
    static float ShrinkFor(const Rectangle& visible, const Rectangle& designBox, const Rectangle& content,
                           float maximumScale, float margin);

private:
    // The largest scale at which the content stays inside the margin; the largest float for a point.
    static float Reach(const Rectangle& visible, const Rectangle& designBox, const Rectangle& content,
                       float margin);
};

struct CameraFit {
    float Zoom = 1;
    float OffsetX = 0;        // world point shown at the view's left edge
    float OffsetY = 0;        // world point shown at the view's top edge
    float VisibleWidth = 0;   // world units across the view
    float VisibleHeight = 0;  // world units down the view

    bool operator==(const CameraFit&) const = default;
};

struct CoverResult {
    float Scale = 1;
    bool ByHeight = false;  // the vertical ratio was the larger one

    bool operator==(const CoverResult&) const = default;
};

class LayoutMath {
public:
    // A w by h box scaled by `scale` and centred in `area`.
    static Rectangle PlaceBox(float w, float h, const Rectangle& area, float scale);
    // The scale at which a w by h box covers the area's size (w and h must be positive).
    static CoverResult Cover(float w, float h, const Rectangle& area);
    // The box scaled to cover the area, centred, overflowing it on one axis.
    static Rectangle CoverInside(float w, float h, const Rectangle& area);
    // Fits a world of worldWidth by worldHeight starting at (baseX, baseY) into the view; the anchors
    // (0 = left/top, 0.5 = centre) share the space left over on the looser axis. World sizes must be
    // positive.
    static CameraFit FitCamera(float baseX, float baseY, float worldWidth, float worldHeight,
                               const Rectangle& view, float anchorX, float anchorY);
};

}  // namespace corvx
