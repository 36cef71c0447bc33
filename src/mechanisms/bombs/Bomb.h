// A bomb: a candy-like body that explodes when a candy, another bomb or a spike touches it. The
// explosion pushes every body within the blast radius away, lets go of the bomb's ropes and leaves
// flying debris a moment later.
#pragma once

#include <memory>
#include <string>

#include "game/LevelTextureSource.h"
#include "game/MechanismLinks.h"
#include "mechanisms/bombs/HangingBody.h"

namespace corvx {

class ConstrainedPoint;

class Bomb : public HangingBody, public ICandyBomb {
public:
    Bomb() : HangingBody(TransporterItemTable::Bomb) {}

    // Quads of "obj_bomb": the bomb, then five debris pieces.
    static constexpr int BombQuad = 0;
    static constexpr int FirstDebrisQuad = 1;
    static constexpr int DebrisQuads = 5;
    static constexpr int Quads = 6;

    // The bomb's picture from "obj_bomb" (none without it: the bomb still explodes).
    void Build(std::shared_ptr<ConstrainedPoint> bombPoint, std::string bombNumber,
               const LevelTextureSource& textures);

    // Anchors name a bomb by "bombNumber" (with "bombed").
    std::string_view NumberAttribute() const override { return "bombNumber"; }

    // Set once by the explosion; a detonated bomb never goes off again.
    bool detonated = false;
};

}  // namespace corvx
