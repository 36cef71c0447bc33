// The level's steam tubes in the scene: their valves take presses, their jets lift the candies each step
// (all of it stands still while time is frozen), and they draw behind and in front of the candies.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class LevelObjectFactory;
class SteamTube;

class SteamMechanism : public ILevelMechanism {
public:
    // Registers the loader of "steamTube".
    static void Register(LevelObjectFactory& catalog);

    void Add(std::shared_ptr<SteamTube> tube);
    const std::vector<std::shared_ptr<SteamTube>>& Tubes() const { return tubes; }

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
