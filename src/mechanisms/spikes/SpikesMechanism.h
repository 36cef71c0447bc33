// The level's spikes and electrodes as one mechanism: it loads "spike1".."spike4" and "electro", steps
// them in the hazard phase (bombs they touch go off, a candy they touch breaks), routes presses to their
// rotation buttons, draws them and silences the electrodes' hum while time is frozen.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Log.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class LevelObjectFactory;
class Spikes;
struct LevelPlacement;

class SpikesMechanismLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent SizeRefused{
        1847263590, "SpikeSizeRefused", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has size '{Size}'; spikes are 1 to 4 and electrodes "
        "5, so it is skipped"};
    static constexpr LogEvent GroupWithoutButton{
        1390125746, "SpikeGroupWithoutButton", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) is in group {Group}; rotation buttons exist for "
        "groups 1 and 2 only, so it gets none and never turns"};
    static constexpr LogEvent ValueClamped{
        2052937184, "SpikeValueClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Given}'; {Used} is used"};
};

class SpikesMechanism : public ILevelMechanism, public ILoopingSoundOwner {
public:
    // Electrode times above this many seconds are cut down to it.
    static constexpr float MaxElectrodeSeconds = 3600.0f;
    // Angles beyond a turn either way are reduced to within one.
    static constexpr int AngleLimit = 360;

    static void Register(LevelObjectFactory& catalog);
    // Builds the spike of the element and adds it to the level's spikes; none (logged) when refused.
    static std::shared_ptr<Spikes> Load(MechanismContext& context, const pugi::xml_node& element,
                                        const LevelPlacement& placement);
    // The group id of a "toggled" text: none, empty or exactly "false" is no group; otherwise the
    // whole number it reads as, or 0.
    static int ToggleGroup(const pugi::xml_node& element);

    // Every spike of the group turns.
    void RotateAllSpikesWithID(MechanismContext& context, int group);
    void PressRotationButton(MechanismContext& context, Spikes& spike);

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    bool SuppressesRopeHighlight(const MechanismContext& context, Vector world) const override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    void StopLoopingSounds(MechanismContext& context) override;
    void RestartLoopingSounds(MechanismContext& context) override;

    const std::vector<std::shared_ptr<Spikes>>& List() const { return spikes; }

private:
    // One spike's hazard step: false when it broke a candy (the rest wait for the next step).
    bool StepSpike(MechanismContext& context, Spikes& spike, float delta);

    std::vector<std::shared_ptr<Spikes>> spikes;
};

}  // namespace corvx
