// The rotating disc: its geometry, its handles, its riders and its drawing.
#include "mechanisms/discs/RotatedCircle.h"

#include <algorithm>
#include <cmath>

#include "core/FrameworkTypes.h"
#include "core/MathHelper.h"
#include "core/MatrixStack.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "platform/IRenderBackend.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr float kPi = 3.14159265f;
constexpr RGBAColor kIntersectionColour{1, 1, 1, 0.2f};
// Points per ring of the grab ring and the outline arcs (odd, as the curve asks).
constexpr int kRingPoints = 61;
constexpr float kHandleInsetBase = 67.5f;
constexpr float kHandleInsetPerSize = 0.09f;

std::shared_ptr<Image> DiscImage(const std::shared_ptr<Texture2D>& texture, int quad, int8_t anchor) {
    if (!texture || !texture->HasQuad(quad)) return nullptr;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    image->anchor = anchor;
    return image;
}

// Where the disc's two largest pictures hold anything, in their pixels: a ring (a round when `inner` is 0)
// about (cx, cy) from one angle to another (degrees, y down), with a few pixels to spare. The glare is a
// thin rim about its corner, a half the record about the middle of its straight side. Outside these the
// pictures are transparent, so drawing only there leaves the same picture without blending nothing over
// the empty pixels. The software rasteriser pays for every piece's edges: the glare, thin, takes sixteen
// pieces, the half four, which cut its empty corners off.
struct PictureRing {
    float width, height;  // the picture these are for; another size is drawn whole
    float cx, cy, inner, outer, fromDegrees, toDegrees;
    int segments;
};
constexpr PictureRing kGlareRing{501, 501, 501, 0, 474, 504, 90, 180, 16};
constexpr PictureRing kHalfRing{501, 1002, 501, 501, 0, 494, 90, 270, 4};
const DiscPictureMesh kWhole;

// The convex polygon cut to the rectangle [0, w] x [0, h], one side after the other.
std::vector<Vector> CutToPicture(std::vector<Vector> polygon, float w, float h) {
    const auto cut = [&](auto inside, auto crossing) {
        std::vector<Vector> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vector a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) kept.push_back(a);
            if (inside(a) != inside(b)) kept.push_back(crossing(a, b));
        }
        polygon = std::move(kept);
    };
    const auto atX = [](Vector a, Vector b, float x) {
        return Vector{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)};
    };
    const auto atY = [](Vector a, Vector b, float y) {
        return Vector{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y};
    };
    cut([](Vector p) { return p.X >= 0; }, [&](Vector a, Vector b) { return atX(a, b, 0); });
    cut([&](Vector p) { return p.X <= w; }, [&](Vector a, Vector b) { return atX(a, b, w); });
    cut([](Vector p) { return p.Y >= 0; }, [&](Vector a, Vector b) { return atY(a, b, 0); });
    cut([&](Vector p) { return p.Y <= h; }, [&](Vector a, Vector b) { return atY(a, b, h); });
    return polygon;
}

// The ring's triangles over the image's picture; none (draw it whole) for a picture of another size than
// the ring is for.
DiscPictureMesh PictureMesh(const std::shared_ptr<Image>& image, const std::shared_ptr<Texture2D>& texture,
                            const PictureRing& ring) {
    DiscPictureMesh mesh;
    if (!image || !texture) return mesh;
    const Rectangle rect = texture->QuadRectAt(image->quadToDraw);
    if (rect.w != ring.width || rect.h != ring.height) return mesh;
    const float step = (ring.toDegrees - ring.fromDegrees) / static_cast<float>(ring.segments) * kPi / 180;
    // The outer corners stand off so that the straight sides between them stay outside the ring.
    const float outer = ring.outer / std::cos(step / 2);
    const auto at = [&](float radius, float angle) {
        return Vector{ring.cx + radius * std::cos(angle), ring.cy + radius * std::sin(angle)};
    };
    for (int k = 0; k < ring.segments; ++k) {
        const float a0 = ring.fromDegrees * kPi / 180 + step * static_cast<float>(k), a1 = a0 + step;
        std::vector<Vector> piece;
        if (ring.inner > 0)
            piece = {at(ring.inner, a0), at(outer, a0), at(outer, a1), at(ring.inner, a1)};
        else
            piece = {Vector{ring.cx, ring.cy}, at(outer, a0), at(outer, a1)};
        piece = CutToPicture(std::move(piece), ring.width, ring.height);
        if (piece.size() < 3) continue;
        const auto first = static_cast<uint16_t>(mesh.corners.size());
        for (const Vector p : piece) mesh.corners.push_back({p.X / ring.width, p.Y / ring.height});
        for (size_t i = 1; i + 1 < piece.size(); ++i)
            mesh.indices.insert(mesh.indices.end(), {first, static_cast<uint16_t>(first + i),
                                                     static_cast<uint16_t>(first + i + 1)});
    }
    // The backend takes a batch six corners (one rectangle) at a time: a triangle of one point keeps the
    // pictures after these in step and covers nothing.
    if (mesh.indices.size() % 6 != 0) mesh.indices.insert(mesh.indices.end(), 3, mesh.indices.back());
    return mesh;
}

