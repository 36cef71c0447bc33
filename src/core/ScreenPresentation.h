// The mapping from window pixels to design units: the layout snapshot of a surface size and the
// process-wide current layout that drawing, input and the controllers read.
#pragma once

#include <string>

#include "core/ValueTypes.h"

namespace corvx {

enum class LayoutOrientation { Landscape = 0, Portrait = 1 };

// One surface size worked out into design units. The shorter side of the surface always measures
// 1440 design units.
struct ViewportLayoutSnapshot {
    int SurfaceWidth = 0;   // pixels
    int SurfaceHeight = 0;  // pixels
    Rectangle SurfaceRect;  // (0, 0, SurfaceWidth, SurfaceHeight), pixels
    Rectangle ViewRect;     // (0, 0, SurfaceWidth / PixelScale, SurfaceHeight / PixelScale), design units
    float PixelScale = 1;   // pixels per design unit
    // Pixel width over window width as the host reports it; compared, never used in the arithmetic.
    float HostScale = 1;
    LayoutOrientation Orientation = LayoutOrientation::Landscape;  // a square counts as landscape

    // View width over view height (the surface's own aspect).
    float Aspect() const { return ViewRect.w / ViewRect.h; }
    bool Equals(const ViewportLayoutSnapshot& other) const { return *this == other; }
    bool operator==(const ViewportLayoutSnapshot&) const = default;
    std::string ToString() const;
};

class ViewportLayout {
public:
    // The shorter surface side in design units.
    static constexpr float DesignShortSide = 1440.0f;

    // Sizes must be positive: a zero side gives a zero pixel scale and a non-finite view.
    static ViewportLayoutSnapshot Compute(int width, int height, float hostScale);
};

// The current layout, shared by the whole process; main thread only.
class ScreenPresentation {
public:
    // The box that screens are composed for, centred in the view.
    static constexpr int DesignWidth = 2560;
    static constexpr int DesignHeight = 1440;

    // Starts as the layout of a 2560 by 1440 surface at host scale 1.
    static const ViewportLayoutSnapshot& Current();

    // Stores the layout of the new surface size and answers true when it differs from the current
    // one in any field. A side of zero or less (a minimised window) is ignored and answers false, so
    // the layout never becomes non-finite.
    static bool SetSurfaceSize(int width, int height, float hostScale);

    // Surface pixels to design units. Touch positions are converted here exactly once, by the
    // controllers as they hand touches on; the host passes pointer positions on in pixels, and nothing
    // else may convert them again.
    static float TransformViewToGameX(float x);
    static float TransformViewToGameY(float y);

private:
    static ViewportLayoutSnapshot current_;
};

}  // namespace corvx
