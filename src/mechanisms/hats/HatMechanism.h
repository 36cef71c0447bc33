// The level's teleport hats in the scene step: each advances on its path, counts the candies touching
// its opening and, when ready, swallows a candy that falls in; a moment later the candy leaves by the
// first other hat of the group, along that hat's facing. The hats are drawn in their layer.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class CandyTransportSession;
class MechanismContext;
class Sock;

class HatMechanism : public ILevelMechanism, public IRiderKeeper {
public:
    // The delay between the swallow and the candy coming out, seconds.
    static constexpr float TeleportDelay = 0.1f;
    // The candy bodies that may go through a hat.
    static constexpr int PurposeSock = 17;

    void Add(std::shared_ptr<Sock> sock);
    const std::vector<std::shared_ptr<Sock>>& Hats() const { return hats; }

    // ---- rider keeper: Hats are offered to the belts after the bouncers.
    static constexpr int Rank = 300;
    int CarriedRank() const override { return Rank; }
    void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const override;
    // The first other hat of the list in the same group; none.
    std::shared_ptr<Sock> ExitFor(const Sock& entry) const;

    // Movers phase.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // The speed a candy entering at `velocity` (units per second) leaves the exit hat at.
    static float ExitSpeed(Vector velocity);
    // The candy of the trip comes out of its exit hat, when it is still hidden under that very trip.
    static void Teleport(MechanismContext& context, const std::shared_ptr<CandyTransportSession>& trip);

private:
    void StepHat(MechanismContext& context, const std::shared_ptr<Sock>& sock, float delta);

    std::vector<std::shared_ptr<Sock>> hats;
};

}  // namespace corvx
