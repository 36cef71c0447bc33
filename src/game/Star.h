// A star: a collectible of a level. It may be timed (it expires when its countdown reaches 0), move
// along a mover path, ride a conveyor belt, and on night levels it has a lit and an unlit look.
//
// What the scene step uses:
//   - Position() and the collision box: `boundingBox` relative to drawX, drawY (the loader sets the
//     scene's star box), tested with GameObject::ObjectsIntersect;
//   - Update(paused, 0.016) / Update(0.016): the countdown of a timed star and the night fading;
//   - IsTimed(), Expired() (a timed star whose time left reached exactly 0), timeLeft;
//   - CanBeCollected(): not expired and, on a night level, lit;
//   - PlayExpiry(): the fades of an expiring star (its own timeline 1 and the timer's);
//   - SetLitState(lit): called by the night lighting.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "game/LevelTextureSource.h"
#include "visual/GameObject.h"

namespace corvx {

class Animation;
class Image;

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
    // Alpha the night layers change by per update.
    static constexpr float NightFadeStep = 0.1f;
    // Timeline ids.
    static constexpr int IdleBobTimeline = 0;
    static constexpr int ExpiryTimeline = 1;

    Star() = default;

    Vector Position() const { return {x, y}; }
    bool IsTimed() const { return timeout > 0; }
    // A timed star whose countdown has reached 0: it can no longer be collected.
    bool Expired() const { return IsTimed() && timeLeft == 0; }
    bool CanBeCollected() const { return !Expired() && (!night || lit); }

    // The size from "obj_star_idle" (it draws no quad of its own), then the pictures: the timer of a timed
    // star, the idle bob, the body, the sparkle, and on a night level the night layer and the light
    // bursts. Call once, after the timeout and the night flag are set.
    void CreateAnimations(const LevelTextureSource& textures);
    // The countdown (1 per second toward 0, only for a timed star), the night fading, then the object's
    // own update.
    void Update(float delta) override;
    // The timer with its remaining-time dial, then the star's children.
    void Draw() override;
    // Plays the fades of an expiring star: the star's timeline 1 and its timer's.
    void PlayExpiry();

    // Day level: always lit. Night level: the first state is taken without show (an unlit start makes the
    // bright layers transparent at once); later changes play the light-on or light-off burst.
    void SetLitState(bool isLit);
    // On a night level the body, the sparkle and the night layer are shown.
    void UpdateNightVisibility();
    // alpha = clamp(alpha + delta, 0, 1); nothing for none.
    static void AdjustNightAlpha(BaseElement* element, float delta);

    // ---- transporter
    Vector BindPoint() const { return Position(); }
    void SetBindPoint(float bx, float by) { x = bx, y = by; }
    // Stops the idle bob.
    void WillBind();

    float timeLeft = 0;  // seconds
    std::shared_ptr<Animation> timer;
    std::shared_ptr<Animation> sparkle;
    std::shared_ptr<Animation> nightLayer;
    std::shared_ptr<Image> body;
    std::shared_ptr<Animation> lightOn;
    std::shared_ptr<Animation> lightOff;
    float timeout = 0;  // seconds; 0 or less: not timed
    float positionOnTransporter = 0;
    float transporterScale = 1.0f;
    bool night = false;
    bool isDrawnByTransporter = false;
    bool litStateKnown = false;
    bool lit = false;
};

}  // namespace corvx
