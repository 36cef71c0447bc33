// The interchangeable parts of a rope anchor, chosen when the level loads: how it gets its rope (built
// at load, caught within a radius, or shot by a gun), how it moves (not at all, along its path, or
// dragged along a rail), and the optional suction mount, wheel and spider. GrabAxisResolver picks them
// from what the level asks for.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ValueTypes.h"
#include "game/AnchorMotion.h"
#include "game/RopeSource.h"

namespace corvx {

class Animation;
class BaseElement;
class Bungee;
class Image;
class HorizontallyTiledImage;

// The rope is built by the loader; the source never attaches one itself.
class PreAttachedSource : public RopeSource {};

// A gun shoots its rope to the candy when tapped, once.
class GunSource : public RopeSource {
public:
    // Indicator quads.
    static constexpr int IndicatorReady = 2;
    static constexpr int IndicatorSpent = 3;

    bool CanAttach() const { return !fired; }
    // Length of the rope a gun shoots to a candy `distance` away: max(distance - s, s), s being 105 on the
    // desktop model and 90 on the mobile one.
    static float RopeLength(float distance);
    // fired; fire angle = the direction from the candy to the anchor in degrees + 90; the candy's
    // rotation is remembered; the cup turns to the fire angle.
    void Fire(Vector anchor, Vector candy, float candyRotation);
    // Until fired the barrel points from the candy to the anchor.
    void TrackAim(Vector anchor, Vector candy);
    // Once fired the cup turns with the candy and, unless it is falling (timeline 2), sits on it.
    void TrackFiredCup(Vector candy, float candyRotation);
    // The indicator shows "spent" when disabled or fired, "ready" otherwise.
    void SetDisabled(bool disabled);
    // Not released: the cup fades in place (timeline 1); released: it falls and fades (timeline 2), only
    // while it is still opaque white.
    void OnRopeCut(bool released);

    std::shared_ptr<Image> baseImage;
    std::shared_ptr<Image> barrelImage;
    std::shared_ptr<Image> indicatorImage;
    std::shared_ptr<Animation> cup;
    float fireAngle = 0;     // degrees
    float fireRotation = 0;  // the candy's rotation at fire time, degrees
    float cupAngle = 0;      // degrees
    bool fired = false;
};

// The anchor moves along its mover path.
class PathMotion : public AnchorMotion {};

// The player drags the anchor along a rail.
class RailMotion : public AnchorMotion {
public:
    // Half the side of the square around the anchor that starts a drag.
    static constexpr float GripHalfSize = 65.0f;

    // Range: from c - offset to c - offset + length, c being y for a vertical rail and x otherwise.
    RailMotion(bool vertical, float length, float offset, float x, float y);

    // Starts a drag when (x, y) lies in [anchor - 65, anchor + 65) on both axes.
    bool TryBeginDrag(Vector anchor, int touchIndex, float x, float y);
    int DraggingTouch() const { return draggingTouch; }
    void EndDrag() { draggingTouch = -1; }
    // Where the anchor at `anchor` moves along the rail for the touch, clamped to the range.
    Vector DragTo(Vector anchor, float x, float y) const;

    float length = 0, offset = 0;
    float rangeMin = 0, rangeMax = 0;
    int draggingTouch = -1;
    bool vertical = false;
    std::shared_ptr<HorizontallyTiledImage> bar;
    std::shared_ptr<Image> handleIdle;
    std::shared_ptr<Image> handleDragging;
};

// The sucker that holds an anchor to its wall until it is kicked off. The anchor's rope head is the
// sucker's point: pinned while mounted, hanging like a weight while kicked.
class SuctionMount {
public:
    static constexpr int StainsAtStart = 10;
    static constexpr float StickDelay = 0.05f;  // seconds after the re-stick tap

    explicit SuctionMount(bool mountedAtStart) : mounted(mountedAtStart) {}
    bool IsMounted() const { return mounted; }
    bool FollowsPlatform() const { return mounted; }
    // The mount lets go of its wall (at load, before a rope is there).
    void Kick() {
        mounted = false;
        restickTimer = -1;
    }
    // The mount lets go: the rope's head (when a rope is held) is unpinned and weighs 0.1.
    void Kick(Bungee* rope);
    // The mount sticks where its rope's head is: pinned there, weighing 0.02.
    void Remount(Bungee* rope);
    // The re-stick countdown: true once, on the step it passes 0.05 s.
    bool TickSticking(float delta);
    // A stain to leave on the wall: its alpha (stains left / 10) while any are left.
    bool TakeStain(float& alpha);
    // While kicked, where the back and front pictures go.
    Vector BackPosition(Vector anchor, const Bungee* rope) const;
    Vector FrontPosition(Vector anchor, const Bungee* rope) const;

