// Traces drawn as a smooth coloured ribbon, thin at the tail and widening towards the finger, with an
// optional glow at the head over the particles of the style.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/traces/ParticleFingerTrace.h"

namespace corvx {

class RibbonFingerTrace : public ParticleFingerTrace {
public:
    using FrameworkTypes::Dispose;

    // Two strip vertices per sample; only ever replaced by a larger array.
    std::vector<VertexPositionColor> ribbonVertices;
    float glowOffset = 0;     // TranslateY of the head glow
    float minHalfWidth = 1;   // at the tail and at the tip
    float widthGrowth = 12;   // added from the tail to the last sample before the tip
    float headIntensity = 0;  // opacity of the head glow; may exceed 1
    bool showHeadGlow = false;
    int32_t headGlowQuad = 0;  // quad of "traces_qvr2_glow"
    Vector headPoint;          // start of the newest segment

    // Particles and head glow, then the ribbon over them.
    void Draw() override;

    // The ribbon's colour at t, 0 at the tail and 1 at the head.
    virtual RGBAColor GetRibbonColor(float t) const = 0;

    // The centre line: 2k - 1 samples of the Bezier curve through the k control points, tail first.
    // False (and no points) with fewer than two control points.
    bool TryBuildRibbonGeometry(std::vector<Vector>& points) const;
    // The start of every live segment, then the end of the last one.
    std::vector<Vector> GetControlPoints() const;
    // The tangent at sample i: central difference inside, one-sided at the ends, zero for one sample.
    static Vector GetPointDirection(const std::vector<Vector>& points, int i);
    void DrawRibbon();
    void EnsureRibbonCache(int n);

protected:
    RibbonFingerTrace(std::vector<FingerParticles> emitters, float emitHoldTime, float emissionRate,
                      float segmentLife, bool showHeadGlow, int32_t headGlowQuad, float glowOffset);

    void OnSegmentAdded(Vector start, Vector end, Vector delta) override;
    void OnHeadStateUpdated(Vector averageDirection) override;
    void OnReset() override;
    // The head glow, when the style has one and it is lit.
    void AppendSprites(std::vector<FingerTraceSpritePose>& sprites) override;
    void AppendSampledPoints(std::vector<Vector>& points) override;
};

}  // namespace corvx
