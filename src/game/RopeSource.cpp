// The self-attaching rope source's reach and its fading circle.
#include "game/RopeSource.h"

#include <algorithm>
#include <cmath>

#include "graphics/DrawHelper.h"
#include "physics/ActivePhysicsConstants.h"

namespace corvx {

namespace {

int CircleSegmentsFor(float radius) {
    // The floor of 16 gives small circles 8 points. The fraction is dropped before halving: a
    // radius of 50 gives 25, which the next line raises to 26.
    int segments = static_cast<int>(std::max(radius, 16.0f)) / 2;
    if (segments % 2 != 0) ++segments;
    return segments;
}

}  // namespace

float AutoRadiusSource::ReachMargin() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 45.0f : 42.0f;
}

AutoRadiusSource::AutoRadiusSource(float radius, float x, float y) : radius(radius), center{x, y} {
    if (std::isnan(radius) || radius > MaxRadius) {
        // NaN fails the comparison and becomes 0, while an oversized or infinite radius becomes
        // 5000.
        const float used = radius > MaxRadius ? MaxRadius : 0.0f;
        Log::Write(*Log::For("Game.Anchor"), RopeSourceLog::RadiusClamped, radius, used);
        this->radius = used;
    }
    circleSegments = CircleSegmentsFor(this->radius);
    circlePoints.assign(static_cast<size_t>(circleSegments) * 2, 0.0f);
    DrawHelper::CalcCircle(x, y, this->radius, circleSegments, circlePoints);
}

bool AutoRadiusSource::InRange(Vector a, Vector b) const {
    return VectDistance(a, b) <= radius + ReachMargin();
}

void AutoRadiusSource::Update(float delta) {
    if (!fading) return;
    // Starting from an opacity of 1, the circle is gone after about two thirds of a second; the
    // radius of -1 then turns off both CanAttach and ShouldDrawCircle.
    circleAlpha -= FadeRate * delta;
    if (circleAlpha <= 0.0f) {
        radius = -1.0f;
        fading = false;
    }
}

void AutoRadiusSource::OnAnchorMoved(float x, float y) {
    center = {x, y};
    // The segment count is still the constructor's, so the new points fit the buffer sized there.
    DrawHelper::CalcCircle(x, y, radius, circleSegments, circlePoints);
}

}  // namespace corvx