    bool mounted = true;
    int stains = StainsAtStart;
    float restickTimer = -1;  // -1: not counting
};

// The wheel that reels an anchor's rope in and out as the player turns it.
class WheelControl {
public:
    // Half the side of the square around the anchor that takes a press.
    static constexpr float GripHalfSize = 110.0f;
    // The rope is not lengthened past this (desktop model; the mobile model's is 1500).
    static float MaxRopeLength();
    // The smallest and largest roll of one move (desktop 1 and 4.5, mobile 3 and 6).
    static float MinRollStep();
    static float MaxRollStep();

    // A press in [anchor - 110, anchor + 110) on both axes starts turning the wheel. True then.
    bool TryBeginOperating(Vector anchor, int pointer, float x, float y);
    // A move of the turning finger: the wheel turns by the finger's angle about the anchor and the rope
    // rolls out (turned one way) or in (the other way, and when the finger moves straight at the
    // centre) by that angle, bounded per move. Nothing when the point did not move.
    void HandleRotate(Vector anchor, Bungee* rope, float x, float y);
    void EndOperating() { operatingTouch = -1; }
    // The reel shrinks as the rope grows: scale clamp(1 - 0.7 L / 700, 0, 1.2) for a rope of length L,
    // 0 without a rope.
    void UpdateArmScale(const Bungee* rope);
    // The roll of one move that turned the wheel by `degrees` (already in [-180, 180]).
    static float RollStep(float degrees);
    // Degrees the line from `centre` turned moving its end from `start` to `end`, in (-360, 360).
    static float TurnAngle(Vector start, Vector end, Vector centre);

    int operatingTouch = -1;
    bool first = true;
    bool scaleFollowsRope = true;
    Vector lastTouch;
    std::shared_ptr<Image> glow;
    std::shared_ptr<Image> body;
    std::shared_ptr<Image> operated;
    std::shared_ptr<Image> idle;
};

// The spider that waits on an anchor and crawls down its rope once the rope is there.
class SpiderRider {
public:
    static constexpr int Idle = 0;
    static constexpr int Armed = 1;
    static constexpr int Crawling = 2;
    static constexpr int Won = 3;
    static constexpr int Busted = 4;

    // Armed when asked (the rope arrived), idle again when not; a crawling, won or busted spider keeps
    // its state.
    void Arm(bool armed) {
        if (state == Crawling || state == Won || state == Busted) return;
        state = armed ? Armed : Idle;
    }
    bool ShouldBustOnRopeCut() const { return state == Armed || state == Crawling; }
    // An armed spider starts crawling; true when it did (the caller plays its wake-up).
    bool Activate() {
        if (state != Armed) return false;
        state = Crawling;
        return true;
    }

    int state = Idle;
    float crawled = 0;  // level units along the rope
    bool arrived = false;
    std::shared_ptr<Animation> animation;
};

// What the loader asks of an anchor.
struct GrabSetup {
    bool gun = false;
    bool wheel = false;
    bool kickable = false;
    float radius = -1;  // -1: none
    float railLength = 0;
    bool hasPath = false;
    bool vertical = false;
    float railOffset = 0;
    float x = 0, y = 0;
};

struct GrabAxes {
    std::shared_ptr<RopeSource> source;
    std::shared_ptr<AnchorMotion> motion;
    std::shared_ptr<SuctionMount> mount;  // none without "kickable"
    std::shared_ptr<WheelControl> wheel;  // none without "wheel"
};

class GrabAxisResolver {
public:
    // Source: a gun; else radius -1 pre-attached; else auto-radius (radius, x, y). Motion: a path; else
    // a rail when its length is above 0; else static. A mount that starts unmounted when kicked.
    static GrabAxes Resolve(const GrabSetup& setup, bool kicked);
};

}  // namespace corvx
