// Traces that spray particles backwards from the moving finger, and the bubble style built on them.
#pragma once

#include <cstdint>
#include <vector>

#include "visual/traces/FingerParticles.h"
#include "visual/traces/FingerTrace.h"

namespace corvx {

class ParticleFingerTrace : public FingerTrace {
public:
    using FrameworkTypes::Dispose;

    // (end - start) of the most recent segments, oldest first.
    std::vector<Vector> directions;
    // Drawn in this order.
    std::vector<FingerParticles> emitters;
    float emitHoldTime = 0;  // seconds of emission after the last new segment
    float emissionRate = 0;  // particles per second per emitter while emitting
    float segmentLife = 0;   // seconds
    int32_t maxDirections = 10;
    float moveTimer = 0;  // seconds of emission left
    float headAngle = 0;  // direction of motion of the head, degrees

protected:
    ParticleFingerTrace(std::vector<FingerParticles> emitters, float emitHoldTime, float emissionRate,
                        float segmentLife);

    void AddSegment(Vector start, Vector end) override;
    void UpdateCore(float delta) override;
    void ResetCore() override;
    // The sampled points, then the particles, then the style's own sprites over them.
    void BuildSnapshot(std::vector<Vector>& points, std::vector<FingerTraceSpritePose>& sprites) override;

    virtual void OnSegmentAdded(Vector /*start*/, Vector /*end*/, Vector /*delta*/) {}
    virtual void OnHeadStateUpdated(Vector /*averageDirection*/) {}
    virtual void OnReset() {}
    virtual void AppendSprites(std::vector<FingerTraceSpritePose>& /*sprites*/) {}
    virtual void AppendSampledPoints(std::vector<Vector>& points) = 0;

    void Dispose(bool disposing) override;
};

// Bubbles only: no ribbon.
class BubbleFingerTrace : public ParticleFingerTrace {
public:
    BubbleFingerTrace();

protected:
    void AppendSampledPoints(std::vector<Vector>& points) override { AppendSegmentEndpoints(points); }
};

}  // namespace corvx