float Half(float value) {
    return std::trunc(value / 2);
}

// Turns everything drawn inside it by `degrees` about (cx, cy).
class TurnedAbout {
public:
    TurnedAbout(float cx, float cy, float degrees) {
        IRenderBackend* backend = Renderer::Backend();
        if (!backend || degrees == 0) return;
        Renderer::PushMatrix();
        pushed = true;
        backend->Matrices.Translate(cx, cy, 0);
        backend->Matrices.RotateDegrees(degrees, 0, 0, 1);
        backend->Matrices.Translate(-cx, -cy, 0);
    }
    ~TurnedAbout() {
        if (pushed) Renderer::PopMatrix();
    }
    TurnedAbout(const TurnedAbout&) = delete;
    TurnedAbout& operator=(const TurnedAbout&) = delete;

private:
    bool pushed = false;
};

}  // namespace

void RotatedCircle::Init(const std::shared_ptr<Texture2D>& discTexture, Vector centre, float discSize,
                         float handleAngle, bool oneHandle) {
    texture = discTexture && discTexture->quadsCount >= QuadsNeeded ? discTexture : nullptr;
    anchor = Anchor::Center;
    x = centre.X;
    y = centre.Y;
    rotation = handleAngle;
    oneHandled = oneHandle;
    leftHalf = DiscImage(texture, HalfQuad, Anchor::CenterRight);
    rightHalf = DiscImage(texture, HalfQuad, Anchor::CenterRight);
    leftGlare = DiscImage(texture, GlareQuad, Anchor::TopRight);
    rightGlare = DiscImage(texture, GlareQuad, Anchor::TopLeft);
    firstHandleImage = DiscImage(texture, HandleQuad, Anchor::Center);
    secondHandleImage = DiscImage(texture, HandleQuad, Anchor::Center);
    firstHighlight = DiscImage(texture, HighlightQuad, Anchor::Center);
    secondHighlight = DiscImage(texture, HighlightQuad, Anchor::Center);
    hub = DiscImage(texture, HubQuad, Anchor::Center);
    label = DiscImage(texture, LabelQuad, Anchor::Center);
    glareMesh = PictureMesh(leftGlare, texture, kGlareRing);
    halfMesh = PictureMesh(leftHalf, texture, kHalfRing);
    for (const auto& handle : {firstHandleImage, firstHighlight})
        if (handle) handle->rotation = 90;
    for (const auto& handle : {secondHandleImage, secondHighlight})
        if (handle) handle->rotation = -90;
    for (const auto& highlight : {firstHighlight, secondHighlight})
        if (highlight) highlight->visible = false;
    for (const auto& child :
         {leftHalf, rightHalf, firstHighlight, secondHighlight, firstHandleImage, secondHandleImage})
        if (child) AddChild(child);
    firstHandleAt0 = {x - 3 * discSize, y};
    secondHandleAt0 = {x + 3 * discSize, y};
    PlaceHandles();
    SetSize(discSize);
    if (oneHandle && firstHandleImage) firstHandleImage->visible = false;
}

void RotatedCircle::SetSize(float discSize) {
    size = discSize;
    const float s = size / ArtSize;
    for (const auto& image : {leftGlare, label}) {
        if (!image) continue;
        image->scaleX = image->scaleY = s;
    }
    if (rightGlare) {
        rightGlare->scaleX = -s;
        rightGlare->scaleY = s;
    }
    const float halfScale = std::max(s, 0.4f);
    if (leftHalf) leftHalf->scaleX = leftHalf->scaleY = halfScale;
    if (rightHalf) {
        rightHalf->scaleX = -halfScale;
        rightHalf->scaleY = halfScale;
    }
    const float handleScale = std::max(s, 0.75f);
    for (const auto& handle : {firstHandleImage, secondHandleImage, firstHighlight, secondHighlight})
        if (handle) handle->scaleX = handle->scaleY = handleScale;
    if (hub) hub->scaleX = hub->scaleY = 1 - (1 - halfScale) / 2;
    // Width times size, then the division: a size that is a whole fraction of the art gives a whole radius.
    drawnRadius = (leftGlare ? static_cast<float>(leftGlare->width) : ArtRadius) * size / ArtSize;
    UpdateChildPositions();
}

