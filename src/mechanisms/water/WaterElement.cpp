// The water: its surface and lights, the splash and underwater checks, sinking, buoyancy, the doused
// rocket, the press bubbles and the splash drops, and its two drawing layers.
#include "mechanisms/water/WaterElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "core/SharedRandom.h"
#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/LevelPlacement.h"
#include "game/MechanismContext.h"
#include "graphics/Camera2D.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/GameObject.h"

namespace corvx {

namespace {

// Whether the candy's kind allows it (the plain candy's preset while none is set).
bool Allows(const CandyContext& candy, bool CandyCapabilities::*flag) {
    return (candy.Capabilities ? *candy.Capabilities : *CandyCapabilities::Candy()).*flag;
}

// The draining in StepLevel advances by this fixed time and not by the delta it is given.
constexpr float kStep = 0.016f;
constexpr size_t kMaxBubbles = 40;
constexpr size_t kMaxDrops = 60;
constexpr float kBubbleRate = 2.0f;  // per second

float Uniform(float low, float high) {
    // Written as a negation so that equal, reversed and NaN bounds all return low; the
    // distribution needs ordered bounds, and a water of width 0 does ask for a spot between 0 and
    // 0.
    if (!(high > low)) return low;
    return std::uniform_real_distribution<float>(low, high)(SharedRandom::Generator());
}

// Both ends are included: Pick(0, 21) gives 0 to 20, and Pick(FirstDropQuad, 3) gives quads 8, 9
// or 10. The count must be at least 1.
int Pick(int first, int count) {
    return first + std::uniform_int_distribution<int>(0, count - 1)(SharedRandom::Generator());
}

// The picture's box of a body in world units, or a small square at its point.
Rectangle BodyBox(const CandyBody& body) {
    if (const auto visual = std::dynamic_pointer_cast<GameObject>(body.Visual)) {
        const Rectangle& box = visual->boundingBox;
        // The bounding box is relative to the visual's drawn corner, so that corner is added. An
        // empty box falls through to the square around the point.
        if (box.w > 0 && box.h > 0) return {visual->drawX + box.x, visual->drawY + box.y, box.w, box.h};
    }
    const Vector p = body.Point ? body.Point->pos : Vector{};
    return {p.X - 30, p.Y - 30, 60, 60};
}

}  // namespace

std::shared_ptr<WaterElement> WaterElement::CreateWithWidthHeight(float width, float height) {
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0) || width > MaxSize ||
        height > MaxSize) {
        Log::Write(*Log::For(WaterElementLog::Category), WaterElementLog::CreateFailed,
                   "size " + std::to_string(width) + " x " + std::to_string(height) + " is not usable");
        return nullptr;
    }
    // The drawn size is cut to whole units while the level keeps its fraction: a height of 300.5
    // gives height 300 and level 300.5. SetPosition must follow, because the bottom line is
    // derived there.
    auto water = std::make_shared<WaterElement>();
    water->width = std::trunc(width);
    water->height = std::trunc(height);
    water->level = height;
    for (int i = 0; i < LightCount; ++i) {
        Light& light = water->lights[static_cast<size_t>(i)];
        // With 11 lights on a width of 1000 this gives -100, 0, 100 and so on up to 900. The first
        // shaft starts left of the water's edge.
        light.x = water->width / 10 * static_cast<float>(i - 1);
        // Soft: the shafts add light, and at full strength they would wash the water out.
        light.peak = (i == 0 || i == LightCount - 1) ? 0.2f : 0.4f;
        // The first wait is 0 to 2 seconds in steps of 0.1, so the lights do not pulse together. A
        // light's time starts at -1, which marks it as waiting.
        light.wait = 0.1f * static_cast<float>(Pick(0, 21));
    }
    water->spot.x = std::floor(Uniform(water->width / 4, water->width * 3 / 4));
    water->spot.peak = 0.3f;
    water->spot.wait = 0.1f * static_cast<float>(Pick(0, 21));
    // One bubble is there from the start, somewhere along the bottom. Particle positions are
    // relative to the water's left edge and surface, so this works before SetPosition is called.
    water->EmitBubble(water->width / 2, 0, water->width / 2, water->height);
    return water;
}

