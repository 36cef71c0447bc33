// The level's ant trails as one mechanism: the loader of "ants" builds each trail; the mechanism walks
// the ants (not while time is frozen), carries the candies that come onto a stretch along the trail,
// hands them on from stretch to stretch and drops them off an open end, places the carried candies
// after the other carriers, draws the trails and takes the tap that knocks a carried candy off.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class AntsPath;
class CandyContext;
class ConstrainedPoint;
class IAntTrailSegment;
class LevelObjectFactory;

class AntTrailsLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";
    static constexpr LogEvent ValueClamped{
        1863658357, "AntsValueClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Value}'; {Used} is used"};
    static constexpr LogEvent PathTruncated{
        1877084696, "AntsPathTruncated", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has a path of more than {Limit} points or ants; "
        "the rest is left out"};
};

class AntTrailsMechanism : public ILevelMechanism, public ICandyConveyor {
public:
    // The ants walk at most this fast either way (level units a second) and a path point lies at most
    // this far from the origin (level units).
    static constexpr float MaxSpeed = 2000.0f;
    static constexpr float MaxCoordinate = 20000.0f;
    // Half the side of the square about a carried candy that a tap must hit.
    static constexpr float TapHalfSide = 30.0f;
    // A carried candy leaves a stretch only after this long on it; before, it eases onto the ants.
    static constexpr float CarryHoldSeconds = 0.15f;
    // The last carrier's cooldown runs down by this much a step, whatever the step's length.
    static constexpr float CooldownStep = 0.01f;

    static void Register(LevelObjectFactory& catalog);

    // A trail and its stretches, in path order, after those of the trails added before.
    void Add(std::shared_ptr<AntsPath> trail);
    // One more stretch that carries candies (a trail's own come with Add).
    void AddStretch(std::shared_ptr<IAntTrailSegment> stretch);
    const std::vector<std::shared_ptr<AntsPath>>& Trails() const { return trails; }
    const std::vector<std::shared_ptr<IAntTrailSegment>>& Stretches() const { return stretches; }

    // Right after the conveyor belts the ants walk and take, hand on or drop candies (not while time
    // is frozen); after the other carriers they place the candies they carry.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    // A tap on a candy the ants carry makes them drop it.
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    void DetachCandyFromConveyor(MechanismContext& context, CandyContext& candy) override;

    // --- the carrying, one operation each ---
    // Every trail walks on, then every candy that may ride the ants is carried, handed on or taken.
    void UpdateAntConveyor(MechanismContext& context, float delta);
    void UpdateAntConveyorForCandy(MechanismContext& context, CandyContext& candy, float delta);
    // The stretch takes the candy when it lies in its band (extended when `loose`) and nothing else
    // holds or hides it: the carry starts, the wings break, the bubble pops and the snails fall off.
    bool TryStartAntInteraction(MechanismContext& context, const std::shared_ptr<IAntTrailSegment>& segment,
                                CandyContext& candy, bool loose);
    // The carried candies sit on their ants (a fresh one eases in); a candy's rocket goes with it.
    static void ApplyAntCarryToCandyPosition(MechanismContext& context);
    // A tap at the world point (x, y) within the square about the carried candy at `point`.
    static bool HandleConveyorTouchConstrainedPointXY(MechanismContext& context, ConstrainedPoint* point,
                                                      float x, float y);
    // The ants carrying the candy at `point` drop it, as a tap makes them: false when none carry it.
    static bool KnockCandyOffAnts(MechanismContext& context, ConstrainedPoint* point);
    // A dropped candy loses most of its sideways speed.
    static void ApplyConveyorBrake(CandyContext& candy);

private:
    std::vector<std::shared_ptr<AntsPath>> trails;
    std::vector<std::shared_ptr<IAntTrailSegment>> stretches;
};

}  // namespace corvx