void RotatedCircle::UpdateChildPositions() {
    for (const auto& image : {hub, label})
        if (image) {
            image->x = x;
            image->y = y;
        }
    if (leftGlare && rightGlare) {
        const float gw = static_cast<float>(leftGlare->width), gh = static_cast<float>(leftGlare->height);
        const float dx = Half(gw * (1 - leftGlare->scaleX)), dy = Half(gh * (1 - leftGlare->scaleY));
        leftGlare->x = x + dx;
        rightGlare->x = x - dx;
        leftGlare->y = rightGlare->y = y - dy;
    }
    for (const auto& [half, offset] : {std::pair{leftHalf, 1.0f}, std::pair{rightHalf, -1.0f}}) {
        if (!half) continue;
        half->x = x + offset;
        half->y = y;
        half->rotationCenterX = static_cast<float>(half->width) / 2;
    }
    if (!firstHandleImage) return;
    const float hs = firstHandleImage->scaleX;
    const float inset = FrameworkTypes::RTPD(kHandleInsetBase - kHandleInsetPerSize * size);
    const float offset = drawnRadius - inset + (1 - hs) * static_cast<float>(firstHandleImage->width) / 2;
    for (const auto& image : {firstHandleImage, firstHighlight})
        if (image) image->x = x - offset, image->y = y;
    for (const auto& image : {secondHandleImage, secondHighlight})
        if (image) image->x = x + offset, image->y = y;
}

void RotatedCircle::PlaceHandles() {
    const float radians = std::remainder(rotation * kPi / 180.0f, 2 * kPi);
    firstHandle = MathHelper::VectRotateAround(firstHandleAt0, radians, x, y);
    secondHandle = MathHelper::VectRotateAround(secondHandleAt0, radians, x, y);
}

bool RotatedCircle::FirstHandleShown() const {
    return firstHandleImage ? firstHandleImage->visible : !oneHandled;
}

bool RotatedCircle::FirstHandleWithin(Vector world) const {
    return FirstHandleShown() && MathHelper::VectDistance(world, firstHandle) <= HandleReach;
}

bool RotatedCircle::SecondHandleWithin(Vector world) const {
    const bool shown = secondHandleImage ? secondHandleImage->visible : !isCopy;
    return shown && MathHelper::VectDistance(world, secondHandle) <= HandleReach;
}

bool RotatedCircle::IsLeftControllerActive() const {
    return operatingPointer != -1 && firstHighlight && firstHighlight->visible;
}

bool RotatedCircle::IsRightControllerActive() const {
    return operatingPointer != -1 && secondHighlight && secondHighlight->visible;
}

void RotatedCircle::BeginOperating(int pointer, Vector world) {
    operatingPointer = pointer;
    lastDrag = world;
    if (firstHighlight) firstHighlight->visible = FirstHandleWithin(world);
    if (secondHighlight) secondHighlight->visible = SecondHandleWithin(world);
}

float RotatedCircle::TurnTo(Vector world) {
    const float delta = std::atan2(world.Y - y, world.X - x) - std::atan2(lastDrag.Y - y, lastDrag.X - x);
    // The shorter way round: a finger crossing the negative x axis turns a little, not a full turn.
    const float turn = std::remainder(delta, 2 * kPi);
    rotation += turn * 180.0f / kPi;
    // A long session of turning keeps the angle in one turn.
    rotation = std::remainder(rotation, 360.0f);
    PlaceHandles();
    lastDrag = world;
    return turn;
}

int RotatedCircle::DirectionOf(float delta) {
    if (std::fabs(delta) < DirectionThreshold) return NoDirection;
    return delta > 0 ? Positive : Negative;
}

void RotatedCircle::EndOperating() {
    operatingPointer = -1;
    for (const auto& highlight : {firstHighlight, secondHighlight})
        if (highlight) highlight->visible = false;
}

bool RotatedCircle::ContainsSameObjectWithCircle(const RotatedCircle& other) const {
    if (x == other.x && y == other.y && size == other.size) return false;
    for (const DiscRider& rider : *riders)
        for (const DiscRider& theirs : *other.riders)
            if (rider.object == theirs.object) return true;
    return false;
}

bool RotatedCircle::ContainsSameObjectWithAnotherCircle(
    const std::vector<std::shared_ptr<RotatedCircle>>& discs) const {
    return std::any_of(discs.begin(), discs.end(), [&](const std::shared_ptr<RotatedCircle>& other) {
        return other && other.get() != this && ContainsSameObjectWithCircle(*other);
    });
}

std::shared_ptr<RotatedCircle> RotatedCircle::Copy() const {
    auto copy = std::make_shared<RotatedCircle>();
    copy->Init(texture, Centre(), size, rotation, true);
    copy->riders = riders;
    copy->isCopy = true;
    for (const auto& handle : {copy->firstHandleImage, copy->secondHandleImage})
        if (handle) handle->visible = false;
    return copy;
}

DiscRider* RotatedCircle::FindRider(const void* object) {
    for (DiscRider& rider : *riders)
        if (rider.object == object) return &rider;
    return nullptr;
}