void WaterElement::ReadSettings(MechanismContext& context, const pugi::xml_node& setting,
                                const LevelPlacement& placement) {
    if (std::strcmp(setting.name(), "gameDesign") != 0) return;
    // Held to the largest map, said in the file's own units.
    const float deepest = GameSceneLimits::MaxMapSize / placement.scale;
    // The limit was divided by the scale above, so that after this multiplication the result lies
    // within the largest map in world units.
    const float height = LevelAttributes::FloatWithin(setting, "water", -deepest, deepest) * placement.scale;
    // The whole of the largest map in a second at most: a faster level floods or empties at once, and a
    // speed near the float's limit would overflow when scaled.
    const float sinking =
        LevelAttributes::FloatWithin(setting, "waterSpeed", -deepest, deepest) * placement.scale;
    if (!(height > 0)) return;
    const Vector map = context.MapSize();
    float left = placement.offsetX;
    float span = map.X;
    // A narrow map gets water over the whole design width from 0, without the placement's
    // horizontal offset.
    if (map.X < LevelPlacement::DesignWidth) {
        left = 0;
        span = LevelPlacement::DesignWidth;
    }
    const std::shared_ptr<WaterElement> water = CreateWithWidthHeight(span, height);
    if (!water) return;
    // The surface lies `height` above the map's bottom. With no offset, a map 2000 high and water
    // 500 high put the surface at 1500 and the bottom line at 2000.
    water->SetPosition(left, placement.offsetY + map.Y - height);
    water->SetSinkSpeed(sinking);
    context.AddMechanism(water);
}

void WaterElement::SetPosition(float px, float surfaceY) {
    x = px;
    y = surfaceY;
    // The bottom line is the fixed reference for sinking: StepLevel computes the surface from it.
    // The level must therefore be set before this runs.
    bottomY = surfaceY + level;
}

void WaterElement::VisibleAreaChanged(const VisibleArea& area) {
    if (area == shownArea) return;
    shownArea = area;
    RelayoutCoverage(area.Left, area.Right, area.Bottom);
}

// Changes the drawn extent and the span used by the water tests. The surface, the level and the
// bottom line stay as they are, so a new window does not alter how deep the water stands.
void WaterElement::RelayoutCoverage(float left, float right, float bottom) {
    if (disposed || !std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom)) return;
    // Taken before the width is overwritten, since the share refers to the old width. A water
    // without width puts the spot in the middle.
    const float spotShare = width > 0 ? spot.x / width : 0.5f;
    x = std::floor(left);
    // Measured from the floored left edge, so the right edge lands on ceil(right): left -10.4 and
    // right 100.2 give x -11 and width 112.
    width = std::ceil(right) - x;
    if (!(width >= 1)) width = 0;
    width = std::min(width, MaxSize);
    height = std::ceil(bottom - y);
    if (!(height >= 1)) height = 0;
    height = std::min(height, MaxSize);
    const float n = static_cast<float>(LightCount);
    for (int i = 0; i < LightCount; ++i)
        lights[static_cast<size_t>(i)].x = width / (n - 1) * static_cast<float>(i - 1);
    // The same middle half that a new spot position is drawn from. With width 0 both bounds are 0,
    // which is still a valid clamp.
    spot.x = std::clamp(spotShare * width, width / 4, width * 3 / 4);
}

void WaterElement::SetSinkSpeed(float newSpeed) {
    speed = std::isfinite(newSpeed) ? newSpeed : 0;
}

// The radius widens the span sideways but not upward: with water from 0 to 100 and radius 20, a
// point at X -15 counts, while a point exactly on the surface line does not.
bool WaterElement::Submerges(Vector point, float radius) const {
    if (disposed || !(level > 0)) return false;
    return WaterSubmersion::IsSubmerged(point.X, point.Y, x, y, width, radius);
}

Vector WaterElement::QuadSize(int quad) const {
    // The zero size without a texture lets the surface and clip arithmetic run before the picture
    // is loaded.
    if (!texture || quad >= texture->quadsCount) return {};
    const Rectangle r = texture->QuadRectAt(quad);
    return {r.w, r.h};
}

