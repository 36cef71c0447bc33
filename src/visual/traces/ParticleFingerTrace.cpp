// Particle traces: emission while the finger moves, the head direction and the bubble style.
#include "visual/traces/ParticleFingerTrace.h"

#include <utility>

#include "visual/traces/NamedTracePresets.h"

namespace corvx {

// Turns finger movement into particle emission. A new segment moves every emitter to the finger
// and restarts a countdown; each update then derives the emission rate from that countdown and the
// spray angle from the averaged recent directions before it advances the emitters. Derived styles
// add their own state through hooks called at fixed points of these steps.
ParticleFingerTrace::ParticleFingerTrace(std::vector<FingerParticles> emitters, float emitHoldTime,
                                         float emissionRate, float segmentLife)
    : emitters(std::move(emitters)),
      emitHoldTime(emitHoldTime),
      emissionRate(emissionRate),
      segmentLife(segmentLife) {}

void ParticleFingerTrace::AddSegment(Vector start, Vector end) {
    const Vector d = VectSub(end, start);
    moveTimer = emitHoldTime;
    segments.push_back({start, end, segmentLife});
    directions.push_back(d);
    for (FingerParticles& emitter : emitters) emitter.head = end;
    // Called last, so a style's hook already sees the new segment, direction and emitter
    // positions.
    OnSegmentAdded(start, end, d);
}

void ParticleFingerTrace::UpdateCore(float delta) {
    moveTimer -= delta;
    // The timer is lowered before this test: a hold of 0.1 s with updates of 0.04 s emits in two
    // updates and stops in the third.
    const float rate = moveTimer > 0 ? emissionRate : 0.0f;
    for (FingerParticles& emitter : emitters) emitter.emitRate = rate;

    // Trimmed before averaging, so old movement stops influencing the head angle.
    DropOldestDirections(directions, maxDirections);
    const Vector average = MeanDirection(directions);
    headAngle = AngleDegrees(average);
    // Particles fly backwards from the direction of motion.
    for (FingerParticles& emitter : emitters) emitter.emitAngle = headAngle + 180;
    // Runs after headAngle is set and before the emitters advance, so hooks work with this
    // update's direction.
    OnHeadStateUpdated(average);
    for (FingerParticles& emitter : emitters) emitter.Update(delta);
}

void ParticleFingerTrace::ResetCore() {
    directions.clear();
    for (FingerParticles& emitter : emitters) emitter.StopAndClear();
    moveTimer = 0;
    headAngle = 0;
    OnReset();
}

void ParticleFingerTrace::BuildSnapshot(std::vector<Vector>& points,
                                        std::vector<FingerTraceSpritePose>& sprites) {
    AppendSampledPoints(points);
    for (const FingerParticles& emitter : emitters) emitter.AppendSprites(sprites);
    AppendSprites(sprites);
}

void ParticleFingerTrace::Dispose(bool disposing) {
    if (disposing) {
        for (FingerParticles& emitter : emitters) emitter.Dispose();
        directions.clear();
    }
    FingerTrace::Dispose(disposing);
}

// At 80 particles per second, the 0.1 s hold allows about eight more bubbles after the last
// segment.
BubbleFingerTrace::BubbleFingerTrace()
    : ParticleFingerTrace({NamedTracePresets::CreateBubbleParticles()}, 0.1f, 80, 0.15f) {}

}  // namespace corvx
