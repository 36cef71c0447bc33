// The level's pumps in the scene: a press on a pump arms it, its countdown runs in the scene step and
// the puff then pushes the candies in front of it and the rope heads of kicked-off anchors.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class LevelObjectFactory;
class Pump;

class PumpMechanism : public ILevelMechanism, public IRiderKeeper {
public:
    // Registers the loader of "pump": the level's pumps go to its pump mechanism (made with the first).
    static void Register(LevelObjectFactory& catalog);

    void Add(std::shared_ptr<Pump> pump);
    const std::vector<std::shared_ptr<Pump>>& Pumps() const { return pumps; }

    // ---- rider keeper: Pumps are offered to the belts after the tubes, before the anchors.
    static constexpr int Rank = 500;
    int CarriedRank() const override { return Rank; }
    void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const override;
    void OfferSpun(std::vector<std::shared_ptr<SpunItem>>& items) const override;

    // The puff of one pump: its blow frames, a sound, the dust, and the push on every candy in front of
    // it and (while time runs) on the rope heads of kicked-off anchors.
    static void Fire(MechanismContext& context, Pump& pump);

    // PumpsAndTubes phase.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    // The first pump whose box holds the press arms and takes it.
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<std::shared_ptr<Pump>> pumps;
};

}  // namespace corvx
