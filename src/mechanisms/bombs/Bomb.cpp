// The bomb's picture and its place on a belt.
#include "mechanisms/bombs/Bomb.h"

#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

// Takes over the point before SyncToConstraint, which needs it, and sets the picture before the
// box, which copies its width and height. A texture with fewer than six quads is treated as
// missing.
void Bomb::Build(std::shared_ptr<ConstrainedPoint> bombPoint, std::string bombNumber,
                 const LevelTextureSource& textures) {
    point = std::move(bombPoint);
    number = std::move(bombNumber);
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_bomb") : nullptr;
    if (texture && texture->quadsCount >= Quads) {
        InitWithTexture(texture);
        SetDrawQuad(BombQuad);
        blendingMode = BLENDING_PREMULTIPLIED;
    }
    anchor = Anchor::Center;
    boundingBox = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    SyncToConstraint();
}

}  // namespace corvx
