// An axe: a candy-like body (it hangs on ropes, rides belts and rockets) whose blade spins with its
// speed. It cuts the chains only an axe can cut and breaks a candy that comes within its reach.
#pragma once

#include <memory>
#include <string>

#include "game/LevelTextureSource.h"
#include "game/MechanismLinks.h"
#include "mechanisms/bombs/HangingBody.h"

namespace corvx {

class ConstrainedPoint;
class Image;

class Axe : public HangingBody, public ICandyAxe {
public:
    Axe() : HangingBody(TransporterItemTable::Axe) {}

    // Quads of "obj_axe": the handle behind, the blade that spins, the head in front.
    static constexpr int BackQuad = 0;
    static constexpr int BladeQuad = 1;
    static constexpr int FrontQuad = 2;
    static constexpr int Quads = 3;
    // Reach against a candy's point and against a chain's points, world units.
    static constexpr float Reach = 96.0f;
    // The blade never turns more than this many degrees in one step.
    static constexpr float MaxSpinPerStep = 40.0f;

    // Degrees the blade turns in one step at the point's velocity (units per second).
    static float RotationStepForVelocity(float vx, float vy);

    // The three pictures from "obj_axe" (none without it: the axe still cuts), centred on the axe.
    void Build(std::shared_ptr<ConstrainedPoint> axePoint, std::string axeNumber,
               const LevelTextureSource& textures);
    // Turns the blade by the spin of the point's velocity.
    void SpinBlade();

    const std::shared_ptr<Image>& Blade() const { return blade; }
    // Anchors name an axe by "axeNumber".
    std::string_view NumberAttribute() const override { return "axeNumber"; }

private:
    std::shared_ptr<Image> blade;
};

}  // namespace corvx
