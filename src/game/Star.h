// A star: a collectible of a level. It may be timed (it expires when its countdown reaches 0), move
// along a mover path, ride a conveyor belt, and take a look that shows whether light reaches it (the
// night's, IStarLook).
//
// What the scene step uses:
//   - Position() and the collision box: `boundingBox` relative to drawX, drawY (the loader sets the
//     scene's star box), tested with GameObject::ObjectsIntersect;
//   - Update(paused, 0.016) / Update(0.016): the countdown of a timed star and its look's fading;
//   - IsTimed(), Expired() (a timed star whose time left reached exactly 0), timeLeft;
//   - CanBeCollected(): not expired and, with a look, lit;
//   - PlayExpiry(): the fades of an expiring star (its own timeline 1 and the timer's);
//   - SetLitState(lit): called by what lights the stars.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "game/LevelTextureSource.h"
#include "visual/GameObject.h"

namespace corvx {

class Animation;
class Image;
class Star;

// A look a star takes besides its own, showing whether light reaches it (the night's); a star with one
// is collected only while lit. Given before the star makes its pictures.
class IStarLook {
public:
    virtual ~IStarLook() = default;
    // The star's body picture, in place of its own; none: the star shows no body.
    virtual std::shared_ptr<Image> Body(const LevelTextureSource& textures) = 0;
    // Its own pictures, added over the body and the sparkle.
    virtual void AddLayers(Star& star) = 0;
    // Each update, before the star's own (its fading toward lit or unlit).
    virtual void Update(Star& star) = 0;
    // Light reached the star or left it; `first`: the star's first state, taken without show.
    virtual void LitChanged(Star& star, bool lit, bool first) = 0;
};

class Star : public GameObject {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Transporter figures.
    static constexpr float TransporterCollisionRadius = 60.0f;
    static constexpr float TransporterMinScale = 0.5f;
    static constexpr float TransporterMaxScale = 1.0f;
    // The collision box in the local coordinates of the star's picture.
    static Rectangle BoundingBox();
    // Timeline ids.
    static constexpr int IdleBobTimeline = 0;
    static constexpr int ExpiryTimeline = 1;

    Star() = default;

    Vector Position() const { return {x, y}; }
    bool IsTimed() const { return timeout > 0; }
    // A timed star whose countdown has reached 0: it can no longer be collected.
    bool Expired() const { return IsTimed() && timeLeft == 0; }
    bool CanBeCollected() const { return !Expired() && (!look || lit); }

    // The size from "obj_star_idle" (it draws no quad of its own), then the pictures: the timer of a timed
    // star, the idle bob, the body (the look's, with a look), the sparkle, and the look's own pictures.
    // Call once, after the timeout and the look are set.
    void CreateAnimations(const LevelTextureSource& textures);
    // The countdown (1 per second toward 0, only for a timed star), the look's fading, then the object's
    // own update.
    void Update(float delta) override;
    // The timer with its remaining-time dial, then the star's children.
    void Draw() override;
    // Plays the fades of an expiring star: the star's timeline 1 and its timer's.
    void PlayExpiry();

    // Without a look: always lit. With one: a change (or the first state) goes to the look.
    void SetLitState(bool isLit);

    // ---- transporter
    Vector BindPoint() const { return Position(); }
    void SetBindPoint(float bx, float by) { x = bx, y = by; }
    // Stops the idle bob.
    void WillBind();

    float timeLeft = 0;  // seconds
    std::shared_ptr<Animation> timer;
    std::shared_ptr<Animation> sparkle;
    std::shared_ptr<Image> body;
    std::shared_ptr<IStarLook> look;  // none: the star's own look, always lit
    float timeout = 0;                // seconds; 0 or less: not timed
    bool isDrawnByTransporter = false;
    bool litStateKnown = false;
    bool lit = false;
};

}  // namespace corvx
