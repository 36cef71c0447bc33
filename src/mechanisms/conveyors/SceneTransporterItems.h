// The scene's own level objects as belt items: a star and a rope anchor live in the scene's lists, so
// the belt carries them through these views, one per object, which the belt set makes once and keeps.
#pragma once

#include <memory>

#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class Grab;
class Star;

class StarOnBelt : public ITransporterItem, public ITransporterBindAware, public ITransporterScaleAware {
public:
    explicit StarOnBelt(std::shared_ptr<Star> star) : star(std::move(star)) {}
    const std::shared_ptr<Star>& Object() const { return star; }

    float PositionOnTransporter() const override;
    void SetPositionOnTransporter(float position) override;
    Vector BindPoint() const override;
    void SetBindPoint(Vector point) override;
    float CollisionRadius() const override { return TransporterItemTable::Star.collisionRadius; }
    float MinScale() const override { return TransporterItemTable::Star.minScale; }
    float MaxScale() const override { return TransporterItemTable::Star.maxScale; }
    void SetTransporterScale(float scale) override;
    void SetIsDrawnByTransporter(bool drawn) override;
    void WillBind() override;
    // A star is scaled as a whole element.
    void ApplyTransporterScale(float scale) override;

private:
    std::shared_ptr<Star> star;
};

class AnchorOnBelt : public ITransporterItem,
                     public ITransporterBindAware,
                     public ITransporterSideSwitchAware,
                     public ITransporterScaleAware {
public:
    explicit AnchorOnBelt(std::shared_ptr<Grab> grab) : grab(std::move(grab)) {}
    const std::shared_ptr<Grab>& Object() const { return grab; }
    // A mounted sucker, or an anchor that does not move by itself, goes where its platform goes.
    bool FollowsPlatform() const;
    bool HasStaticMotion() const;
    // Its rope exists and was built with the level.
    bool HoldsPreAttachedRope() const;

    float PositionOnTransporter() const override;
    void SetPositionOnTransporter(float position) override;
    Vector BindPoint() const override;
    void SetBindPoint(Vector point) override;
    float CollisionRadius() const override { return TransporterItemTable::Grab.collisionRadius; }
    float MinScale() const override { return TransporterItemTable::Grab.minScale; }
    float MaxScale() const override { return TransporterItemTable::Grab.maxScale; }
    void SetTransporterScale(float scale) override;
    void SetIsDrawnByTransporter(bool drawn) override;
    void WillBind() override;
    void DidMoveToOtherSide() override;
    void ApplyTransporterScale(float scale) override;

private:
    std::shared_ptr<Grab> grab;
};

}  // namespace corvx