void WaterElement::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (disposed) return;
    // Fetched on the first step that can supply textures. A picture with too few quads is dropped,
    // and the next step asks again; meanwhile the water still acts on the level but draws nothing.
    if (!texture && context.Textures()) {
        texture = context.Textures()("water_tile");
        if (texture && texture->quadsCount < QuadsNeeded) texture.reset();
        backOffset = QuadSize(BackSurfaceQuad).X;
    }
    if (phase == MechanismPhase::BeforeCamera2) {
        // Existing particles move before the splash check, so drops released in this step are
        // first drawn at their starting point.
        UpdateSurface(delta);
        CheckSplashes(context);
    } else if (phase == MechanismPhase::AfterStars9) {
        // The level moves first, so the lift below is tested against the surface of this step.
        StepLevel(delta);
        Buoyancy(context, delta);
    }
}

void WaterElement::UpdateSurface(float delta) {
    // The water fades in over its first 0.1 s.
    alpha = std::min(1.0f, alpha + delta / 0.1f);
    const float backWidth = QuadSize(BackSurfaceQuad).X;
    const float frontWidth = QuadSize(FrontSurfaceQuad).X;
    // The back offset runs down to 0 and the front one up to its tile width, and both are
    // subtracted when drawn, so the strips drift in opposite directions. Each reset jumps by
    // exactly one tile, which the repeating pattern hides.
    if (Mover::MoveVariableToTarget(backOffset, 0, SurfaceSpeed, delta)) backOffset = backWidth;
    if (Mover::MoveVariableToTarget(frontOffset, frontWidth, SurfaceSpeed, delta)) frontOffset = 0;
    // Lights fade in over 0.7 s, hold 0.6 s, fade out over 0.7 s, then wait a little before the next.
    for (Light* light : [this] {
             std::array<Light*, LightCount + 1> all{};
             for (size_t i = 0; i < LightCount; ++i) all[i] = &lights[i];
             all[LightCount] = &spot;
             return all;
         }()) {
        if (light->time < 0) {
            light->wait -= delta;
            if (light->wait <= 0) light->time = 0;
            continue;
        }
        light->time += delta;
        const float t = light->time;
        // Halfway through either fade, at t 0.35 or 1.65, the factor is 0.5, so a light with peak
        // 0.4 shows 0.2. The floor at 0 covers a step that overshoots 2 seconds.
        light->alpha = light->peak * (t < 0.7f   ? t / 0.7f
                                      : t < 1.3f ? 1.0f
                                                 : std::max(0.0f, (2.0f - t) / 0.7f));
        if (t >= 2.0f) {
            light->time = -1;
            light->alpha = 0;
            light->wait = 0.05f * static_cast<float>(Pick(0, 21));
            // The spot moves while its alpha is 0, so the jump is not seen.
            if (light == &spot) spot.x = std::floor(Uniform(width / 4, width * 3 / 4));
        }
    }
    // Bubbles rise from the bottom at 150 a second and fade over their life.
    bubbleClock += delta;
    // A loop, because a long step may owe several bubbles; the rest is carried over. A clock at
    // 1.2 emits two and keeps 0.2.
    while (bubbleClock >= 1.0f / kBubbleRate) {
        bubbleClock -= 1.0f / kBubbleRate;
        EmitBubble(width / 2, 0, width / 2, height);
    }
    for (auto* list : {&bubbles, &drops}) {
        for (Particle& p : *list) {
            p.age += delta;
            p.at = {p.at.X + p.velocity.X * delta, p.at.Y + p.velocity.Y * delta};
            // Drops fall back under gravity, while bubbles keep their speed. The velocity changes
            // after the move, so it takes effect in the next step.
            if (list == &drops) p.velocity.Y += 175.0f * delta;
            p.alpha = std::max(0.0f, 1.0f - p.age / p.life);
            p.rotation += p.spin * delta;
            // A bubble's wobble swings between 0.7 and 1.0 at 0.5 a second.
            if (list == &bubbles && Mover::MoveVariableToTarget(p.wobble, p.wobbleTarget, 0.5f, delta))
                p.wobbleTarget = p.wobbleTarget == 0.7f ? 1.0f : 0.7f;
        }
        // Both lists shrink here, which makes room again under their limits.
        list->erase(
            std::remove_if(list->begin(), list->end(), [](const Particle& p) { return p.age >= p.life; }),
            list->end());
    }
}

