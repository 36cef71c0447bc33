// The level's bubbles in the scene step: each step the free bubbles catch a candy that comes into their
// square, bubbled candies are lifted against gravity, a tap on a bubbled candy pops its bubble, and the
// free bubbles are drawn in their layer. As the level's bubble keeper it bursts or lets go of a body's
// bubble when the scene or another mechanism asks.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "mechanisms/bubbles/ParkedGhostBubble.h"
#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class Animation;
class Bubble;
class CandyBody;
class MechanismContext;
class Texture2D;

class BubbleMechanism : public ILevelMechanism,
                        public IBubbleKeeper,
                        public IRiderKeeper,
                        public IBubbleFormMaker {
public:
    explicit BubbleMechanism(std::shared_ptr<Texture2D> bubbleTexture);

    // The level's bubble mechanism, made and registered with the first bubble.
    static std::shared_ptr<BubbleMechanism> ForLevel(MechanismContext& context);
    // Appends a bubble; bubbles catch in the order they were added.
    void Add(std::shared_ptr<Bubble> bubble);
    // The bubble leaves the list (a ghost's bubble that faded away).
    void Remove(const Bubble* bubble);
    const std::vector<std::shared_ptr<Bubble>>& Bubbles() const { return bubbles; }

    // ---- rider keeper: Bubbles ride belts first, before the stars.
    static constexpr int Rank = 0;
    int CarriedRank() const override { return Rank; }
    void OfferCarried(std::vector<std::shared_ptr<CarriedItem>>& items) const override;
    void OfferSpun(std::vector<std::shared_ptr<SpunItem>>& items) const override;

    // Bubbles phase: the catch; Carriers phase: the lift.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    // A press within the tap square of a bubbled candy pops its bubble and ends the touch there.
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // ---- bubble keeper: only for bodies that one of this mechanism's bubbles holds
    // Lets go of the body (its ghost and parked second ghost bubble too), tells the tutorial, then the
    // pop at `at`.
    bool PopCandyBubbleAt(MechanismContext& context, CandyBody& body, Vector at) override;
    // Eaten: the pop where the body's picture is; broken: the pop at its point; otherwise no pop.
    bool ReleaseBubbleForRemoval(MechanismContext& context, CandyBody& body,
                                 CandyRemovalReason reason) override;
    // The sound "bubble_break" and the pop picture in the effects pool.
    void PopBubbleAt(MechanismContext& context, Vector at) override;
    // Any bubble parked for an earlier joining is let go first. When each half sat in a different
    // ghost's bubble, the whole candy keeps the first half's bubble and the second is parked, its ghost
    // still in bubble form, until the whole candy's bubble pops, the candy leaves or halves join again.
    void HalvesJoined(MechanismContext& context, const std::shared_ptr<CandyBody>& whole, CandyBody& first,
                      CandyBody& second) override;
    // Whether `bubble` waits parked for a joined candy.
    bool IsParked(const ICandyBubble* bubble) const override;

    // ---- form maker: a ghost's bubble is one of the level's bubbles, made with the pictures of
    // "obj_bubble" and the ghost's look
    std::shared_ptr<IFormBubble> MakeFormBubble(MechanismContext& context, Vector at,
                                                std::shared_ptr<IFormLook> look) override;
    void DropFormBubble(const IFormBubble& bubble) override;

    // What a body wears for the bubble that holds it: the plain and the ghost's bubble picture, each
    // made on the first catch that needs it as a child of the body's picture, and whether the bubble
    // that holds it is a ghost's.
    struct BodyDress {
        std::weak_ptr<CandyBody> body;
        std::shared_ptr<Animation> plain;
        std::shared_ptr<Animation> ghostly;
        bool ghost = false;
    };
    // The body is held by `bubble` (a ghost's when `ghost`): it wears the bubble's own look (a ghost's)
    // when the bubble has one, else the plain picture; the other is hidden. A body whose family draws
    // it itself (CandyContext::selfDrawn) wears no picture.
    void Dress(const std::shared_ptr<CandyBody>& body, const Bubble& bubble, bool ghost);
    // The body's dress; none before its first catch.
    const BodyDress* DressOf(const CandyBody& body) const;

private:
    void CatchCandies(MechanismContext& context, float delta);
    void LiftBubbledCandies(MechanismContext& context, float delta);
    bool Holds(const CandyBody& body) const;
    // The ghost that owned the body's bubble and a parked second ghost bubble let go.
    void ReleaseGhosts(MechanismContext& context, CandyBody& body);
    // The parked bubble (of `owner` only, unless none is given) lets its ghost go back to idle.
    void CancelParked(MechanismContext& context, const CandyBody* owner);
    // The body's bubble and ghost flag are cleared and both bubble pictures hidden.
    void Clear(CandyBody& body);
    BodyDress* FindDress(const CandyBody& body);

    std::shared_ptr<Texture2D> texture;
    std::vector<std::shared_ptr<Bubble>> bubbles;
    std::optional<ParkedGhostBubble> parked;
    std::vector<BodyDress> dresses;  // one per body a bubble held, in the order of first catch
};

}  // namespace corvx
