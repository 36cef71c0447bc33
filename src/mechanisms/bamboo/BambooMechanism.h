// The level's bamboo tubes in the scene: each step they catch the candies arriving at a hole, the candy
// travels hidden and is thrown out of the other hole; presses and drags turn them.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class BambooTube;
class CandyContext;
class LevelObjectFactory;

class BambooMechanism : public ILevelMechanism {
public:
    // The candy bodies a bamboo tube may take.
    static constexpr int PurposeBamboo = 17;
    // Seconds a candy travels inside.
    static constexpr float PassageTime = 0.15f;

    // Registers the loader of "pipe".
    static void Register(LevelObjectFactory& catalog);

    void Add(std::shared_ptr<BambooTube> tube);
    const std::vector<std::shared_ptr<BambooTube>>& Tubes() const { return tubes; }

    // The tube takes the candy: hidden, let go of by its ropes and holders, shrunk into the tube, and
    // thrown out after the passage time.
    static void OperateBambooTube(MechanismContext& context, const std::shared_ptr<BambooTube>& tube,
                                  const std::shared_ptr<CandyContext>& candy);

    // PumpsAndTubes phase: the catches, then each tube's update.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    // The tube nearest to the press takes it when a drag begins on its rim; a tap in its middle turns
    // it and leaves the press free.
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    MechanismTouch TouchMove(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<std::shared_ptr<BambooTube>> tubes;
};

}  // namespace corvx