void WaterElement::EmitBubble(float spreadX, float spreadY, float fromX, float fromY) {
    // At the limit the new bubble is dropped and the living ones stay. The steady stream keeps
    // about 12 alive at most (2 a second, up to 6 seconds each), so the rest is room for presses.
    if (bubbles.size() >= kMaxBubbles) return;
    Particle p;
    p.at = {fromX + Uniform(-spreadX, spreadX), fromY + Uniform(-spreadY, spreadY)};
    p.velocity = {0, -150};
    p.life = Uniform(4, 6);
    p.quad = Pick(FirstBubbleQuad, 2);
    p.alpha = 0.6f;
    p.size = Uniform(0.4f, 1.0f);
    p.wobble = 1.0f;
    p.wobbleTarget = 0.7f;
    bubbles.push_back(p);
}

void WaterElement::CheckSplashes(MechanismContext& context) {
    const float band = ActivePhysicsConstants::UseMobilePhysicsModel() ? 6.0f : 2.0f;
    const float dropDepth = ActivePhysicsConstants::UseMobilePhysicsModel() ? 9.0f : 3.0f;
    for (const auto& body : context.ActiveCandyBodies()) {
        if (!body->Owner || !Allows(*body->Owner, &CandyCapabilities::CanFloatInWater)) continue;
        const Rectangle box = BodyBox(*body);
        // Creates cleared marks the first time a body is seen. The address serves as a key and is
        // not followed.
        Marks& mark = marks[body.get()];
        // The body's box must reach the water's span and a thin band around the surface. With the
        // surface at 500 and a band of 2, a box from 470 to 499 touches it.
        const bool overlaps =
            box.x <= x + width && box.x + box.w >= x && box.y <= y + band && box.y + box.h >= y - band;
        if (overlaps) {
            // The mark holds while the box stays in the band, so a body bobbing at the surface
            // splashes once. Leaving the band on either side rearms it.
            if (!mark.splashing) {
                const float at = body->Visual ? body->Visual->x : box.x + box.w / 2;
                AddWaterParticlesAtXY(at, y + dropDepth);
                context.PlaySound("water_splash");
                mark.splashing = true;
            }
        } else {
            mark.splashing = false;
        }
        // Counts when the top of the box is below the surface, so the whole body is under; it
        // counts again after the body has come up.
        if (box.y > y && level > 0) {
            if (!mark.underwater) {
                Preferences::CountOne(PreferenceKeys::Underwater, true);
                mark.underwater = true;
            }
        } else {
            mark.underwater = false;
        }
    }
}

void WaterElement::StepLevel(float delta) {
    (void)delta;
    // The level runs on below 0 to LowestLevel. Height then stays 0 while the surface line keeps
    // descending, which carries the deep picture down with it: a bottom line of 1440 and a level
    // of -200 give y 1640.
    if (!(level > LowestLevel) || !(speed > 0)) return;
    Mover::MoveVariableToTarget(level, LowestLevel, speed, kStep);
    y = bottomY - level;
    height = level > 0 ? std::trunc(level) : 0;
}

void WaterElement::LiftKickedAnchors(MechanismContext& context, float delta) {
    if (context.TimeFrozen()) return;
    for (const auto& anchor : context.Anchors()) {
        if (!anchor || !anchor->mount || anchor->mount->IsMounted()) continue;
        const auto rope = anchor->Rope();
        if (!rope || !rope->bungeeAnchor || !(anchor->Position().Y > y)) continue;
        ConstrainedPoint& head = *rope->bungeeAnchor;
        // The pull against the current velocity makes this settle: vertically the two terms cancel
        // at 20 times the anchor impulse, and sideways motion dies out.
        head.ApplyImpulseDelta(
            {-head.v.X / 20.0f, ActivePhysicsConstants::WaterRopeAnchorImpulse() - head.v.Y / 20.0f}, delta);
    }
}

