// Mice: a level may have several mouse holes, and one mouse at a time is out. It comes out of its hole,
// looks around for its active time and goes back in. A candy within its grab radius while it is out is
// snatched (the ropes and hands holding it let go) and held up in its mouth; when its time is up the
// mouse takes the candy down, and the next mouse in the holes' index order comes out of its own hole
// with it. A tap on a mouse that holds a candy makes it drop the candy and go in. Every hole is drawn;
// only the active mouse is, with one set of pictures that passes from mouse to mouse.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class ConstrainedPoint;
class Image;
class MiceObject;
class Texture2D;

// The candy a mouse holds in its mouth.
struct MouseCarry {
    std::shared_ptr<ConstrainedPoint> point;
    std::shared_ptr<BaseElement> visual;
};

struct MouseGrab {
    static bool ShouldGrab(bool hasCandy, bool mayGrab, bool inRange) {
        return !hasCandy && mayGrab && inRange;
    }
};

// Moves an offset along timed points: linear between them, holding the last.
class MouthPathPlayer {
public:
    struct PathPoint {
        Vector offset;
        float time = 0;
    };
    // The offset `elapsed` seconds along `points`: linear between them, the last one after the end.
    static Vector Sample(const std::vector<PathPoint>& points, float elapsed);
    void Play(std::vector<PathPoint> newPoints);
    Vector Update(float delta);
    bool Playing() const { return playing; }
    Vector Current() const { return current; }

private:
    std::vector<PathPoint> points;
    float duration = 0;
    float elapsed = 0;
    bool playing = false;
    Vector current{};
};

class Mouse {
public:
    // Body animations, by id: the quads shown one after another, 0.05 s each.
    enum AnimationId {
        ComeOut = 0,
        ComeOutWithCandy = 1,
        LookAround = 2,
        Hold = 3,
        GoIn = 4,
        GoInWithCandy = 5
    };
    static constexpr float FrameSeconds = 0.05f;
    // The hop of a snatch: the pictures go 9 units out of the hole, 8 back in and home in 0.15 s.
    static constexpr float BounceSeconds = 0.15f;
    static constexpr int HoldQuad = 24;

    static const std::vector<int>& AnimationQuads(int id);

    explicit Mouse(MiceObject& owner) : owner(owner) {}

    void Initialize(float x, float y, float angleDegrees, float radius, float activeTime);
    // Comes out of its hole with the pictures, carrying `carry` when given.
    void Spawn(std::optional<MouseCarry> carry);
    void GrabCandy(std::shared_ptr<ConstrainedPoint> point, std::shared_ptr<BaseElement> visual);
    void AttachExistingCandy(MouseCarry carry);
    // Lets go of the candy, which drops from rest with its gravity back on; false when it held none.
    bool ReleaseCarriedCandy();
    void BeginRetreat();
    void Update(float delta);
    void Cleanup();
    // The body animation `id` came to its end.
    void TimelineFinished(int id);

    bool IsWithinGrabRadius(Vector point) const;
    bool IsClickable(float x, float y) const;
    bool IsBounceTimelinePlaying() const { return holdsSprites && bounceTime >= 0; }
    void EnableEyesBlink();
    void PlayAnimation(int id);

    std::vector<MouthPathPlayer::PathPoint> CreateEntryPath() const;
    std::vector<MouthPathPlayer::PathPoint> CreateExitPath() const;
    // The hop's key points in the world's axes, whole units truncated toward zero.
    std::vector<MouthPathPlayer::PathPoint> CreateBouncePath() const;
    // Where the pictures are drawn from the hole: the hop's point while it runs, else nothing.
    Vector SpriteOffset() const;

    // Takes the carry away (a hand-on to the next mouse).
    std::optional<MouseCarry> TakeCarry();

    int index = 0;
    Vector position{};
    float angle = 0;  // degrees: the way the mouse comes out (0 up)
    float grabRadius = 0;
    float activeTime = 0;
    bool out = false;
    bool retreating = false;
    bool mouthMoving = false;
    float timer = 0;
    std::optional<MouseCarry> carry;
    bool holdsSprites = false;
    // The body's animation and its frame, the eyes' blink and the bounce of a snatch.
    int animation = -1;
    int bodyQuad = -1;
    float animationTime = 0;
    bool eyesVisible = false;
    float eyesTime = -1;  // below 0: not blinking
    float bounceTime = -1;

private:
    // A point of the mouse's own frame (up is out of the hole) in the world.
    Vector Offset(float above) const;

    MiceObject& owner;
    MouthPathPlayer mouth;
};

class MiceObject {
public:
    static constexpr int HoleQuad = 0;
    static constexpr int FirstEyeQuad = 5;
    static constexpr int LastEyeQuad = 13;

    explicit MiceObject(std::shared_ptr<Texture2D> texture = nullptr);

    void Update(float delta);
    void DrawHoles();
    void DrawMice();
    void RegisterMouse(const std::shared_ptr<Mouse>& mouse, int mouseIndex);
    void AdvanceToNextMouse();

    bool IsActiveMouseInRange(Vector point) const;
    bool ActiveMouseHasCandy() const;
    bool CarriesCandy(const ConstrainedPoint* point) const;
    const ConstrainedPoint* CarriedPoint() const;
    // The active mouse snatches the candy at `point` (the caller lets the ropes and hands go first).
    void GrabWithActiveMouse(std::shared_ptr<ConstrainedPoint> point, std::shared_ptr<BaseElement> visual);
    // A tap at the world point (x, y): when it hits the active mouse holding a candy, the candy drops (its
    // point in `released`) and the mouse goes in.
    bool HandleClick(ConstrainedPoint*& released, float x, float y);
    void ForceDropCandy();
    void ReleaseAllCandy();
    // The level ended: the carried candy drops, the active mouse goes in and no other comes out.
    void ShutDown();

    const std::vector<std::shared_ptr<Mouse>>& Mice() const { return mice; }
    const std::shared_ptr<Mouse>& ActiveMouse() const { return active; }
    int ActiveIndex() const { return activeIndex; }
    bool IsShutDown() const { return shutDown; }
    bool HasTexture() const;
    // Whether the mice's sounds are played ("mouse_rustle", "mouse_idle", "mouse_tap"), drained by the
    // mechanism after each call.
    std::vector<const char*> TakeSounds();
    void Sound(const char* name) { sounds.push_back(name); }

private:
    void MakeActive(const std::shared_ptr<Mouse>& mouse);

    std::vector<std::shared_ptr<Mouse>> mice;
    std::shared_ptr<Mouse> active;
    int activeIndex = -1;
    bool shutDown = false;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Image> hole;
    std::shared_ptr<Image> body;
    std::shared_ptr<Image> eyes;
    std::vector<const char*> sounds;
};

}  // namespace corvx
