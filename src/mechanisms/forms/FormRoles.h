// The roles through which one family shows another family's object as one of its own forms (a ghost
// turns into a bubble or a bouncer): the form maker is the other family's mechanism, which makes a real
// object of its kind (it joins that family's list and works like its own) wearing the asking family's
// look, and lets it go again. Neither family names the other's classes.
#pragma once

#include <functional>
#include <memory>

#include "core/ValueTypes.h"

namespace corvx {

class Animation;
class BaseElement;
class ICandyBubble;
class MechanismContext;

// The look the asking family gives the object it shows (a ghost's clouds); the object calls it.
class IFormLook {
public:
    // Makes an animation the plain picture of a candy in this kind of bubble; false without the pictures.
    using CandyBubbleDresser = std::function<bool(Animation&)>;

    virtual ~IFormLook() = default;
    // Adds its pictures to the object once it is built (none to an object that could not be built).
    virtual void Dress(BaseElement&) {}
    // Whether the object may play the timeline `id` now; may change the object first (a bounce during
    // the fade-in shows it whole). Yes by default.
    virtual bool MayPlayTimeline(BaseElement&, int) { return true; }
    // Draws what lies behind the object, just before it is drawn (a ghost bouncer's rear clouds).
    virtual void DrawBehind(BaseElement&) {}
    // The picture a candy wears while the bubble holds it, built on `dressAsBubble`; none: the candy
    // wears the plain bubble.
    virtual std::shared_ptr<Animation> CandyPicture(const CandyBubbleDresser&) const { return nullptr; }
};

// A bubble shown as another family's form. It catches and lifts a candy like every bubble.
class IFormBubble {
public:
    virtual ~IFormBubble() = default;
    // The level object (its timelines fade it; the look's pictures are its children).
    virtual BaseElement& Element() = 0;
    // The bubble as the candies keep it.
    virtual const ICandyBubble& CandyBubble() const = 0;
    virtual Vector Position() const = 0;
    // It catches nothing more and only its base is drawn.
    virtual void Burst() = 0;
    // Its base is not drawn, for good.
    virtual void HideBase() = 0;
    virtual bool BaseHidden() const = 0;
};

// A bouncer shown as another family's form.
class IFormBouncer {
public:
    virtual ~IFormBouncer() = default;
    virtual BaseElement& Element() = 0;
};

// Bubble form maker: the mechanism of the level's bubbles.
class IBubbleFormMaker {
public:
    virtual ~IBubbleFormMaker() = default;
    // A free bubble at `at` (world units) wearing `look`, appended to the level's bubbles.
    virtual std::shared_ptr<IFormBubble> MakeFormBubble(MechanismContext& context, Vector at,
                                                        std::shared_ptr<IFormLook> look) = 0;
    // The bubble leaves the level's bubbles.
    virtual void DropFormBubble(const IFormBubble& bubble) = 0;
    // The bubble waits set aside for a candy joined from two halves.
    virtual bool IsParked(const ICandyBubble* bubble) const = 0;
};

// Bouncer form maker: the mechanism of the level's bouncers.
class IBouncerFormMaker {
public:
    virtual ~IBouncerFormMaker() = default;
    // A normal bouncer at `at` (world units) turned `angleDegrees`, wearing `look`, joined to the level's
    // bouncers.
    virtual std::shared_ptr<IFormBouncer> MakeFormBouncer(MechanismContext& context, Vector at,
                                                          float angleDegrees,
                                                          std::shared_ptr<IFormLook> look) = 0;
    // The bouncer leaves the level's bouncers.
    virtual void DropFormBouncer(const IFormBouncer& bouncer) = 0;
};

}  // namespace corvx