void WaterElement::Buoyancy(MechanismContext& context, float delta) {
    if (!(level > 0)) return;
    LiftKickedAnchors(context, delta);
    const float radius = ActivePhysicsConstants::WaterCandyCollisionRadius();
    const auto owners = context.InRole<IRocketOwner>();
    for (const auto& body : context.ActiveCandyBodies()) {
        if (!body->Owner || !Allows(*body->Owner, &CandyCapabilities::CanFloatInWater) || !body->Point)
            continue;
        ConstrainedPoint& point = *body->Point;
        if (!Submerges(point.pos, radius)) continue;
        // Scaled by the inverse weight. Together with the brake below, the vertical speed tends to
        // lift times divisor.
        float lift = ActivePhysicsConstants::WaterVerticalImpulseBase() * point.invWeight;
        float divisor = ActivePhysicsConstants::WaterDamping();
        if (const auto& rocket = body->Owner->Lifecycle.Attachments.Rocket) {
            lift /= ActivePhysicsConstants::WaterRocketImpulseDivisor();
            divisor *= ActivePhysicsConstants::WaterRocketDampingMultiplier();
            bool doused = false;
            // The call stands before `|| doused` so that every owner is asked; the other way
            // round, the first success would skip the rest. The flag also limits the sound to one
            // per body and step.
            for (const auto& owner : owners) doused = owner->DouseRocket(*rocket) || doused;
            if (doused) context.PlaySound("rocket_in_water");
        }
        point.ApplyImpulseDelta({-point.v.X / divisor, lift - point.v.Y / divisor}, delta);
    }
}

MechanismTouch WaterElement::TouchDownBeforeGesture(MechanismContext&, Vector world, int32_t) {
    AddParticlesAtXY(world.X, world.Y);
    return MechanismTouch::Declined;
}

void WaterElement::AddParticlesAtXY(float px, float py) {
    if (disposed) return;
    // World coordinates are tested here, and the subtraction below turns them into the water's
    // own.
    if (!(px >= x && px <= x + width && py > y && py <= y + height)) return;
    for (int i = 0; i < 3; ++i) EmitBubble(10, 10, px - x, py - y);
}

void WaterElement::AddWaterParticlesAtXY(float px, float py) {
    if (disposed) return;
    for (int i = 0; i < 10 && drops.size() < kMaxDrops; ++i) {
        Particle p;
        p.at = {px - x, py - y};
        // Minus 90 degrees is straight up, as y grows downward, so the drops fan out from -140 to
        // -40 degrees. At 100 a second against a gravity of 175, an upright drop climbs about 29
        // units before it falls.
        const float angle = (-90.0f + Uniform(-50, 50)) * 3.1415927f / 180.0f;
        const float v = 100.0f + Uniform(-10, 10);
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        p.life = 1.0f;
        p.quad = Pick(FirstDropQuad, 3);
        p.spin = Uniform(-600, 600) * 3.1415927f / 180.0f;
        drops.push_back(p);
    }
}

Rectangle WaterElement::ViewportClip(Vector viewOrigin, float zoom) const {
    // View units, the backend's scissor units: the screen's pixel density is the backend's business.
    const float top = y + QuadSize(FrontSurfaceQuad).Y;
    return {(x - viewOrigin.X) * zoom, (top - viewOrigin.Y) * zoom, std::ceil(width * zoom),
            std::ceil(std::max(0.0f, y + height - top) * zoom)};
}

void WaterElement::DrawLayer(MechanismContext& context, SceneDrawLayer layer) {
    if (disposed || !texture) return;
    // The two layers are drawn at different points of the scene, so what is drawn between them
    // appears inside the water.
    if (layer == SceneDrawLayer::BelowMonsters) DrawBack();
    if (layer == SceneDrawLayer::AboveHalves1) DrawFront(context);
}

void WaterElement::DrawParticle(const Particle& p, float w, float h) const {
    // A quad of w x h centred on the particle, turned by its rotation.
    const Rectangle r = texture->QuadRectAt(p.quad);
    const float c = std::cos(p.rotation), s = std::sin(p.rotation);
    const float cx = x + p.at.X, cy = y + p.at.Y;
    const float sL = r.x * texture->invWidth, sR = (r.x + r.w) * texture->invWidth;
    const float tT = r.y * texture->invHeight, tB = (r.y + r.h) * texture->invHeight;
    constexpr Vector3 normal{0, 0, 1};
    const auto corner = [&](float dx, float dy, float u, float v) {
        return VertexPositionNormalTexture{{cx + dx * c - dy * s, cy + dx * s + dy * c, 0}, normal, {u, v}};
    };
    // Top left, top right, bottom left, bottom right: the order a two-triangle strip needs.
    const std::array<VertexPositionNormalTexture, 4> quad{
        corner(-w / 2, -h / 2, sL, tT), corner(w / 2, -h / 2, sR, tT), corner(-w / 2, h / 2, sL, tB),
        corner(w / 2, h / 2, sR, tB)};
    Renderer::BindTexture(texture);
    Renderer::DrawTriangleStrip(quad, 4);
}

