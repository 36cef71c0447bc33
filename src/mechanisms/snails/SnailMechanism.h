// The level's snails in the scene step (the Carriers phase, from the last snail to the first): a waiting
// snail that a candy's box touches climbs on (a snail already on that candy falls off) and the candy
// weighs 3 more; a riding snail turns with its candy and pops the candy's bubble; a fallen one leaves.
// A tap on a weighed-down candy takes 3 off; once it weighs 1 again its snails fall off. Built from the
// "load" element (its "x" and "y").
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class LevelObjectFactory;
class Snail;
class Texture2D;

class SnailMechanism : public ILevelMechanism, public ISnailKeeper, public ICandyHolder {
public:
    static constexpr float SnailWeight = 3.0f;
    static constexpr float TapSquare = 60.0f;

    explicit SnailMechanism(std::shared_ptr<Texture2D> texture) : texture(std::move(texture)) {}
    static void Register(LevelObjectFactory& catalog);

    void Add(std::shared_ptr<Snail> snail);
    const std::vector<std::shared_ptr<Snail>>& Snails() const { return snails; }
    const std::shared_ptr<Texture2D>& Texture() const { return texture; }

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // ---- roles
    int ActiveSnailCount(const ConstrainedPoint& point) const override;
    void DetachSnails(MechanismContext& context, ConstrainedPoint& point) override;
    void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                      const CandyAttachmentSnapshot& detached, CandyLetGo why) override;

private:
    std::shared_ptr<Texture2D> texture;
    std::vector<std::shared_ptr<Snail>> snails;
};

}  // namespace corvx
