// Content fit scales and box placement arithmetic, in single precision.
#include "core/LayoutMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ScreenPresentation.h"

namespace corvx {

namespace {
// Computes scales and placements from the rectangles passed in; only ContentFit::Scale reads
// shared state, the current layout. FittedContentFit measures once in Reach and clamps the result
// in two ways, and CoverInside passes the scale from Cover on to PlaceBox.
constexpr float kWideAspect = 16.0f / 9.0f;
constexpr float kWidestAspect = 2.5f;
constexpr float kNarrowestAspect = 0.4f;
constexpr float kWideScaleGain = 1.15f - 1.0f;
constexpr float kNarrowScaleGain = 1.55f - 1.0f;
}  // namespace

float ContentFit::Scale() {
    return ScaleForAspect(ScreenPresentation::Current().Aspect());
}

float ContentFit::ScaleForAspect(float aspect) {
    if (aspect >= kWideAspect) {
        // The aspect is capped first, so t stays within 0 to 1. An aspect of 2.0 gives t of about
        // 0.308 and a scale of about 1.046.
        float t = (std::min(aspect, kWidestAspect) - kWideAspect) / (kWidestAspect - kWideAspect);
        return 1.0f + t * kWideScaleGain;
    }
    // The cube keeps the growth small near 16:9. An aspect of 1.0 gives t of about 0.565 and a
    // scale of about 1.099.
    float t = (kWideAspect - std::max(aspect, kNarrowestAspect)) / (kWideAspect - kNarrowestAspect);
    return 1.0f + t * t * t * kNarrowScaleGain;
}

float FittedContentFit::Reach(const Rectangle& visible, const Rectangle& designBox, const Rectangle& content,
                              float margin) {
    float cx = designBox.x + designBox.w / 2.0f;
    float cy = designBox.y + designBox.h / 2.0f;
    // The content grows about the box's centre, not its own, so the edge farther from that centre
    // reaches the margin first and sets the limit.
    float ex = std::max(std::fabs(content.x - cx), std::fabs(content.x + content.w - cx));
    float ey = std::max(std::fabs(content.y - cy), std::fabs(content.y + content.h - cy));
    // A zero extent never reaches the margin, so that axis sets no limit and the division by zero
    // is avoided.
    float sx = ex > 0.0f ? (visible.w / 2.0f - margin) / ex : std::numeric_limits<float>::max();
    float sy = ey > 0.0f ? (visible.h / 2.0f - margin) / ey : std::numeric_limits<float>::max();
    return std::min(sx, sy);
}

float FittedContentFit::ScaleFor(const Rectangle& visible, const Rectangle& designBox,
                                 const Rectangle& content, float maximumScale, float margin) {
    // The negated comparisons also catch NaN sizes, which "<= 0" would let through.
    if (!(content.w > 0.0f) || !(content.h > 0.0f)) return maximumScale;
    // The maximum is applied last, so it wins over the floor of 1 if it is smaller.
    return std::min(maximumScale, std::max(1.0f, Reach(visible, designBox, content, margin)));
}

float FittedContentFit::ShrinkFor(const Rectangle& visible, const Rectangle& designBox,
                                  const Rectangle& content, float maximumScale, float margin) {
    if (!(content.w > 0.0f) || !(content.h > 0.0f)) return maximumScale;
    // The floor of 0.05 keeps the scale positive even when the margin takes up the whole view and
    // Reach gives zero or less.
    return std::min(maximumScale, std::max(Reach(visible, designBox, content, margin), 0.05f));
}

Rectangle LayoutMath::PlaceBox(float w, float h, const Rectangle& area, float scale) {
    float sw = w * scale;
    float sh = h * scale;
    return {area.x + (area.w - sw) / 2.0f, area.y + (area.h - sh) / 2.0f, sw, sh};
}

CoverResult LayoutMath::Cover(float w, float h, const Rectangle& area) {
    float sx = area.w / w;
    float sy = area.h / h;
    // A 400 by 200 box over an 800 by 600 area has ratios 2 and 3 and needs 3; equal ratios count
    // as by width.
    if (sy > sx) return {sy, true};
    return {sx, false};
}

Rectangle LayoutMath::CoverInside(float w, float h, const Rectangle& area) {
    return PlaceBox(w, h, area, Cover(w, h, area).Scale);
}

CameraFit LayoutMath::FitCamera(float baseX, float baseY, float worldWidth, float worldHeight,
                                const Rectangle& view, float anchorX, float anchorY) {
    CameraFit fit;
    // The smaller ratio keeps the whole world in view. A 100 by 100 world in a 200 by 100 view
    // gets zoom 1 and 200 visible units across, so an anchorX of 0.5 puts OffsetX at baseX - 50.
    fit.Zoom = std::min(view.w / worldWidth, view.h / worldHeight);
    fit.VisibleWidth = view.w / fit.Zoom;
    fit.VisibleHeight = view.h / fit.Zoom;
    fit.OffsetX = baseX - (fit.VisibleWidth - worldWidth) * anchorX;
    fit.OffsetY = baseY - (fit.VisibleHeight - worldHeight) * anchorY;
    return fit;
}

}  // namespace corvx
