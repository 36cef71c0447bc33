// What an axe and a bomb share: a level object that is the picture of its own candy-like body, follows
// that body's physics point, rides a conveyor belt like any transporter item, and is named by anchors
// by its number.
#pragma once

#include <memory>
#include <string>

#include "game/MechanismLinks.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"

namespace corvx {

class ConstrainedPoint;

class HangingBody : public GameObject, public CarriedItem, public INumberedBody {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    explicit HangingBody(TransporterItemFigures figures) : figures(figures) {}

    // Element update, then follows the point.
    void Update(float delta) override;
    // The element takes its point's position.
    void SyncToConstraint();

    const std::string& Number() const override { return number; }
    const std::shared_ptr<ConstrainedPoint>& Point() const { return point; }

    Vector BindPoint() const override { return {x, y}; }
    // The element and its physics point move there.
    void SetBindPoint(Vector at) override;
    TransporterItemFigures BeltFigures() const override { return figures; }

protected:
    std::shared_ptr<ConstrainedPoint> point;
    std::string number;

private:
    TransporterItemFigures figures;
};

}  // namespace corvx
