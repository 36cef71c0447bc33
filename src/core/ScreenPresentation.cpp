// The current screen layout and the arithmetic that derives it from a surface size.
#include "core/ScreenPresentation.h"

#include <algorithm>
#include <sstream>

#include "core/ProcessSlots.h"

namespace corvx {

// Works out how a surface in pixels maps to design units and keeps the result as one process-wide
// layout. SetSurfaceSize has ViewportLayout::Compute build a whole snapshot and swaps it in only
// if something changed; the Transform functions then divide by its pixel scale. The registered
// reset takes the same path with the design size.
std::string ViewportLayoutSnapshot::ToString() const {
    std::ostringstream out;
    out << "ViewportLayoutSnapshot(SurfaceWidth=" << SurfaceWidth << ",SurfaceHeight=" << SurfaceHeight
        << ",ViewRect=" << ViewRect.ToString() << ",PixelScale=" << FormatFloat(PixelScale)
        << ",HostScale=" << FormatFloat(HostScale)
        << ",Orientation=" << (Orientation == LayoutOrientation::Portrait ? "Portrait" : "Landscape") << ")";
    return out.str();
}

ViewportLayoutSnapshot ViewportLayout::Compute(int width, int height, float hostScale) {
    ViewportLayoutSnapshot s;
    s.SurfaceWidth = width;
    s.SurfaceHeight = height;
    // Must come before ViewRect, which divides by it. A 1920 by 1080 surface gives 1080 / 1440 =
    // 0.75, and so a view of 2560 by 1440.
    s.PixelScale = static_cast<float>(std::min(width, height)) / DesignShortSide;
    s.SurfaceRect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    s.ViewRect = {0.0f, 0.0f, static_cast<float>(width) / s.PixelScale,
                  static_cast<float>(height) / s.PixelScale};
    s.HostScale = hostScale;
    s.Orientation = width < height ? LayoutOrientation::Portrait : LayoutOrientation::Landscape;
    return s;
}

ViewportLayoutSnapshot ScreenPresentation::current_ =
    ViewportLayout::Compute(ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight, 1.0f);

// The reference is to the stored layout itself, so one that is held on to shows later sizes too.
const ViewportLayoutSnapshot& ScreenPresentation::Current() {
    return current_;
}

bool ScreenPresentation::SetSurfaceSize(int width, int height, float hostScale) {
    if (width <= 0 || height <= 0) return false;
    ViewportLayoutSnapshot next = ViewportLayout::Compute(width, height, hostScale);
    // A new host scale alone counts as a change, though the view stays the same.
    if (next == current_) return false;
    current_ = next;
    return true;
}

float ScreenPresentation::TransformViewToGameX(float x) {
    // At a pixel scale of 0.75, pixel 960 becomes 1280.
    return x / current_.PixelScale;
}
float ScreenPresentation::TransformViewToGameY(float y) {
    return y / current_.PixelScale;
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("ScreenPresentation", ProcessSlots::Phase::State, [] {
        ScreenPresentation::SetSurfaceSize(ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight,
                                           1.0f);
    });
}  // namespace

}  // namespace corvx
