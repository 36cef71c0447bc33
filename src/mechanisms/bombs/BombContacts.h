// The bombs' and axes' contacts in a level's step, run by the bomb mechanism right after the scene pushed
// flying candies out of the bouncers: a bomb goes off on a body within its touch or on another bomb,
// on the edges of a hazard (spikes, electrodes while on) that cross its square, and an axe breaks the
// first breakable body within its reach. An exploding bomb pushes the bodies around it away, lets go of
// its ropes and rocket, and leaves play with its debris a tenth of a second later. Whether a bomb has
// gone off is its bomb keeper's to say (IBombKeeper).
#pragma once

#include <array>
#include <utility>

#include "core/ValueTypes.h"

namespace corvx {

class CandyContext;
class ConstrainedPoint;
class ICandyBomb;
class MechanismContext;

class BombContacts {
public:
    using Edges = std::array<std::pair<Vector, Vector>, 2>;

    static constexpr float BlastRadius = 600.0f;
    static constexpr float BlastStrength = 1800.0f;
    static constexpr float BombTouchDistance = 108.0f;
    static constexpr float BombPairDistance = 120.0f;
    static constexpr float AxeTouchDistance = 96.0f;
    static constexpr float BombSpikeSquare = 30.0f;

    // One step's contacts: bombs touching bodies or bombs, the edge hazards' edges, then the axes.
    static void Step(MechanismContext& context, float delta);
    // Whether a bomb keeper of the level says the bomb has gone off.
    static bool Detonated(const MechanismContext& context, const ICandyBomb& bomb);
    static void DetonateBombsOnContact(MechanismContext& context, float delta);
    // `edges`: a hazard's two collision edges.
    static void DetonateBombsTouchedByEdges(MechanismContext& context, const Edges& edges, float delta);
    static bool EdgeCrossesBomb(Vector start, Vector end, Vector bombPoint);
    // The bomb goes off (once): the explosion, the blast, its ropes and rocket let go, and its debris and
    // removal a tenth of a second later.
    static void Explode(MechanismContext& context, CandyContext& bomb, float delta);
    static void ApplyBlastAt(MechanismContext& context, Vector at, float delta, const CandyContext& bomb);
    // The blast's push on an offset `d` away; zero at and beyond the blast radius and at the centre.
    static Vector BlastImpulseFor(Vector offset);
    // The first breakable body within an axe's reach breaks (the level is lost); true when one broke.
    static bool BreakCandyTouchedByAxes(MechanismContext& context);

private:
    static bool DetonateOnTouchingBody(MechanismContext& context, CandyContext& bomb, float delta);
    static bool DetonateOnTouchingBomb(MechanismContext& context, CandyContext& bomb, float delta);
};

}  // namespace corvx
