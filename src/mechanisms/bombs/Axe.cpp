// The axe's pictures, its blade's spin and its place on a belt.
#include "mechanisms/bombs/Axe.h"

#include <algorithm>
#include <cmath>

#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Image.h"

namespace corvx {

namespace {

std::shared_ptr<Image> CentredPart(const std::shared_ptr<Texture2D>& texture, int quad) {
    auto part = std::make_shared<Image>();
    part->InitWithTexture(texture);
    part->SetDrawQuad(quad);
    part->anchor = Anchor::Center;
    part->parentAnchor = Anchor::Center;
    part->blendingMode = BaseElement::BLENDING_PREMULTIPLIED;
    return part;
}

}  // namespace

float Axe::RotationStepForVelocity(float vx, float vy) {
    const float speed = std::sqrt(vx * vx + vy * vy);
    // A point thrown to an infinite speed still turns the blade by the most one step allows.
    if (!(speed < MaxSpinPerStep * 30.0f)) return MaxSpinPerStep;
    return std::min(speed / 30.0f, MaxSpinPerStep);
}

void Axe::Build(std::shared_ptr<ConstrainedPoint> axePoint, std::string axeNumber,
                const LevelTextureSource& textures) {
    point = std::move(axePoint);
    number = std::move(axeNumber);
    anchor = Anchor::Center;
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_axe") : nullptr;
    if (texture && texture->quadsCount >= Quads) {
        const auto back = CentredPart(texture, BackQuad);
        blade = CentredPart(texture, BladeQuad);
        const auto front = CentredPart(texture, FrontQuad);
        AddChild(back);
        AddChild(blade);
        AddChild(front);
        width = back->width;
        height = back->height;
    }
    boundingBox = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    SyncToConstraint();
}

void Axe::SpinBlade() {
    if (!blade || !point) return;
    blade->rotation -= RotationStepForVelocity(point->v.X, point->v.Y);
    // Kept within a turn: a blade spinning for hours keeps its precision.
    blade->rotation = std::fmod(blade->rotation, 360.0f);
}

}  // namespace corvx
