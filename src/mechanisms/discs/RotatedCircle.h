// A rotating disc: a record the player turns by one of the handles on its rim. It carries the rope
// anchors and the spun things (bubbles, pumps) that lie on it (its riders) and turns the stars near its hub.
// The disc keeps its own geometry, its riders and its pictures; DiscMechanism routes the touches and the
// step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class Image;
class Texture2D;

// One object riding a disc: where it was and how far the disc had turned when it got on. A later turn
// puts it at that place turned about the centre by (disc rotation - binding rotation).
struct DiscRider {
    enum class Kind { Anchor, Spun };
    Kind kind = Kind::Anchor;
    const void* object = nullptr;  // identity only; the mechanism looks the object up again
    Vector bindingPosition;
    float bindingRotation = 0;  // degrees
};

// The part of one of the disc's pictures that holds anything, as triangles over it: each corner is a
// place in the picture as fractions of its width and height. Empty: the whole picture is drawn.
struct DiscPictureMesh {
    std::vector<Vector> corners;
    std::vector<uint16_t> indices;
};

class RotatedCircle : public BaseElement, public ITimelineDelegate {
public:
    using FrameworkTypes::Dispose;

    // Quads of "obj_vinil".
    static constexpr int LabelQuad = 0;
    static constexpr int GlareQuad = 1;
    static constexpr int HalfQuad = 2;
    static constexpr int HubQuad = 3;
    static constexpr int HighlightQuad = 4;
    static constexpr int HandleQuad = 5;
    static constexpr int QuadsNeeded = 6;
    // The size the pictures are drawn for, and the glare's width at that size (the record's radius
    // when the texture is missing).
    static constexpr float ArtSize = 167.0f;
    static constexpr float ArtRadius = 501.0f;
    // A press within this distance of a shown handle takes the disc.
    static constexpr float HandleReach = 90.0f;
    // The one reach rule: an object belongs to the disc, and turns with it, while its distance from
    // the centre is at most the drawn radius plus this margin (bubbles: the wider one).
    static constexpr float ReachMargin = 15.0f;
    static constexpr float BubbleReachMargin = 30.0f;
    // A move that turns the disc by less than this (radians) has no direction: no scratch.
    static constexpr float DirectionThreshold = 0.07f;
    // Last turn directions.
    static constexpr int NoDirection = -1;
    static constexpr int Positive = 1;
    static constexpr int Negative = 2;
    // The cross-fade of a lifted disc.
    static constexpr float LiftFade = 0.2f;
    static constexpr int LiftTimeline = 0;

    // Centred at `centre` (world units), `size` level units, handles turned `handleAngle` degrees; the
    // first handle hidden when `oneHandle`. Without a texture holding the disc's quads the disc has no
    // pictures but turns all the same.
    void Init(const std::shared_ptr<Texture2D>& texture, Vector centre, float size, float handleAngle,
              bool oneHandle);
    // Scale size / 167 for the pictures; the drawn radius follows.
    void SetSize(float size);
    void UpdateChildPositions();

    Vector Centre() const { return {x, y}; }
    float Size() const { return size; }
    float DrawnRadius() const { return drawnRadius; }
    // The reach of the one rule for bubbles or for every other rider.
    float Reach(bool bubble) const { return drawnRadius + (bubble ? BubbleReachMargin : ReachMargin); }
    bool FirstHandleShown() const;
    Vector FirstHandle() const { return firstHandle; }
    Vector SecondHandle() const { return secondHandle; }
    // Whether a shown handle lies within 90 of `world`.
    bool FirstHandleWithin(Vector world) const;
    bool SecondHandleWithin(Vector world) const;
    bool IsLeftControllerActive() const;
    bool IsRightControllerActive() const;

    // Taken by `pointer` at `world`: the highlights of the handles within reach light up.
    void BeginOperating(int pointer, Vector world);
    // Turns by the finger's angle about the centre from the last drag point to `world`; returns the
    // turn in radians. The handle points follow.
    float TurnTo(Vector world);
    // The direction of a turn of `delta` radians: none, positive or negative.
    static int DirectionOf(float delta);
    void EndOperating();

    // Whether two discs share a rider; never for two discs with the same centre and size.
    bool ContainsSameObjectWithCircle(const RotatedCircle& other) const;
    bool ContainsSameObjectWithAnotherCircle(const std::vector<std::shared_ptr<RotatedCircle>>& discs) const;
    // A copy that takes this disc's place while it is lifted: same centre, rotation, size and riders,
    // not operated, both handles hidden.
    std::shared_ptr<RotatedCircle> Copy() const;

    // Riders: find, add (with the binding of now) and drop.
    DiscRider* FindRider(const void* object);
    void AddRider(DiscRider::Kind kind, const void* object, Vector at);
    void RemoveRider(const void* object);
    std::vector<DiscRider>& Riders() { return *riders; }
    const std::vector<DiscRider>& Riders() const { return *riders; }
    // Where a rider is now, from its binding and the disc's rotation.
    Vector RiderPosition(const DiscRider& rider) const;

    // The whole disc; `discs` is the list it lies in (the outline of shared riders against the discs
    // below it).
    void DrawDisc(const std::vector<std::shared_ptr<RotatedCircle>>& discs);
    void Draw() override;

    // A lifted disc's copy is dropped from the list once its 0.2 s hold ends.
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) override {}
    void TimelineFinished(Timeline* timeline) override;

    int operatingPointer = -1;
    int lastDirection = NoDirection;
    bool removalFlag = false;
    bool isCopy = false;
    Vector lastDrag;
    Vector firstHandleAt0;
    Vector secondHandleAt0;

protected:
    void Dispose(bool disposing) override;

private:
    void PlaceHandles();
    void DrawImage(const std::shared_ptr<Image>& image) const;
    // The image drawn only over `mesh` (the whole quad when it is empty): the same picture.
    void DrawImageWithin(const std::shared_ptr<Image>& image, const DiscPictureMesh& mesh) const;

    float size = 0;
    float drawnRadius = 0;
    Vector firstHandle;
    Vector secondHandle;
    bool oneHandled = false;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<std::vector<DiscRider>> riders = std::make_shared<std::vector<DiscRider>>();
    std::shared_ptr<Image> leftHalf, rightHalf, leftGlare, rightGlare;
    std::shared_ptr<Image> firstHandleImage, secondHandleImage, firstHighlight, secondHighlight;
    std::shared_ptr<Image> hub, label;
    // What of the glare and of a half holds anything (the same for both glares, both halves).
    DiscPictureMesh glareMesh, halfMesh;
};

}  // namespace corvx
