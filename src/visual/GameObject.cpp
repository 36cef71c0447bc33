// GameObject: box set-up, the update with its mover, the turned box and the box tests.
#include "visual/GameObject.h"

#include <pugixml.hpp>
#include <utility>

#include "core/MathHelper.h"
#include "core/ParsingHelpers.h"

namespace corvx {

// Gives an animated image a collision box and lets a mover drive its position and angle. An update
// runs the animation, places a new object once, then copies the mover's state into x, y and
// rotation. The box tests read drawX and drawY instead, so a move shows in them only after the
// top-left is computed again. The turned corners are separate state that RotateWithBB refreshes
// for the rotated tests.
std::shared_ptr<Image> GameObject::InitWithTexture(std::shared_ptr<Texture2D> newTexture) {
    std::shared_ptr<Image> self = Animation::InitWithTexture(std::move(newTexture));
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    boundingBox = {0, 0, w, h};
    rotatedBoundingBox = Quad2D(0, 0, w, h);
    anchor = Anchor::Center;
    keepRotatedBoundingBox = false;
    topLeftCalculated = false;
    return self;
}

// The flag stays set after the call, so a later Update(delta) also holds the mover still. The
// animation receives the full delta either way.
void GameObject::Update(bool paused, float delta) {
    moverPaused = paused;
    Update(delta);
}

void GameObject::Update(float delta) {
    Animation::Update(delta);
    // A freshly placed object gets its drawX, drawY before its first draw, so that the box tests of
    // the same step see where it stands.
    if (!topLeftCalculated) {
        CalculateTopLeft();
        topLeftCalculated = true;
    }
    AdvanceMover(moverPaused ? 0.0f : delta);
}

void GameObject::AdvanceMover(float delta) {
    // This extra reference keeps the mover alive to the end of the method, even if its update
    // leads to a SetMover call that replaces it.
    const std::shared_ptr<Mover> current = mover;
    if (!current) return;
    current->Update(delta);
    x = current->pos.X;
    y = current->pos.Y;
    if (keepRotatedBoundingBox)
        RotateWithBB(current->angle);
    else
        rotation = current->angle;
}

void GameObject::ParseMover(const pugi::xml_node& element) {
    // Set before the mover is made, because the rotation is passed on as its starting angle.
    // Without a parsed mover, the current one stays attached.
    rotation = ParsingHelpers::ParseFloatOrZero(element.attribute("angle").value());
    if (std::shared_ptr<Mover> parsed = Mover::FromXml(element, x, y, rotation)) SetMover(std::move(parsed));
}

void GameObject::SetMover(std::shared_ptr<Mover> newMover) {
    if (newMover == mover) return;
    std::shared_ptr<Mover> replaced = std::exchange(mover, std::move(newMover));
    // A count of 1 means that this local holds the last reference, so nobody else can still be
    // using the mover.
    if (replaced && replaced.use_count() == 1) replaced->Dispose();
}

void GameObject::RotateWithBB(float angle) {
    keepRotatedBoundingBox = true;
    rotation = angle;
    // Integer halving: a width of 101 turns about 50, plus the rotation centre's offset.
    const float cx = static_cast<float>(width / 2) + rotationCenterX;
    const float cy = static_cast<float>(height / 2) + rotationCenterY;
    const float radians = angle * 3.1415927f / 180.0f;
    const Rectangle& box = boundingBox;
    // The corners are turned from the unrotated box each time, not from the previous corners, so
    // repeated calls do not add up angles or rounding errors.
    const Vector tl = VectRotateAround({box.x, box.y}, radians, cx, cy);
    const Vector tr = VectRotateAround({box.x + box.w, box.y}, radians, cx, cy);
    const Vector br = VectRotateAround({box.x + box.w, box.y + box.h}, radians, cx, cy);
    const Vector bl = VectRotateAround({box.x, box.y + box.h}, radians, cx, cy);
    rotatedBoundingBox.tlX = tl.X;
    rotatedBoundingBox.tlY = tl.Y;
    rotatedBoundingBox.trX = tr.X;
    rotatedBoundingBox.trY = tr.Y;
    rotatedBoundingBox.brX = br.X;
    rotatedBoundingBox.brY = br.Y;
    rotatedBoundingBox.blX = bl.X;
    rotatedBoundingBox.blY = bl.Y;
}

// ---- Box tests

Rectangle GameObject::AbsoluteBox() const {
    return {drawX + boundingBox.x, drawY + boundingBox.y, boundingBox.w, boundingBox.h};
}

bool GameObject::ObjectsIntersect(const GameObject& a, const GameObject& b) {
    const Rectangle ra = a.AbsoluteBox();
    const Rectangle rb = b.AbsoluteBox();
    return ra.x <= rb.x + rb.w && ra.x + ra.w >= rb.x && ra.y <= rb.y + rb.h && ra.y + ra.h >= rb.y;
}

bool GameObject::ObjectsIntersectRotatedWithUnrotated(const GameObject& a, const GameObject& b) {
    return ObjectsIntersectRotatedWithUnrotatedAt(a, b, b.drawX, b.drawY);
}

bool GameObject::ObjectsIntersectRotatedWithUnrotatedAt(const GameObject& a, const GameObject& b, float bx,
                                                        float by) {
    const Quad2D& q = a.rotatedBoundingBox;
    // The turned corners are relative to the object's top-left; adding it brings them into the
    // same absolute space as b's box.
    const Vector at{a.drawX, a.drawY};
    const float left = bx + b.boundingBox.x;
    const float top = by + b.boundingBox.y;
    const float right = left + b.boundingBox.w;
    const float bottom = top + b.boundingBox.h;
    return ObbInOBB(VectAdd({q.tlX, q.tlY}, at), VectAdd({q.trX, q.trY}, at), VectAdd({q.brX, q.brY}, at),
                    VectAdd({q.blX, q.blY}, at), {left, top}, {right, top}, {right, bottom}, {left, bottom});
}

bool GameObject::PointInObject(float px, float py) const {
    const Rectangle r = AbsoluteBox();
    return px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
}

// Expects x1 <= x2 and y1 <= y2; the corners are not sorted here.
bool GameObject::RectInObject(float x1, float y1, float x2, float y2) const {
    const Rectangle r = AbsoluteBox();
    return x1 <= r.x + r.w && x2 >= r.x && y1 <= r.y + r.h && y2 >= r.y;
}

void GameObject::Dispose(bool disposing) {
    if (disposing) {
        if (mover) mover->Dispose();
        mover.reset();
        texture.reset();
    }
    Animation::Dispose(disposing);
}

}  // namespace corvx
