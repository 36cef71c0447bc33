// Flying candies: a candy the level marks as driven gets wings and keeps its offset to a leader candy
// (the first edible candy that is not driven) until something breaks the wings. They keep formation
// before the anchors and their ropes step, flap their wings unless time is frozen, are pushed out of
// the bouncers right before the hazards' contacts, and lose their wings when a holder takes them or an
// edible candy is lost.
#pragma once

#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class CandyContext;
class ConstrainedPoint;
class MechanismContext;

class FlyingCandies : public ILevelMechanism, public IWingKeeper {
public:
    // Gives each driven candy its wings, its leader and its flap loop; the mechanism joins the level
    // when at least one candy flies (none otherwise). Run once the level's settings placed the candies.
    static std::shared_ptr<FlyingCandies> JoinLevel(MechanismContext& context,
                                                    const std::vector<std::shared_ptr<CandyContext>>& driven);

    // FlyingCandyWings, FlyingCandies and BouncerPush phases.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void BreakWings(MechanismContext& context, CandyContext& candy, bool withEffect) override;
    void BreakAllWings(MechanismContext& context, bool withEffect) override;
    // The flap loops fall silent, and start again for every candy still flying.
    void StopFlapSounds(MechanismContext& context);
    void RestartFlapSounds(MechanismContext& context);

private:
    static void KeepFormation(MechanismContext& context);
    static void PushOutOfBouncers(MechanismContext& context, float delta);
    static void FlapWings(MechanismContext& context, float delta);
};

}  // namespace corvx
