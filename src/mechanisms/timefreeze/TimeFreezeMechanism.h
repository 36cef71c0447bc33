// The level's time-freeze switches as one mechanism: a tap on a switch (pressed and released by the same
// pointer over the same switch) freezes time or lets it run again. While time is frozen the candies
// hold still exactly where they were, the looping sounds of moving things fall silent and the wave
// overlay covers the view. Loads the "pauseSwitcher" element.
#pragma once

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class LevelObjectFactory;
class PauseSwitcher;
class PauseSwitcherWaves;
struct LevelPlacement;

class TimeFreezeMechanism : public ILevelMechanism, public IVisibleAreaListener {
public:
    // The size the wave overlay covers, view units.
    static constexpr float CoverWidth = 2560.0f;
    static constexpr float CoverHeight = 1440.0f;

    static void Register(LevelObjectFactory& catalog);
    static std::shared_ptr<PauseSwitcher> Load(MechanismContext& context, const pugi::xml_node& element,
                                               const LevelPlacement& placement);

    // The first switch whose box holds the world point; none.
    std::shared_ptr<PauseSwitcher> PauseSwitcherAt(Vector world) const;
    // Freezes time, or lets it run: every switch and the overlay show it, the looping sounds stop or
    // start again, the tutorials hear of it.
    void ToggleTimeFreeze(MechanismContext& context);
    // Every active candy body stays exactly where the step in which time froze left it, with no motion
    // left; `firstFrozenStep` for that step itself.
    static void HoldFrozenPoints(MechanismContext& context, bool firstFrozenStep);

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    // The wave overlay and its frame cover the whole view, whatever the window's shape.
    void VisibleAreaChanged(const VisibleArea& area) override;

    const std::vector<std::shared_ptr<PauseSwitcher>>& Switchers() const { return switchers; }
    const std::shared_ptr<PauseSwitcherWaves>& Waves() const { return waves; }

private:
    std::vector<std::shared_ptr<PauseSwitcher>> switchers;
    std::shared_ptr<PauseSwitcherWaves> waves;
    std::shared_ptr<PauseSwitcher> pressed;
    int32_t pressingPointer = -1;
    // Time froze since the last hold: the next hold takes the candies' places as they are.
    bool holdPending = false;
};

}  // namespace corvx
