// The level's mechanical hands in the scene step: each hand turns its segments, carries the candy it
// holds on its claw, catches a candy that comes within reach (taking it from another hand), settles
// back to idle once a dropped candy is away, and claps with another idle hand it meets. A tap on a
// holding claw lets the candy go; a tap near a joint button turns that segment. The scene and the other
// mechanisms make a hand let go through the hand-keeper role.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class CandyContext;
class Image;
class MechanicalHand;
class MechanismContext;
class Texture2D;

class HandMechanism : public ILevelMechanism, public IHandKeeper, public ICandyHolder {
public:
    explicit HandMechanism(std::shared_ptr<Texture2D> texture);

    void Add(std::shared_ptr<MechanicalHand> hand);
    const std::vector<std::shared_ptr<MechanicalHand>>& Hands() const { return hands; }
    const std::shared_ptr<Texture2D>& Texture() const { return texture; }

    // The Hands phase: UpdateHands with the step.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void UpdateHands(MechanismContext& context, float delta);
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    bool HoldsCandy() const override;

    // The candy whose attachments name the hand; none.
    static std::shared_ptr<CandyContext> HandHeldCandy(const MechanismContext& context,
                                                       const MechanicalHand& hand);
    // The nearest candy to the hand's claw point that a hand may take (present, grabbable by hands, in no
    // lantern and in no hat), with its distance; none (distance: the largest float).
    static std::shared_ptr<CandyContext> NearestGrabbableCandy(const MechanismContext& context,
                                                               const MechanicalHand& hand, float& distance);

    // ---- roles
    bool IsHolding(const ICandyHand& hand) const override;
    void DetachHandsForPoint(MechanismContext& context, ConstrainedPoint& point, bool bouncerHit) override;
    void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                      const CandyAttachmentSnapshot& detached, CandyLetGo why) override;

private:
    // The hand of this keeper that is `hand`; none.
    std::shared_ptr<MechanicalHand> Own(const ICandyHand* hand) const;
    void Catch(MechanismContext& context, MechanicalHand& hand, CandyContext& candy);
    // The held candy's pictures at their catch scale times the running catch bounce.
    static void BounceCandy(MechanicalHand& hand, CandyContext& candy);
    // The claw lets go of the point: the tie is undone and the hand starts releasing.
    static void Untie(MechanicalHand& hand, ConstrainedPoint* point, bool quiet);
    void PlayClap(MechanismContext& context, Vector at);
    void DrawHand(const MechanicalHand& hand);
    void DrawQuadAt(int quad, Vector at, float rotation, float scaleX = 1, float scaleY = 1);

    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Image> picture;  // reused for every quad drawn
    std::vector<std::shared_ptr<MechanicalHand>> hands;
};

}  // namespace corvx