void RotatedCircle::AddRider(DiscRider::Kind kind, const void* object, Vector at) {
    if (DiscRider* known = FindRider(object)) {
        known->bindingPosition = at;
        known->bindingRotation = rotation;
        return;
    }
    riders->push_back({kind, object, at, rotation});
}

void RotatedCircle::RemoveRider(const void* object) {
    std::erase_if(*riders, [&](const DiscRider& rider) { return rider.object == object; });
}

Vector RotatedCircle::RiderPosition(const DiscRider& rider) const {
    const float turned = (rotation - rider.bindingRotation) * kPi / 180.0f;
    return MathHelper::VectRotateAround(rider.bindingPosition, turned, x, y);
}

void RotatedCircle::DrawImage(const std::shared_ptr<Image>& image) const {
    if (image && image->visible) {
        image->color = color;
        image->Draw();
    }
}

void RotatedCircle::DrawImageWithin(const std::shared_ptr<Image>& image, const DiscPictureMesh& mesh) const {
    if (mesh.indices.empty() || !image || !image->visible || !texture) {
        DrawImage(image);
        return;
    }
    image->color = color;
    image->PreDraw();
    // As Image::DrawQuad places the quad, each corner at its fraction of it.
    const Rectangle rect = texture->QuadRectAt(image->quadToDraw);
    const Quad2D coords = texture->QuadCoordsAt(image->quadToDraw);
    Vector origin{image->drawX, image->drawY};
    if (image->restoreCutTransparency) {
        const Vector offset = texture->QuadOffsetAt(image->quadToDraw);
        origin = {origin.X + offset.X, origin.Y + offset.Y};
    }
    std::vector<VertexPositionNormalTexture> vertices;
    vertices.reserve(mesh.corners.size());
    for (const Vector f : mesh.corners)
        vertices.push_back(
            {{origin.X + f.X * rect.w, origin.Y + f.Y * rect.h, 0},
             {0, 0, 1},
             {coords.tlX + f.X * (coords.brX - coords.tlX), coords.tlY + f.Y * (coords.brY - coords.tlY)}});
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::BindTexture(texture);
    Renderer::DrawTriangleList(vertices, mesh.indices, static_cast<int>(mesh.indices.size()));
    image->PostDraw();
}

void RotatedCircle::DrawDisc(const std::vector<std::shared_ptr<RotatedCircle>>& discs) {
    const float hs = firstHandleImage ? firstHandleImage->scaleX : 1.0f;
    if (operatingPointer != -1) {
        const float margin = FrameworkTypes::RTPD(3) * 3;
        Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
        DrawHelper::DrawAntialiasedCurve2(kRingPoints, x, y, drawnRadius + margin * hs, 0, 2 * kPi,
                                          (FrameworkTypes::RTPD(1) * 3 + margin) * hs, 1.5f,
                                          RGBAColor{1, 1, 1, color.a});
        Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    }
    {
        TurnedAbout turned(x, y, rotation);
        DrawImage(label);
    }
    // Where this disc shares a rider with another, the rims of the discs under it are outlined.
    Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
    {
        const float outline = FrameworkTypes::RTPD(7) * 3;
        for (const auto& other : discs) {
            if (other.get() == this) break;
            if (!other || !other->ContainsSameObjectWithAnotherCircle(discs)) continue;
            const float glareScale = other->leftGlare ? other->leftGlare->scaleY : other->size / ArtSize;
            DrawHelper::DrawCircleIntersection(kRingPoints, x, y, drawnRadius, other->x, other->y,
                                               other->drawnRadius, outline * glareScale / 2,
                                               kIntersectionColour);
        }
    }
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    DrawImageWithin(leftGlare, glareMesh);
    DrawImageWithin(rightGlare, glareMesh);
    {
        TurnedAbout turned(x, y, rotation);
        // Drawn larger than their art, the halves go whole: there the pieces cost the software rasteriser
        // more than the corners they leave out (a disc of size 400 by a third more).
        const DiscPictureMesh& halves = leftHalf && leftHalf->scaleY > 1 ? kWhole : halfMesh;
        DrawImageWithin(leftHalf, halves);
        DrawImageWithin(rightHalf, halves);
        for (const auto& child : {firstHighlight, secondHighlight, firstHandleImage, secondHandleImage})
            DrawImage(child);
    }
    DrawImage(hub);
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
}

void RotatedCircle::Draw() {
    DrawDisc({});
}

void RotatedCircle::TimelineFinished(Timeline*) {
    if (isCopy) removalFlag = true;
}

void RotatedCircle::Dispose(bool disposing) {
    for (auto* image : {&leftHalf, &rightHalf, &leftGlare, &rightGlare, &firstHandleImage, &secondHandleImage,
                        &firstHighlight, &secondHighlight, &hub, &label})
        image->reset();
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
