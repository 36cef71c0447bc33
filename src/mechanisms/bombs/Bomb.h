// A bomb: a candy-like body that explodes when a candy, another bomb or a spike touches it. The
// explosion pushes every body within the blast radius away, lets go of the bomb's ropes and leaves
// flying debris a moment later.
#pragma once

#include <memory>
#include <string>

#include "game/LevelTextureSource.h"
#include "game/MechanismLinks.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"

namespace corvx {

class ConstrainedPoint;

class Bomb : public GameObject, public ICandyBomb, public ITransporterItem, public ITransporterBindAware {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Quads of "obj_bomb": the bomb, then five debris pieces.
    static constexpr int BombQuad = 0;
    static constexpr int FirstDebrisQuad = 1;
    static constexpr int DebrisQuads = 5;
    static constexpr int Quads = 6;

    // The bomb's picture from "obj_bomb" (none without it: the bomb still explodes).
    void Build(std::shared_ptr<ConstrainedPoint> bombPoint, std::string bombNumber,
               const LevelTextureSource& textures);
    // Element update, then follows the point.
    void Update(float delta) override;
    void SyncToConstraint();

    const std::string& Number() const { return number; }
    const std::shared_ptr<ConstrainedPoint>& Point() const { return point; }

    // ---- transporter item
    float PositionOnTransporter() const override { return positionOnTransporter; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter = position; }
    Vector BindPoint() const override { return {x, y}; }
    void SetBindPoint(Vector at) override;
    float CollisionRadius() const override { return TransporterItemTable::Bomb.collisionRadius; }
    float MinScale() const override { return TransporterItemTable::Bomb.minScale; }
    float MaxScale() const override { return TransporterItemTable::Bomb.maxScale; }
    void SetTransporterScale(float scale) override { transporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { drawnByTransporter = drawn; }
    void WillBind() override { drawnByTransporter = true; }

    float positionOnTransporter = 0;
    float transporterScale = 1;
    bool drawnByTransporter = false;
    // Set once by the explosion; a detonated bomb never goes off again.
    bool detonated = false;

private:
    std::shared_ptr<ConstrainedPoint> point;
    std::string number;
};

}  // namespace corvx
