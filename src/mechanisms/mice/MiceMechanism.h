// The level's mice as a mechanism: the loader of "mouse" and "gap" (both a hole with its mouse), the
// step that moves the mice and lets the active one snatch a candy, the tap that makes it drop one, and
// the holes' and the mouse's drawing. It is the level's candy mouth (MechanismRoles.h).
#pragma once

#include <memory>
#include <string_view>

#include "core/Log.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class LevelObjectFactory;
class MiceObject;
class Mouse;

class MiceLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";
    static constexpr LogEvent ValueClamped{
        1770065196, "MouseValueClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Value}'; {Used} is used"};
    static constexpr LogEvent TooManyMice{
        1431248285, "MouseTooMany", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) is left out: a level holds at most {Limit} mice"};
};

class MiceMechanism : public ILevelMechanism, public ICandyMouth, public ICandyHolder {
public:
    static constexpr float DefaultRadius = 80.0f;     // level units
    static constexpr float MaxRadius = 1000.0f;       // level units
    static constexpr float DefaultActiveTime = 3.0f;  // seconds
    static constexpr float MaxActiveTime = 600.0f;    // seconds
    static constexpr size_t MaxMice = 64;
    static constexpr int PurposeMouse = 13;

    static void Register(LevelObjectFactory& catalog);

    explicit MiceMechanism(std::shared_ptr<MiceObject> mice) : mice(std::move(mice)) {}
    MiceObject& Mice() { return *mice; }

    // Movers phase (not while time is frozen): the mice move and the active one may snatch a candy.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    const ConstrainedPoint* CarriedPoint() const override;
    bool DropCandy(MechanismContext& context, const ConstrainedPoint& point) override;
    void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                      const CandyAttachmentSnapshot& detached, CandyLetGo why) override;

private:
    void PlaySounds(MechanismContext& context);
    void Regravitate(MechanismContext& context, ConstrainedPoint* point);

    std::shared_ptr<MiceObject> mice;
};

}  // namespace corvx
