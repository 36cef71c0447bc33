// The light bulb's pictures, its glow scale and its two drawing passes.
#include "mechanisms/night/LightBulb.h"

#include <cmath>
#include <vector>

#include "game/CandyContext.h"
#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Builds a bulb from up to four centred child pictures and draws them in two separate passes.
// Building stores the physics point, adds the parts, sizes the glow and places the bulb. Each pass
// then checks the owning candy, follows the point again, hides the parts that belong to the other
// pass, draws, and puts the visibility back. Building has to come first, since the passes work on
// the children it adds.
constexpr int kGlowQuad = 0;
constexpr int kBottleBackQuad = 1;
constexpr int kBottleFrontQuad = 2;

template <class T>
std::shared_ptr<T> CentredPart(const std::shared_ptr<Texture2D>& texture, int quad, int blending) {
    auto part = std::make_shared<T>();
    part->InitWithTexture(texture);
    part->SetDrawQuad(quad);
    part->anchor = Anchor::Center;
    part->parentAnchor = Anchor::Center;
    part->blendingMode = blending;
    return part;
}

}  // namespace

void LightBulb::Build(float radius, std::shared_ptr<ConstrainedPoint> bulbPoint, std::string bulbNumber,
                      const LevelTextureSource& textures) {
    litRadius = radius;
    point = std::move(bulbPoint);
    number = std::move(bulbNumber);
    anchor = Anchor::Center;
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_lighter") : nullptr;
    // Quads 0 to 2 are the glow and the bottle, and 3 to 42 the firefly, hence 43. With fewer, no
    // part is made, but the bulb still has its point, radius and number.
    if (texture && texture->quadsCount >= Quads) {
        glow = CentredPart<Image>(texture, kGlowQuad, BLENDING_ADDITIVE);
        glow->color = {1, 1, 1, GlowAlpha};
        AddChild(glow);
        bottleBack = CentredPart<Image>(texture, kBottleBackQuad, BLENDING_PREMULTIPLIED);
        bottleBack->DoRestoreCutTransparency();
        AddChild(bottleBack);
        bottleFront = CentredPart<Image>(texture, kBottleFrontQuad, BLENDING_PREMULTIPLIED);
        bottleFront->DoRestoreCutTransparency();
        AddChild(bottleFront);
        firefly = CentredPart<Animation>(texture, FireflyFirstQuad, BLENDING_PREMULTIPLIED);
        // The last frame is 3 + 40 - 1 = 42, and 40 frames of 0.05 s make a loop of 2 s.
        firefly->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            0, FireflyFrameSeconds, Timeline::REPLAY, FireflyFrames, FireflyFirstQuad,
            FireflyFirstQuad + FireflyFrames - 1);
        firefly->PlayTimeline(0);
        AddChild(firefly);
        width = bottleBack->width;
        height = bottleBack->height;
        boundingBox = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
    ApplyGlowScale();
    SyncToConstraint();
}

LightBulb* LightBulb::Of(const CandyContext& candy) {
    // The cast gives null for an ordinary candy's picture, so callers can use this as the test for
    // a bulb.
    return candy.WholeBody ? dynamic_cast<LightBulb*>(candy.WholeBody->Visual.get()) : nullptr;
}

void LightBulb::ApplyGlowScale() {
    // A width of 0 would divide by zero below.
    if (!glow || glow->width <= 0) return;
    // With a lit radius of 100 and a picture 300 wide, 200 / 300 * 1.5 gives scale 1: the glow is
    // 300 across.
    const float scale = litRadius * 2.0f / static_cast<float>(glow->width) * 1.5f;
    glow->scaleX = glow->scaleY = scale;
}

void LightBulb::SyncToConstraint() {
    if (!point) return;
    x = point->pos.X;
    y = point->pos.Y;
    CalculateTopLeft();
}

bool LightBulb::PrepareToDraw() {
    // A bulb without a candy context has nothing that could hide it, so it is shown.
    if (!owner) return true;
    return owner->Lifecycle.Presence() == CandyPresence::Present && !owner->Lifecycle.Transport();
}

void LightBulb::DrawParts(bool light, bool bottle) {
    if (!PrepareToDraw()) return;
    SyncToConstraint();
    // Each pass shows only its own parts; a bubble the bulb rides in goes with the bottle.
    std::vector<std::pair<BaseElement*, bool>> kept;
    for (int id = children.FirstId(); id != -1; id = children.NextIdAfter(id)) {
        const std::shared_ptr<BaseElement> child = children.Get(id);
        if (!child) continue;
        // The old state is noted before anything is hidden, so a child that was already invisible
        // stays so afterwards.
        kept.emplace_back(child.get(), child->visible);
        const bool isLight = child == glow;
        if (isLight ? !light : !bottle) child->visible = false;
    }
    Draw();
    // Without this the light pass would leave the bottle hidden and the bottle pass the glow, and
    // nothing would show from then on.
    for (const auto& [child, visible] : kept) child->visible = visible;
}

void LightBulb::DrawLight() {
    DrawParts(true, false);
}

void LightBulb::DrawBottleAndFirefly() {
    DrawParts(false, true);
}

}  // namespace corvx