void WaterElement::DrawBack() {
    const Vector deep = QuadSize(DeepQuad);
    const Vector back = QuadSize(BackSurfaceQuad);
    Renderer::SetColor(RGBAColor{1, 1, 1, alpha}.ToWhiteAlphaColor());
    // The deep picture's base is kept at 1440 or lower: water ending at 1300 still has it at 1440.
    // It is drawn even when the height is 0.
    DrawHelper::DrawImageTiledInternal(texture, DeepQuad, true, x, std::max(y + height, 1440.0f) - deep.Y,
                                       width, QuadSize(BodyQuad).Y);
    if (height > 0)
        DrawHelper::DrawImageTiledInternal(texture, BackSurfaceQuad, true, x - std::ceil(backOffset),
                                           y - back.Y / 2, width + std::floor(backOffset), back.Y);
    Renderer::SetColor(Color::White);
}

void WaterElement::DrawFront(MechanismContext& context) {
    if (!(height > 0)) return;
    const Vector front = QuadSize(FrontSurfaceQuad);
    Renderer::SetColor(RGBAColor{1, 1, 1, alpha}.ToWhiteAlphaColor());
    DrawHelper::DrawImageTiledInternal(texture, BodyQuad, true, x, y, width, height);
    // Additive from here on, so shafts, spot, bubbles and drops brighten what lies behind them.
    // The blending must be set back before the front strip.
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE);
    const Vector shaft = QuadSize(ShaftQuad);
    for (const Light& light : lights) {
        if (!(light.alpha > 0)) continue;
        Renderer::SetColor(RGBAColor{1, 1, 1, light.alpha * alpha}.ToWhiteAlphaColor());
        texture->DrawQuadAtPoint(ShaftQuad, x + light.x, y);
    }
    if (spot.alpha > 0) {
        Renderer::SetColor(RGBAColor{1, 1, 1, spot.alpha * alpha}.ToWhiteAlphaColor());
        texture->DrawQuadAtPoint(SpotQuad, x + spot.x, y);
    }
    (void)shaft;
    const Camera2D& camera = context.Camera();
    const Rectangle clip = ViewportClip(camera.offset, camera.zoom);
    Renderer::SetScissor(clip.x, clip.y, clip.w, clip.h);
    // Each bubble wobbles between wide and tall: half sizes W s / 2 and H (2 - 0.3 - s) / 2.
    for (const Particle& p : bubbles) {
        Renderer::SetColor(RGBAColor{1, 1, 1, 0.6f * p.alpha * alpha}.ToWhiteAlphaColor());
        const Vector size = QuadSize(p.quad);
        // At wobble 1.0 the bubble is 1.0 wide and 0.7 tall, at 0.7 the reverse.
        DrawParticle(p, size.X * p.size * p.wobble, size.Y * p.size * (2 - 0.3f - p.wobble));
    }
    // The drops are drawn after the clip is lifted, because they fly above the surface.
    Renderer::Disable(Renderer::SCISSOR_TEST);
    for (const Particle& p : drops) {
        Renderer::SetColor(RGBAColor{1, 1, 1, p.alpha * alpha}.ToWhiteAlphaColor());
        const Vector size = QuadSize(p.quad);
        DrawParticle(p, size.X, size.Y);
    }
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::SetColor(RGBAColor{1, 1, 1, alpha}.ToWhiteAlphaColor());
    // The strip is shifted left by its offset and widened by the offset's whole part, since the
    // shift alone would leave the right end bare.
    DrawHelper::DrawImageTiledInternal(texture, FrontSurfaceQuad, true, x - std::ceil(frontOffset),
                                       y - front.Y / 2, width + std::floor(frontOffset), front.Y);
    Renderer::SetColor(Color::White);
}

}  // namespace corvx
