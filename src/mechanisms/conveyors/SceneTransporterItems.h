// The scene's own level objects as belt items: a star and a rope anchor live in the scene's lists, so
// the belt carries them through these views, one per object, which the belt set makes once and keeps.
#pragma once

#include <memory>

#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class Grab;
class Star;

// What a star and an anchor keep alike for a belt: the view keeps their ride; binding tells the object,
// which from then on is drawn as the belt's.
template <class Object>
class SceneObjectOnBelt : public CarriedItem, public ITransporterBindAware {
public:
    explicit SceneObjectOnBelt(std::shared_ptr<Object> object) : object(std::move(object)) {}

    Vector BindPoint() const override { return object->BindPoint(); }
    void WillBind() override { object->WillBind(); }

protected:
    std::shared_ptr<Object> object;
};

class StarOnBelt : public SceneObjectOnBelt<Star>, public ITransporterScaleAware {
public:
    using SceneObjectOnBelt::SceneObjectOnBelt;
    const std::shared_ptr<Star>& Object() const { return object; }

    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::Star; }
    // A star is scaled as a whole element.
    void ApplyTransporterScale(float scale) override;
};

class AnchorOnBelt : public SceneObjectOnBelt<Grab>,
                     public ITransporterSideSwitchAware,
                     public ITransporterScaleAware {
public:
    using SceneObjectOnBelt::SceneObjectOnBelt;
    const std::shared_ptr<Grab>& Object() const { return object; }
    // A mounted sucker, or an anchor that does not move by itself, goes where its platform goes.
    bool FollowsPlatform() const;
    bool HasStaticMotion() const;
    // Its rope exists and was built with the level.
    bool HoldsPreAttachedRope() const;

    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::Grab; }
    void DidMoveToOtherSide() override;
    void ApplyTransporterScale(float scale) override;
};

}  // namespace corvx
