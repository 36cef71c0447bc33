// What an axe and a bomb share: a level object that is the picture of its own candy-like body, follows
// that body's physics point, and rides a conveyor belt like any transporter item.
#pragma once

#include <memory>
#include <string>

#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"

namespace corvx {

class ConstrainedPoint;

class HangingBody : public GameObject, public ITransporterItem, public ITransporterBindAware {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    explicit HangingBody(TransporterItemFigures figures) : figures(figures) {}

    // Element update, then follows the point.
    void Update(float delta) override;
    // The element takes its point's position.
    void SyncToConstraint();

    const std::string& Number() const { return number; }
    const std::shared_ptr<ConstrainedPoint>& Point() const { return point; }

    float PositionOnTransporter() const override { return positionOnTransporter; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter = position; }
    Vector BindPoint() const override { return {x, y}; }
    // The element and its physics point move there.
    void SetBindPoint(Vector at) override;
    float CollisionRadius() const override { return figures.collisionRadius; }
    float MinScale() const override { return figures.minScale; }
    float MaxScale() const override { return figures.maxScale; }
    void SetTransporterScale(float scale) override { transporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { drawnByTransporter = drawn; }
    void WillBind() override { drawnByTransporter = true; }

    float positionOnTransporter = 0;
    float transporterScale = 1;
    bool drawnByTransporter = false;

protected:
    std::shared_ptr<ConstrainedPoint> point;
    std::string number;

private:
    TransporterItemFigures figures;
};

}  // namespace corvx
