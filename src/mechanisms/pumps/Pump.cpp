// The pump: its picture and box, arming and the countdown, the push of one point and the puff's dust.
#include "mechanisms/pumps/Pump.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Mover.h"
#include "visual/Image.h"
#include "visual/ImageMultiDrawer.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Prepares a pump's picture and press box, times the gap between press and puff, works out the
// push on one point and runs the dust particles. A press that hits starts the countdown; the step
// in which it runs out is reported to the caller, which makes the puff. The push is computed from
// passed values alone and changes no pump. Position, rotation, its radian copy and the mouth's
// ends must agree, so each method here that moves or turns a pump ends with UpdateRotation.
constexpr float kPi = 3.1415927f;

}  // namespace

Rectangle Pump::PumpBoundingBox() {
    if (ActivePhysicsConstants::UseMobilePhysicsModel()) return {282, 285, 171, 171};
    return {300, 300, 175, 175};
}

float Pump::FlowLength() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 600.0f : 624.0f;
}

void Pump::InitAt(Vector position, float rotationDegrees, const std::shared_ptr<Texture2D>& texture) {
    const bool pictured = texture && texture->quadsCount >= QuadsNeeded;
    if (pictured) {
        InitWithTexture(texture);
        SetDrawQuad(RestQuad);
        DoRestoreCutTransparency();
        // Quad 1 first, then 2, 3 and back to rest.
        const std::vector<int> frames{2, 3, RestQuad};
        // The count includes the first quad, which is passed apart from the list: 3 + 1 = 4.
        AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            BlowTimeline, BlowFrameDelay, Timeline::PLAY_ONCE, static_cast<int>(frames.size()) + 1, 1,
            RestQuad, frames);
    } else {
        // With the full side as its size the inset below is 0, so a pump without a picture keeps
        // the box unshifted.
        width = static_cast<int>(PictureSide);
        height = static_cast<int>(PictureSide);
    }
    // The box is laid out in the untrimmed frame; a picture drawn trimmed keeps it about its centre.
    const Rectangle box = PumpBoundingBox();
    // Half of what trimming removed comes off the box's origin. With a width of 575 the inset is
    // (775 - 575) / 2 = 100, so the desktop box starts at 200 instead of 300 and its centre stays
    // on the picture's centre, 287.5.
    const float inset = (PictureSide - static_cast<float>(width)) / 2;
    boundingBox = {box.x - inset, box.y - (PictureSide - static_cast<float>(height)) / 2, box.w, box.h};
    anchor = Anchor::Center;
    x = position.X;
    y = position.Y;
    rotation = rotationDegrees;
    ride.scale = 1;
    // Comes last because it reads the width, position and rotation set above.
    UpdateRotation();
}

void Pump::UpdateRotation() {
    rotationRadians = rotation * kPi / 180.0f;
    const float half = static_cast<float>(width) / 2;
    frontStart = MathHelper::VectRotateAround({x - half, y}, rotationRadians, x, y);
    frontEnd = MathHelper::VectRotateAround({x + half, y}, rotationRadians, x, y);
}

bool Pump::TryArm(Vector world, int pointer) {
    if (!PointInObject(world.X, world.Y)) return false;
    // A second press before the puff starts the full delay again instead of adding another puff.
    fireCountdown = FireDelay;
    touchIndex = pointer;
    return true;
}

bool Pump::StepCountdown(float delta) {
    // Without this test an idle pump, which rests at 0, would pass the comparison below and blow
    // in every step.
    if (!(fireCountdown > 0)) return false;
    // The exact comparison with 0 needs the move to stop on its target. From 0.05 with steps of
    // 0.016 the value goes 0.034, 0.018, 0.002, 0, so the fourth step reports the puff.
    Mover::MoveVariableToTarget(fireCountdown, 0, 1, delta);
    return fireCountdown == 0;
}

Vector Pump::PushImpulse(Vector pumpAt, float rotation, Vector boxSize, Vector position, Vector extent) {
    const float flow = FlowLength();
    // In the pump's own frame the flow goes toward -y.
    const Vector c =
        rotation != 0 ? MathHelper::VectRotateAround(position, -rotation, pumpAt.X, pumpAt.Y) : position;
    const Vector size = ActivePhysicsConstants::UseMobilePhysicsModel() ? extent : boxSize;
    const float w = size.X, h = size.Y, pw = boxSize.X;
    // The point's centre must be strictly in front of the pump, while for the sides and the far
    // end it is enough that the boxes touch.
    const bool inFlow = c.Y < pumpAt.Y && c.X - w / 2 <= pumpAt.X + pw / 2 &&
                        c.X + w / 2 >= pumpAt.X - pw / 2 && c.Y - h / 2 <= pumpAt.Y &&
                        c.Y + h / 2 >= pumpAt.Y - flow;
    if (!inFlow) return {0, 0};
    // The push falls off linearly with distance. With a flow of 624 it is close to 1248 at the
    // mouth, 624 at distance 312 and 0 at distance 624.
    const Vector push{0, -2 * flow * (flow - (pumpAt.Y - c.Y)) / flow};
    // Turns the push from the pump's frame back to the world, undoing the turn applied to the
    // position.
    return MathHelper::VectRotate(push, rotation);
}

