// The level's steam tubes in the scene: their valves take presses, their jets lift the candies each step
// (all of it stands still while time is frozen), and they draw behind and in front of the candies.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class LevelObjectFactory;
class SteamTube;

class SteamMechanism : public ILevelMechanism, public IRiderKeeper {
public:
    // Registers the loader of "steamTube".
    static void Register(LevelObjectFactory& catalog);

    void Add(std::shared_ptr<SteamTube> tube);
    const std::vector<std::shared_ptr<SteamTube>>& Tubes() const { return tubes; }

    // ---- rider keeper: Tubes are offered to the belts after the hats.
    static constexpr int Rank = 400;
    int CarriedRank() const override { return Rank; }
    void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const override;

    // The jet of one tube on every candy in it.
    static void OperateSteamTube(MechanismContext& context, SteamTube& tube, float delta);

    // Movers phase.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<std::shared_ptr<SteamTube>> tubes;
};

}  // namespace corvx
