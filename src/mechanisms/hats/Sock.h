// A teleport hat: a candy falling into its opening leaves by the other hat of its group. The hat turns
// about its position, may follow a mover path and ride a conveyor belt; from group 2 up it wears a band
// in the group's colour.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"

namespace corvx {

class Animation;
class Image;
class Texture2D;

class Sock : public GameObject, public CarriedItem, public ITeleportHat {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;
    using Line = std::pair<Vector, Vector>;

    static constexpr int Blocked = 0;  // a flying candy went in: waits for a step without touches
    static constexpr int Used = 1;     // was just an exit
    static constexpr int Ready = 2;
    static constexpr float ReadyDelay = 0.8f;
    static constexpr float Scale = 0.7f;
    // The hat turns about the point this far below its top; the scene draws it this much higher.
    static constexpr float PivotBelowTop = 85.0f;
    static constexpr int FlashTimeline = 0;
    static constexpr int QuadsNeeded = 5;

    // "obj_sock_xmas" at Christmas for groups below 2, "obj_hat" otherwise.
    static const char* TextureFor(int group, bool christmas);

    int group = 0;
    int state = Ready;
    std::string textureName;
    float angleRadians = 0;
    float readyTimer = 0;
    Line catchLine1;
    Line catchLine2;
    std::shared_ptr<Animation> flashAnimation;
    std::shared_ptr<Image> bandBase;
    std::shared_ptr<Image> bandTint;

    // The hat of `group` at (x, y) turned by `rotationDegrees`, its picture from `texture` (none, or one
    // without the hat's quads: the hat works unseen), its band from `bandTexture` tinted `band` for
    // groups 2 and up.
    void InitAt(int groupNumber, float posX, float posY, const std::shared_ptr<Texture2D>& texture,
                const std::string& name, const std::shared_ptr<Texture2D>& bandTexture, RGBAColor band);
    // angleRadians and the catch lines from the position and rotation.
    void UpdateRotation();
    void Update(float delta) override;
    void Draw() override;
    // The flash over the opening (a candy goes in or comes out).
    void PlayFlash();
    // Whether either catch line crosses the square of half-size `half` about `point`.
    bool CatchLinesTouch(Vector point, float half) const;
    // Where a candy leaves and the direction it leaves in (unit vector).
    Vector ExitPoint() const;
    Vector ExitDirection() const;

    // ---- carried
    Vector BindPoint() const override;
    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::Sock; }

private:
    void AddBandLayer(const std::shared_ptr<Texture2D>& bandTexture, int frame,
                      std::shared_ptr<Image>& layer);
};

}  // namespace corvx
