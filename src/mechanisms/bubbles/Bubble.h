// A bubble: it floats at a fixed place until a candy touches it, then wraps the candy (the candy shows
// the bubble's look from then on) and leaves only its base picture behind. It can ride a conveyor belt
// and be turned by a disc.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"
#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/GameObject.h"

namespace corvx {

class Animation;
class Texture2D;

class Bubble : public GameObject,
               public ICandyBubble,
               public CarriedItem,
               public SpunItem,
               public IFormBubble {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Quads of "obj_bubble".
    static constexpr int OverlayQuad = 0;    // the floating bubble
    static constexpr int FirstBaseQuad = 1;  // the base: one of 1..3, chosen at load
    static constexpr int LastBaseQuad = 3;
    static constexpr int QuadsNeeded = 30;  // the candy loop and the pop need quads up to 29
    // The overlay's child id.
    static constexpr int OverlayChildId = 0;

    // Set when the bubble caught a candy; a popped bubble never catches again.
    bool popped = false;
    // The base is not drawn (it lies on a rotating disc, or a ghost bubble on a belt); never cleared.
    bool baseHidden = false;
    // The look of another family that shows the bubble as its form (a ghost's); none.
    std::shared_ptr<IFormLook> look;

    // The collision box of a bubble under the active physics model, relative to its top-left.
    static Rectangle BoundingBoxForModel();

    // Places a free bubble at `position` (world units) with a random base picture
    // and the floating overlay of `texture`. Without a texture, or with one that lacks the bubble's quads,
    // the bubble has no picture but still catches candies.
    void InitAt(const std::shared_ptr<Texture2D>& bubbleTexture, Vector position);

    // The floating overlay while it is attached; none after the catch.
    std::shared_ptr<BaseElement> Overlay();
    // The bubble has caught a candy: it is popped for the rest of the level and lets go of its overlay.
    void MarkCaught();

    // The base (unless hidden or drawn by a belt), then the children (the overlay while attached; a
    // burst bubble wearing a look draws no children).
    void Draw() override;
    // The look of a candy this bubble holds when it is not the plain one (its look's); none: the candy
    // wears the plain bubble.
    std::shared_ptr<Animation> CreateCandyPicture() const;

    // ---- carried: a popped bubble leaves its belt
    Vector BindPoint() const override { return {x, y}; }
    void SetBindPoint(Vector point) override;
    TransporterItemFigures BeltFigures() const override { return TransporterItemTable::Bubble; }
    bool LeftPlay() const override { return popped; }

    // ---- spun: a free bubble within a disc's wider reach hides its base and rides it, unless it is a
    // ghost's bubble (that stays with its ghost)
    Vector SpinPoint() const override { return {x, y}; }
    bool MaySpin() const override { return !popped; }
    bool WideDiscReach() const override { return true; }
    bool LiesOnDisc(const MechanismContext& context) override;
    void SpinTo(Vector at, float) override { SetBindPoint(at); }

    // ---- form bubble
    BaseElement& Element() override { return *this; }
    const ICandyBubble& CandyBubble() const override { return *this; }
    Vector Position() const override { return {x, y}; }
    void Burst() override { popped = true; }
    void HideBase() override { baseHidden = true; }
    bool BaseHidden() const override { return baseHidden; }

protected:
    void Dispose(bool disposing) override;

private:
    // The base picture, unless hidden or drawn by a belt.
    void DrawBase();

    std::shared_ptr<Texture2D> pictures;  // as given to InitAt
};

}  // namespace corvx
