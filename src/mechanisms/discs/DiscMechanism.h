// The level's rotating discs in the scene: a press near a handle takes a disc (and lifts it above the
// discs it lies under), a move turns it with the finger and carries its riders, the step keeps each
// disc's riders (the anchors within its reach, and the spun things the rider keepers offer, whose
// classes it never knows), and the discs are drawn in their layer. Registers the "rotatedCircle" element.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"

namespace pugi {
class xml_node;
}

namespace corvx {

class LevelObjectFactory;
class RotatedCircle;
class SpunItem;
class Texture2D;

class DiscLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent SizeClamped{
        1748302915, "DiscSizeClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has size '{Size}'; {Used} is used"};
};

class DiscMechanism : public ILevelMechanism {
public:
    // The largest disc a level may ask for (level units): a disc many times the view is refused in
    // favour of this.
    static constexpr int MaxSize = 2000;

    // Registers the loader of "rotatedCircle": the level's discs go to its disc mechanism.
    static void Register(LevelObjectFactory& catalog);
    // The disc of the element at `centre`. A size below 0 or above MaxSize is held to 0..MaxSize with a
    // log line naming the level and the element; a missing or unreadable size is 0, and a disc of size 0
    // is built like any other (scale 0: its halves, handles and hub at their smallest scales).
    static std::shared_ptr<RotatedCircle> Load(const pugi::xml_node& element, Vector centre,
                                               const std::shared_ptr<Texture2D>& texture,
                                               const std::string& level);

    void Add(std::shared_ptr<RotatedCircle> disc);
    // Bottom first; the last is drawn on top.
    const std::vector<std::shared_ptr<RotatedCircle>>& Discs() const { return discs; }

    // Movers phase: the riders of every disc, the lifted discs' copies leave, each disc's update.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    MechanismTouch TouchMove(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    bool SuppressesRopeHighlight(const MechanismContext& context, Vector world) const override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // Whether the press at `world` takes a disc: the first (bottom first) with a shown handle within
    // reach; none else.
    std::shared_ptr<RotatedCircle> DiscUnder(Vector world) const;

private:
    void UpdateRiders(MechanismContext& context, RotatedCircle& disc);
    // What the rider keepers offer the discs now.
    const std::vector<std::shared_ptr<SpunItem>>& SpunItems(MechanismContext& context);
    void Lift(const std::shared_ptr<RotatedCircle>& disc);
    // Turns the disc by `turn` radians: every rider goes with it, and the stars near its hub.
    void Carry(MechanismContext& context, RotatedCircle& disc, float turn);
    // A rider moved by one disc gets a fresh binding on every other disc it rides.
    void Rebind(const RotatedCircle& mover, const void* object, Vector at);

    std::vector<std::shared_ptr<RotatedCircle>> discs;
    std::vector<std::shared_ptr<SpunItem>> spun;  // refilled by every ask
    bool spinTold = false;
};

}  // namespace corvx
