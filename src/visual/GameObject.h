// The base of the level's objects: an animation with a collision box, a copy of that box turned with
// the object, the box tests the scene runs every step, and an optional mover that carries and turns it.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "physics/Mover.h"
#include "visual/Animation.h"

namespace pugi {
class xml_node;
}

namespace corvx {

class GameObject : public Animation {
public:
    using FrameworkTypes::Dispose;

    // The value of the last Update(moverPaused, delta): while set the mover advances by 0 seconds.
    bool moverPaused = false;
    // Set by the first RotateWithBB; from then on the mover's angle turns the box too.
    bool keepRotatedBoundingBox = false;
    // Owned: released when replaced and disposed with the object.
    std::shared_ptr<Mover> mover;
    // CalculateTopLeft has run once from Update.
    bool topLeftCalculated = false;
    // The collision box relative to drawX, drawY; owners replace it with the box of their kind.
    Rectangle boundingBox;
    // The box's corners turned by the rotation (degrees) about the drawn image's rotation centre,
    // relative to drawX, drawY. Recomputed only by RotateWithBB.
    Quad2D rotatedBoundingBox;

    // The image's set-up, then the box = the whole image and the anchor = centre. Returns the object.
    std::shared_ptr<Image> InitWithTexture(std::shared_ptr<Texture2D> newTexture) override;
    // Children and timeline, the first placement of a new object, then the mover.
    void Update(float delta) override;
    virtual void Update(bool paused, float delta);
    // Rotation from the "angle" attribute (0 when missing or unreadable) and a mover from "path",
    // "moveSpeed" and "rotateSpeed" when the element has a path; x, y must hold the position already.
    virtual void ParseMover(const pugi::xml_node& element);

    // Advances the mover and copies its position and angle, also for a delta of 0.
    void AdvanceMover(float delta);
    // Attaches a mover, or detaches with null. The replaced mover is disposed unless something else
    // still holds it (a mover handed on to another object keeps working).
    void SetMover(std::shared_ptr<Mover> newMover);
    // Sets the rotation (degrees) and turns the box with it.
    void RotateWithBB(float angle);

    // Tests in absolute design units. Box edges count as inside, except in PointInObject, where the
    // right and bottom edges are outside.
    static bool ObjectsIntersect(const GameObject& a, const GameObject& b);
    // a's turned box against b's unturned box at b's position.
    static bool ObjectsIntersectRotatedWithUnrotated(const GameObject& a, const GameObject& b);
    // The same with b's box placed at (bx, by) instead of its position.
    static bool ObjectsIntersectRotatedWithUnrotatedAt(const GameObject& a, const GameObject& b, float bx,
                                                       float by);
    bool PointInObject(float px, float py) const;
    // The rectangle from (x1, y1) to (x2, y2) touches or overlaps the box.
    bool RectInObject(float x1, float y1, float x2, float y2) const;

protected:
    // Disposes the mover and drops it and the texture reference, then as BaseElement.
    void Dispose(bool disposing) override;

private:
    // The box in absolute design units.
    Rectangle AbsoluteBox() const;
};

}  // namespace corvx
