// Ribbon traces: the smoothed centre line, the widening strip and the head glow.
#include "visual/traces/RibbonFingerTrace.h"

#include <algorithm>
#include <span>
#include <utility>

#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"

namespace corvx {

// Draws the trail as a smooth strip of triangles over the particles of the base class. The live
// segments supply control points, a Bezier curve through them is sampled, and each sample is
// widened along its normal into a left and a right vertex. The same samples feed the snapshot, so
// it follows the drawn centre line. The base class's hooks keep the head position and glow
// strength up to date between draws.
RibbonFingerTrace::RibbonFingerTrace(std::vector<FingerParticles> emitters, float emitHoldTime,
                                     float emissionRate, float segmentLife, bool showHeadGlow,
                                     int32_t headGlowQuad, float glowOffset)
    : ParticleFingerTrace(std::move(emitters), emitHoldTime, emissionRate, segmentLife),
      glowOffset(glowOffset),
      showHeadGlow(showHeadGlow),
      headGlowQuad(headGlowQuad) {}

void RibbonFingerTrace::OnSegmentAdded(Vector start, Vector /*end*/, Vector /*delta*/) {
    // The glow sits at the start of the newest segment, one segment behind the emitters, which are
    // moved to its end.
    headPoint = start;
}

void RibbonFingerTrace::OnHeadStateUpdated(Vector averageDirection) {
    // The weaker of trail length and speed decides: three segments with an average length of 40
    // give min(0.6, 4) = 0.6. Without segments the result is 0 and the glow disappears.
    headIntensity =
        std::min(static_cast<float>(segments.size()) / 5.0f, VectLength(averageDirection) / 10.0f);
}

void RibbonFingerTrace::OnReset() {
    headPoint = VectZero;
    headIntensity = 0;
}

void RibbonFingerTrace::AppendSprites(std::vector<FingerTraceSpritePose>& sprites) {
    // Written as a negated comparison so that a NaN intensity also skips the glow.
    if (!showHeadGlow || !(headIntensity > 0)) return;
    FingerTraceSpritePose glow;
    glow.Kind = FingerTraceSpriteKind::Glow;
    glow.TextureResourceName = "traces_qvr2_glow";
    glow.QuadIndex = headGlowQuad;
    glow.Position = headPoint;
    glow.Rotation = headAngle + 90;
    glow.Scale = 1;
    glow.Alpha = headIntensity;
    glow.BlendMode = FingerTraceBlendMode::Alpha;
    glow.TranslateY = glowOffset;
    sprites.push_back(std::move(glow));
}

void RibbonFingerTrace::AppendSampledPoints(std::vector<Vector>& points) {
    // A separate vector is needed because TryBuildRibbonGeometry clears its argument, and the
    // caller's list may already hold points.
    std::vector<Vector> samples;
    if (TryBuildRibbonGeometry(samples)) points.insert(points.end(), samples.begin(), samples.end());
}

std::vector<Vector> RibbonFingerTrace::GetControlPoints() const {
    std::vector<Vector> points;
    points.reserve(segments.size() + 1);
    AppendSegmentEndpoints(points);
    return points;
}

bool RibbonFingerTrace::TryBuildRibbonGeometry(std::vector<Vector>& points) const {
    points.clear();
    const std::vector<Vector> controls = GetControlPoints();
    const int k = static_cast<int>(controls.size());
    if (k < 2) return false;
    // Three segments give four control points and seven samples, at t = 0, 1/6 and so on up to 1.
    // Since k is at least 2, n is at least 3 and the division by n - 1 is never by zero.
    const int n = 2 * k - 1;
    points.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n - 1);
        points.push_back(DrawHelper::CalcPathBezier(controls, k, t));
    }
    return points.size() >= 2;
}

Vector RibbonFingerTrace::GetPointDirection(const std::vector<Vector>& points, int i) {
    const int m = static_cast<int>(points.size());
    if (m <= 1) return VectZero;
    if (i <= 0) return VectSub(points[1], points[0]);
    if (i >= m - 1) return VectSub(points[m - 1], points[m - 2]);
    // This spans two sample steps, so it is longer than the one-sided differences; DrawRibbon
    // divides by the length and uses only the direction.
    return VectSub(points[i + 1], points[i - 1]);
}

void RibbonFingerTrace::EnsureRibbonCache(int n) {
    // The old vertices are dropped, not copied, because DrawRibbon rewrites every vertex it draws.
    if (static_cast<int>(ribbonVertices.size()) < n) ribbonVertices = std::vector<VertexPositionColor>(n);
}

void RibbonFingerTrace::DrawRibbon() {
    std::vector<Vector> samples;
    if (!TryBuildRibbonGeometry(samples)) return;
    const int m = static_cast<int>(samples.size());
    EnsureRibbonCache(2 * m);
    for (int i = 0; i < m; ++i) {
        const Vector d = GetPointDirection(samples, i);
        // Coinciding samples give a zero direction; the floor avoids dividing by zero, and both
        // edge vertices then fall on the sample itself.
        const float length = std::max(VectLength(d), 0.0001f);
        const Vector normal = VectDiv(VectPerp(d), length);
        // With seven samples and the default widths, i = 5 gives t = 5/6 and a half width of 11,
        // and the last sample drops back to 1.
        const float t = m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 1.0f;
        // The last sample keeps the narrowest width, so the ribbon ends in a point at the finger.
        const float halfWidth = i == m - 1 ? minHalfWidth : minHalfWidth + widthGrowth * t;
        const Color color = GetRibbonColor(t).ToColor();
        const Vector left = VectSub(samples[i], VectMult(normal, halfWidth));
        const Vector right = VectAdd(samples[i], VectMult(normal, halfWidth));
        // Left and right must alternate in this order for neighbouring samples to form the two
        // triangles between them.
        ribbonVertices[2 * i] = {{left.X, left.Y, 0}, color};
        ribbonVertices[2 * i + 1] = {{right.X, right.Y, 0}, color};
    }
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    // The count is passed explicitly because the cache may be larger and still hold vertices of an
    // earlier, longer ribbon.
    Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(ribbonVertices), 2 * m);
}

void RibbonFingerTrace::Draw() {
    FingerTrace::Draw();
    DrawRibbon();
    // Set even when DrawRibbon returned early, so whatever is drawn next starts from the same
    // colour and blending either way.
    Renderer::SetColor(Color::White);
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

}  // namespace corvx
