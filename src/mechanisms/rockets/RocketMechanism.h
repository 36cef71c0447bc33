// The level's rockets in the scene step: waiting rockets catch candies, bound ones reel in and fly, a
// taut rope turns a flying rocket across it, the flying rockets' candies are braked, and the player turns
// rotatable rockets by touch. The scene reaches a candy's rocket through the rocket-owner role, and the
// level's tutorials watch the rockets' ignitions through the tutorial rocket keeper role.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "game/tutorials/SceneTutorials.h"

namespace corvx {

class Bungee;
class CandyContext;
class MechanismContext;
class Rocket;
class Texture2D;

class RocketMechanism : public ILevelMechanism,
                        public ICandyHolder,
                        public ITapTarget,
                        public IRocketOwner,
                        public ILoopingSoundOwner,
                        public ITutorialRocketKeeper {
public:
    explicit RocketMechanism(std::shared_ptr<Texture2D> texture) : texture(std::move(texture)) {}

    void Add(std::shared_ptr<Rocket> rocket);
    const std::vector<std::shared_ptr<Rocket>>& Rockets() const { return rockets; }
    const std::shared_ptr<Texture2D>& Texture() const { return texture; }

    // Movers phase: each rocket's step; Carriers phase: the brake on candies a rocket flies.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    MechanismTouch TouchMove(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // ---- roles
    void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                      const CandyAttachmentSnapshot& detached, CandyLetGo why) override;
    void CancelPendingTap() override;
    // While time is frozen the flying rockets fall silent; after, every rocket still bound to a candy
    // flies on with its sound again.
    void StopLoopingSounds(MechanismContext& context) override;
    void RestartLoopingSounds(MechanismContext& context) override;
    void ExhaustRocket(ICandyRocket& rocket) override;
    void MoveRocketWith(ICandyRocket& rocket, const ConstrainedPoint& candyPoint) override;
    void ShowRocketAfterTransport(ICandyRocket& rocket, float degrees,
                                  const ConstrainedPoint& candyPoint) override;
    bool DouseRocket(ICandyRocket& rocket) override;
    std::vector<TutorialRocketState> TutorialRockets(MechanismContext& context) const override;

    // The candy's rocket is spent (every rocket owner, MechanismRoles.h) and lets go of it; the candy
    // falls again unless something else holds it.
    static void ExhaustRocketForCandy(MechanismContext& context, CandyContext& candy);
    // A rocket's turn offset (degrees) moved toward the nearer perpendicular of its rope at 90 degrees
    // per second, for a rocket turned `rotation` degrees (its step calls it for each taut rope).
    static float AlignAngleToRope(float rotation, float turnOffset, const Bungee& rope, float delta);

    // The brake divisor of a rocket-carried candy in water (the water's damping times its multiplier).
    static float WaterBrakeDivisor();

private:
    // The rocket when it is one of this mechanism's; none.
    Rocket* Own(const ICandyRocket& rocket) const;
    void StepRocket(MechanismContext& context, Rocket& rocket, float delta);
    void Fly(MechanismContext& context, Rocket& rocket, CandyContext& candy, bool mouse, float delta);
    void CatchCandy(MechanismContext& context, Rocket& rocket);
    void Bind(MechanismContext& context, Rocket& rocket, CandyContext& candy);
    void BrakeCarriedCandies(MechanismContext& context, float delta);

    std::shared_ptr<Texture2D> texture;
    std::vector<std::shared_ptr<Rocket>> rockets;
};

}  // namespace corvx
