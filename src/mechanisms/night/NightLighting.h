// The light of a level's bulbs and the dark of a night level: bulbs that leave the screen are retired
// (on a night level the last one gone while candy remains loses the level), the stars of a night level
// are lit only within a bulb's radius, and its monsters sleep in the dark (falling asleep, breathing,
// snoring, the "Z"s) and wake when a bulb comes near. Made for every level that is a night level or
// has a bulb, after its objects are loaded; it also draws the bulbs' glows and bottles.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"

namespace corvx {

class CandyContext;
class LightBulb;
class NightSleepState;
class TargetContext;

class NightLighting : public ILevelMechanism {
public:
    // The sleeping classic monster turns about this far below its centre and breathes between 95 % and
    // 105 % of its height.
    static constexpr float BreathPivotY = 86.0f;
    static constexpr float SleepPivotFraction = 0.90208334f;
    // The room behind a night level goes dark and blue: its background, extension panels and earth
    // pictures are drawn in this colour. What plays in it, and the bulbs' glow, stay bright.
    static constexpr RGBAColor NightTint{0.41f, 0.43f, 0.55f, 1.0f};
    // On a day level with two or more skinned monsters, a monster falls asleep this long after it began
    // to chew, and snores at once.
    static constexpr float PostEatSleepDelay = 2.0f;
    static constexpr float PostEatFirstSnoreTimer = 4.0f;

    // The level's night lighting when it needs one (a night level, a level with a bulb, or a day level
    // with two or more monsters, for their sleep after eating); each monster of a night level or of such
    // a day level gets its sleep state. A level is a night level when its settings made it one
    // (NightLevelLook).
    static void JoinLevel(MechanismContext& context);

    // `night`: the level is a night level.
    explicit NightLighting(bool night) : night(night) {}

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // The present bulbs, in candy-list order.
    static std::vector<std::shared_ptr<CandyContext>> LightEmitters(const MechanismContext& context);
    // Some candy that may be eaten is still in play or travelling.
    static bool AnyNightCandyBodyPresent(const MechanismContext& context);

private:
    void UpdateLightEmitterPhysics(MechanismContext& context);
    void UpdateNightStarLighting(MechanismContext& context);
    void UpdateNightTargetPresentation(MechanismContext& context, float delta);
    void UpdateNightTargetAwake(MechanismContext& context, TargetContext& target, NightSleepState& sleep,
                                bool lit);
    void SetNightSleepVisibility(MechanismContext& context, TargetContext& target, NightSleepState& sleep,
                                 bool visible);
    void UpdatePostEatSleep(MechanismContext& context, float delta);
    bool PostEatSleepApplies(const MechanismContext& context, const TargetContext& target) const;

    // Seconds each monster has chewed so far, until it falls asleep.
    std::unordered_map<const TargetContext*, float> chewingSeconds;
    bool night = false;
};

}  // namespace corvx