Vector Pump::BindPoint() const {
    return MathHelper::VectAdd({x, y},
                               TransporterBindOffsets::Pump(static_cast<float>(width), scaleX, rotation));
}

void Pump::SetBindPoint(Vector point) {
    // The same offset that BindPoint adds is taken off here, so setting a pump's own bind point
    // leaves it in place.
    const Vector offset = TransporterBindOffsets::Pump(static_cast<float>(width), scaleX, rotation);
    x = point.X - offset.X;
    y = point.Y - offset.Y;
    UpdateRotation();
}

void Pump::SpinTo(Vector at, float turn) {
    x = at.X;
    y = at.Y;
    // The turn arrives in radians but rotation is kept in degrees: a turn of pi / 2 adds 90.
    rotation += turn * 180.0f / kPi;
    UpdateRotation();
}

std::shared_ptr<PumpDirt> PumpDirt::InitWithTotalParticlesAngleandImageGrid(int count,
                                                                            std::shared_ptr<Image> image,
                                                                            float angle) {
    InitWithTotalParticlesandImageGrid(count, std::move(image));
    duration = Life;
    this->angle = angle;
    angleVar = 10;
    speed = 1000;
    speedVar = 100;
    life = Life;
    lifeVar = 0;
    size = 2;
    sizeVar = 1;
    gravity = {0, 0};
    radialAccel = radialAccelVar = tangentialAccel = tangentialAccelVar = 0;
    posVar = {0, 0};
    emissionRate = 100;
    startColor = {1, 1, 1, 0.6f};
    startColorVar = {0, 0, 0, 0};
    endColor = {1, 1, 1, 0};
    endColorVar = {0, 0, 0, 0};
    blendAdditive = true;
    return SharedAs<PumpDirt>();
}

float PumpDirt::SpeedForFlowLength(float length) {
    const float frames = Life * 60;
    // The distance a particle covers, in units of its speed per frame, slowing by a tenth each frame.
    const float divisor = static_cast<float>(0.1000000238418579);
    // This is the sum 0.9 + 0.9^2 + ... over the life's 36 frames, about 8.8; the divisor is 1 -
    // 0.9 in float precision. A length of 544 therefore needs a speed of about 544 * 60 / 8.8, or
    // 3710.
    const float factor = (1 - std::pow(0.9f, frames)) * 0.9f / divisor;
    if (!(factor > 0)) return 0;
    return std::max(length, 0.0f) * 60 / factor;
}

void PumpDirt::ConfigureForFlowLength(float length) {
    if (Life * 60 > 0) speed = SpeedForFlowLength(length);
}

void PumpDirt::InitParticle(Particle& particle) {
    Particles::InitParticle(particle);
    // Runs after the base setup because it uses the size chosen there.
    SetParticleQuad(particle, MathHelper::RND_RANGE(Pump::FirstDirtQuad, Pump::LastDirtQuad), particle.size);
}

void PumpDirt::UpdateParticle(Particle& particle, float delta) {
    if (!(particle.life > 0)) {
        // The index is not advanced on this path; only a live particle moves it on, at the end.
        KillParticle(particleIdx);
        return;
    }
    // The exponent makes the slowing independent of the step: 1/60 s keeps 0.9 of the speed, 1/30
    // s keeps 0.81. It happens before the move, which is why the sum in SpeedForFlowLength starts
    // at 0.9 and not at 1.
    particle.dir = MathHelper::VectMult(particle.dir, std::pow(0.9f, 60 * delta));
    particle.pos = MathHelper::VectAdd(
        particle.pos, MathHelper::VectAdd(MathHelper::VectMult(particle.dir, delta), gravity));
    particle.color.r += particle.deltaColor.r * delta;
    particle.color.g += particle.deltaColor.g * delta;
    particle.color.b += particle.deltaColor.b * delta;
    particle.color.a += particle.deltaColor.a * delta;
    particle.life -= delta;
    const Quad3D quad = AdvanceQuad(particle, delta);
    if (drawer && particleIdx < drawer->totalQuads) drawer->vertices[particleIdx] = quad;
    // Each particle owns four consecutive colours, one for each corner of its quad; particle 2 has
    // entries 8 to 11.
    const std::size_t first = 4 * static_cast<std::size_t>(particleIdx);
    if (first + 4 <= colors.size())
        std::fill_n(colors.begin() + static_cast<std::ptrdiff_t>(first), 4, particle.color);
    ++particleIdx;
}

}  // namespace corvx
