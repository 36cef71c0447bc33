// The level's ant trails as one mechanism: the loader of "ants" builds each trail and hands its
// stretches to the scene's ant carrying (MechanismContext::AddAntTrail); the mechanism draws the trails
// and takes the tap that knocks a carried candy off the ants.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "game/LevelMechanism.h"

namespace corvx {

class AntsPath;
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

class AntTrailsMechanism : public ILevelMechanism {
public:
    // The ants walk at most this fast either way (level units a second) and a path point lies at most
    // this far from the origin (level units).
    static constexpr float MaxSpeed = 2000.0f;
    static constexpr float MaxCoordinate = 20000.0f;
    // Half the side of the square about a carried candy that a tap must hit.
    static constexpr float TapHalfSide = 30.0f;

    static void Register(LevelObjectFactory& catalog);

    void Add(std::shared_ptr<AntsPath> trail) { trails.push_back(std::move(trail)); }
    const std::vector<std::shared_ptr<AntsPath>>& Trails() const { return trails; }

    // A tap on a candy the ants carry makes them drop it.
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

private:
    std::vector<std::shared_ptr<AntsPath>> trails;
};

}  // namespace corvx
