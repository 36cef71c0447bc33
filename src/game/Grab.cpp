// The rope anchor: its parts, its rope, its per-step update, its pictures and its drawing.
#include "game/Grab.h"

#include <cmath>
#include <vector>

#include "core/MathHelper.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "physics/Bungee.h"
#include "physics/Mover.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/TiledImage.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// The bee leans toward the path point it flies to. A point 100 to the right is past the threshold
// of 15, so the wanted tilt is 10 degrees, reached from upright in about 0.17 s at 60 degrees per
// second. Within 15 either way it levels out, so a nearly vertical leg causes no lean.
constexpr float kBeeTiltDegrees = 10.0f;
constexpr float kBeeTiltSpeed = 60.0f;  // degrees per second
constexpr float kBeeTiltThreshold = 15.0f;

// An image of one quad centred on its parent, hidden (the anchor draws it itself).
std::shared_ptr<Image> CentredImage(const std::shared_ptr<Texture2D>& texture, int quad) {
    // A missing texture or quad gives null, not an empty image, so a picture that was not made is
    // tested for by its pointer.
    if (!texture || !texture->HasQuad(quad)) return nullptr;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    image->anchor = Anchor::Center;
    image->parentAnchor = Anchor::Center;
    image->visible = false;
    return image;
}

// An empty source is not called but yields null, so an anchor can be set up without pictures.
std::shared_ptr<Texture2D> Fetch(const LevelTextureSource& textures, std::string_view name) {
    return textures ? textures(name) : nullptr;
}

// Calls Draw directly, so the hidden flag CentredImage sets on the image does not stop it here.
void DrawIfAny(const std::shared_ptr<Image>& image) {
    if (image) image->Draw();
}

// The dashed circles of all auto-radius anchors share one strip buffer that only grows.
std::vector<VertexPositionColor>& CircleVertices() {
    // Filled and drawn within one DrawGrabCircle call. Vertices of an earlier, larger circle may
    // remain behind the new ones, so the draw must go by the number written, not by the vector's
    // size.
    static std::vector<VertexPositionColor> vertices;
    return vertices;
}

}  // namespace

Grab::Grab() {
    // With the centre as anchor, x and y are the middle of the hook, the same point the rope's
    // head is pinned to and the cut exclusion square is built around.
    anchor = Anchor::Center;
    source = std::make_shared<PreAttachedSource>();
    motion = std::make_shared<StaticMotion>();
}

// Null when the anchor has another kind of source. The pointer is borrowed from the source member,
// so do not keep it across an Install, which replaces that object.
AutoRadiusSource* Grab::AutoRadius() const {
    return dynamic_cast<AutoRadiusSource*>(source.get());
}

GunSource* Grab::Gun() const {
    return dynamic_cast<GunSource*>(source.get());
}

RailMotion* Grab::Rail() const {
    return dynamic_cast<RailMotion*>(motion.get());
}

// Only the auto-radius and gun sources can take a rope later, and each decides for itself; an
// anchor with any other source answers false.
bool Grab::CanAttach() const {
    if (const AutoRadiusSource* autoRadius = AutoRadius()) return autoRadius->CanAttach();
    if (const GunSource* gun = Gun()) return gun->CanAttach();
    return false;
}

// Replaces all four axes at once: an empty source or motion falls back to the constructor's
// default, while an empty mount or wheel removes the one there was. Gun, wheel and rail pictures
// are stored inside these objects, so CreateAxisVisuals and CreateRailVisuals have to run after
// it.
void Grab::Install(GrabAxes axes) {
    source = axes.source ? std::move(axes.source) : std::make_shared<PreAttachedSource>();
    motion = axes.motion ? std::move(axes.motion) : std::make_shared<StaticMotion>();
    mount = std::move(axes.mount);
    wheel = std::move(axes.wheel);
}

// Arms only a spider that is already there, so SetSpider has to come before the rope if this call
// is to arm it.
void Grab::SetRope(std::shared_ptr<Bungee> rope) {
    ropeAttachment.TryAttach(std::move(rope));
    if (spider) spider->Arm(true);
}

void Grab::OnRopeCut(bool released) {
    if (spider && spider->ShouldBustOnRopeCut()) spider->state = SpiderRider::Busted;
    if (GunSource* gun = Gun()) gun->OnRopeCut(released);
}

// Moves the rope's head to the anchor; UpdateKickState copies the other way. Position and pin are
// written together, since changing one alone would leave the head away from its own pin. A cut
// rope's head is moved too.
void Grab::SyncRopeAnchor() {
    const std::shared_ptr<Bungee>& rope = ropeAttachment.rope;
    if (!rope || !rope->bungeeAnchor) return;
    ConstrainedPoint& head = *rope->bungeeAnchor;
    head.pos = {x, y};
    head.pin = head.pos;
}

// A square centred on the anchor: with a side of 100 at (300, 200) it would start at (250, 150).
// The wheel is asked first, so an anchor with both a wheel and a gun uses the wheel's size.
std::optional<Rectangle> Grab::CutExclusionZone() const {
    if (wheel)
        return Rectangle{x - WheelExclusionSize / 2, y - WheelExclusionSize / 2, WheelExclusionSize,
                         WheelExclusionSize};
    if (Gun())
        return Rectangle{x - GunExclusionSize / 2, y - GunExclusionSize / 2, GunExclusionSize,
                         GunExclusionSize};
    return std::nullopt;
}

// Goes by the rope held at the time of the call. CreateAxisVisuals asks once, so a chain rope must
// be attached before it to get the chain hook.
std::string_view Grab::GetHookTextureResource() const {
    const std::shared_ptr<Bungee>& rope = ropeAttachment.rope;
    return rope && rope->axeOnly ? "obj_hook_chain" : "obj_hook";
}

void Grab::Update(bool paused, float delta) {
    // Update(float) tests this same flag before tilting the bee, so a paused bee keeps its angle.
    if (bee) bee->updateable = !paused;
    GameObject::Update(paused, delta);
}

void Grab::Update(float delta) {
    GameObject::Update(delta);
    if (AutoRadiusSource* autoRadius = AutoRadius()) {
        autoRadius->Update(delta);
    } else if (GunSource* gun = Gun(); gun && gun->fired && gun->cup) {
        // The cup is not added as a child in CreateAxisVisuals, so its animation is advanced here,
        // and only once the gun has fired.
        gun->cup->Update(delta);
    }
    // Comes after the base update so that the rope's head takes the position the anchor has at the
    // end of it.
    if (isDrawnByTransporter) SyncRopeAnchor();
    if (wheel) wheel->UpdateArmScale(Rope().get());
    if (bee && bee->updateable && mover && mover->pathLen > 0) {
        // The clamp keeps the index inside the path even when the mover's target lies outside it;
        // the pathLen test above makes sure there is at least one point.
        const int target = std::clamp(mover->targetPoint, 0, mover->pathLen - 1);
        const float d = mover->path[target].X - mover->pos.X;
        const float tilt = d > kBeeTiltThreshold    ? kBeeTiltDegrees
                           : d < -kBeeTiltThreshold ? -kBeeTiltDegrees
                                                    : 0;
        Mover::MoveVariableToTarget(bee->rotation, tilt, kBeeTiltSpeed, delta);
    }
}

// DrawGrabCircle draws the stored points as they are, without adding x and y, so a changed
// position has to be passed on here or the circle stays behind.
void Grab::ReCalcCircle() {
    if (AutoRadiusSource* autoRadius = AutoRadius()) autoRadius->OnAnchorMoved(x, y);
}

// Quads 1 and 2 are the back and front of a kicked mount, 3 and 4 those of a mounted one; a quad
// the texture lacks leaves the picture as it was. The anchor then takes the position of its rope's
// head, if it has one.
void Grab::UpdateKickState() {
    const bool unmounted = mount && !mount->mounted;
    if (backImage && backImage->texture && backImage->texture->HasQuad(unmounted ? 1 : 3))
        backImage->SetDrawQuad(unmounted ? 1 : 3);
    if (frontImage && frontImage->texture && frontImage->texture->HasQuad(unmounted ? 2 : 4))
        frontImage->SetDrawQuad(unmounted ? 2 : 4);
    const std::shared_ptr<Bungee>& rope = ropeAttachment.rope;
    if (rope && rope->bungeeAnchor) {
        x = rope->bungeeAnchor->pos.X;
        y = rope->bungeeAnchor->pos.Y;
    }
}

float Grab::GetRotateAngleForStartEndCenter(Vector start, Vector end, Vector centre) {
    return WheelControl::TurnAngle(start, end, centre);
}

// Either picture may be missing without affecting the other. Call it once per anchor: another call
// replaces the members but does not take the earlier pictures out of the children.
void Grab::SetHookPictures(const std::shared_ptr<Texture2D>& texture, int backQuad, int frontQuad) {
    backImage = CentredImage(texture, backQuad);
    frontImage = CentredImage(texture, frontQuad);
    if (backImage) AddChild(backImage);
    if (frontImage) AddChild(frontImage);
}

void Grab::SetSpider(const LevelTextureSource& textures) {
    // Made before the texture is checked, so the anchor has a working rider even without pictures;
    // its animation is then null and must be tested before use.
    spider = std::make_shared<SpiderRider>();
    const std::shared_ptr<Texture2D> texture = Fetch(textures, "obj_spider");
    if (!texture || texture->quadsCount < 11) return;
    auto animation = std::make_shared<Animation>();
    animation->InitWithTexture(texture);
    animation->anchor = Anchor::Center;
    animation->parentAnchor = Anchor::Center;
    animation->visible = false;
    // Frames 0 to 6 at 0.05 s with frame 4 held for 0.4 s, then frames 7 to 10 at 0.1 s, repeating.
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::PLAY_ONCE, 7, 0, 6);
    animation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.1f, Timeline::REPLAY, 4, 7, 10);
    // Once timeline 0 has played through, the repeating timeline 1 follows after 0.05 s.
    animation->SwitchToAnimationatEndOfAnimationDelay(1, 0, 0.05f);
    // The sixth key frame (frame 5) comes 0.4 s after the fifth.
    if (Track* frames = animation->timelines[0]->tracks[TrackType::Action].get();
        frames && frames->keyFramesCount > 5)
        frames->keyFrames[5].timeOffset = 0.4f;
    // It stands still on its first frame until it wakes (the rope to a candy arrived).
    animation->SetDrawQuad(0);
    spider->animation = animation;
    AddChild(animation);
}

void Grab::SetBee(const LevelTextureSource& textures) {
    const std::shared_ptr<Texture2D> texture = Fetch(textures, "obj_bee");
    if (!texture || texture->quadsCount < 5) return;
    bee = CentredImage(texture, 1);
    bee->visible = true;
    bee->scaleX = bee->scaleY = 0.77f;
    if (!texture->quadOffsets.empty()) {
        // Placed so that it turns about the anchor point.
        const Vector offset = texture->QuadOffsetAt(1);
        const Rectangle rect = texture->QuadRectAt(1);
        bee->anchor = Anchor::TopLeft;
        bee->x = -(offset.X + rect.w / 2 + 6);
        bee->y = -(offset.Y + rect.h + 4);
    }
    auto wings = std::make_shared<Animation>();
    wings->InitWithTexture(texture);
    wings->parentAnchor = Anchor::TopLeft;
    wings->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.03f, Timeline::PING_PONG, 3, 2, 4);
    wings->PlayTimeline(0);
    // A random one of the three wing frames, 2 to 4, so that bees created together need not beat
    // in step.
    wings->SetDrawQuad(2 + MathHelper::RND_RANGE(0, 2));
    bee->AddChild(wings);
    AddChild(bee);
}

// The first match of gun, mount, auto radius and plain hook decides the main pictures. A gun gets
// no hook images, so backImage and frontImage stay null for it. The wheel is handled separately
// because it can come on top of any of these.
void Grab::CreateAxisVisuals(const LevelTextureSource& textures) {
    if (GunSource* gun = Gun()) {
        const std::shared_ptr<Texture2D> texture = Fetch(textures, "obj_gun");
        gun->baseImage = CentredImage(texture, 0);
        gun->barrelImage = CentredImage(texture, 1);
        gun->indicatorImage = CentredImage(texture, GunSource::IndicatorReady);
        for (const auto& image : {gun->baseImage, gun->barrelImage, gun->indicatorImage})
            if (image) AddChild(image);
        if (texture && texture->quadsCount >= 11) {
            auto cup = std::make_shared<Animation>();
            cup->InitWithTexture(texture);
            cup->anchor = Anchor::Center;
            cup->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::PLAY_ONCE, 7, 4,
                                                                       10);
            // Timeline 1 fades the cup out in place over one second; timeline 2 fades it equally
            // fast while it drops by 50. The drop is relative, so it starts from where the cup is
            // and not from the origin.
            auto fade = std::make_shared<Timeline>(2);
            fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
            fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {0, 0, 0, 0}, 1));
            cup->AddTimelinewithID(fade, 1);
            auto fall = std::make_shared<Timeline>(2);
            fall->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {1, 1, 1, 1}, 0));
            fall->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {0, 0, 0, 0}, 1));
            fall->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0));
            fall->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, 0, 50, 1));
            fall->tracks[TrackType::Position]->relative = true;
            cup->AddTimelinewithID(fall, 2);
            gun->cup = cup;
        }
    } else if (mount) {
        SetHookPictures(Fetch(textures, "obj_sticker"), 3, 4);
        UpdateKickState();
    } else if (AutoRadius()) {
        if (IsChainAnchor())
            SetHookPictures(Fetch(textures, "obj_hook_auto_chain"), 0, 1);
        else
            SetHookPictures(Fetch(textures, "obj_hook"), 4, 5);
    } else {
        const std::string_view hook = GetHookTextureResource();
        // The plain hook has two looks, quads 0 and 1 or quads 2 and 3, picked at random. The
        // chain hook has one, and the comparison in front means no random number is spent on it.
        const bool variant = hook == "obj_hook" && MathHelper::RND_RANGE(0, 1) == 1;
        SetHookPictures(Fetch(textures, hook), variant ? 2 : 0, variant ? 3 : 1);
    }
    if (wheel) {
        const std::shared_ptr<Texture2D> texture = Fetch(textures, "obj_hook");
        wheel->glow = CentredImage(texture, 11);
        wheel->body = CentredImage(texture, 12);
        wheel->operated = CentredImage(texture, 13);
        wheel->idle = CentredImage(texture, 14);
        // The two state pictures are children of the body and are drawn with it, so without a body
        // neither is shown.
        if (wheel->body) {
            for (const auto& child : {wheel->operated, wheel->idle})
                if (child) wheel->body->AddChild(child);
            AddChild(wheel->body);
        }
    }
}

void Grab::CreateRailVisuals(const LevelTextureSource& textures) {
    RailMotion* rail = Rail();
    if (!rail) return;
    const std::shared_ptr<Texture2D> texture = Fetch(textures, "obj_hook");
    // The handles use quads up to 10, so a smaller texture gives the rail no pictures at all.
    if (!texture || texture->quadsCount < 11) return;
    auto bar = std::make_shared<HorizontallyTiledImage>();
    bar->InitWithTexture(texture);
    bar->SetTileHorizontallyLeftCenterRight(6, 8, 7);
    // For a length of 200 and an offset of 50 the bar is 342 wide. Its left end is at -74 - 50 =
    // -124 from the anchor's centre and its right end at 218, so it reaches 74 before the start of
    // the travel and 68 past its end.
    bar->width = static_cast<int>(rail->length + 142);
    bar->parentAnchor = Anchor::Center;
    bar->anchor = Anchor::Left | Anchor::VCenter;
    bar->x = -74;
    if (rail->vertical) {
        bar->rotation = 90;
        // The rotation centre counts from the bar's middle: for a width of 342 it is -171 + 74 =
        // -97, which is 74 from the left end and so on the anchor's centre. The turned bar then
        // needs its offset along y instead of x.
        bar->rotationCenterX = -bar->width / 2.0f + 74;
        bar->y = -rail->offset;
    } else {
        bar->x -= rail->offset;
    }
    bar->visible = false;
    rail->bar = bar;
    AddChild(bar);
    rail->handleIdle = CentredImage(texture, 10);
    rail->handleDragging = CentredImage(texture, 9);
    for (const auto& handle : {rail->handleIdle, rail->handleDragging}) {
        if (!handle) continue;
        if (rail->vertical) handle->rotation = 90;
        AddChild(handle);
    }
}

void Grab::DrawBack() {
    // A gun has nothing to draw behind the rope here; its base and barrel are drawn by Draw, just
    // before the rope.
    if (IsInvisible() || Gun()) return;
    // A kicked mount's sucker hangs toward the rope it holds.
    if (mount && !mount->mounted) {
        const Vector at = mount->BackPosition(Position(), ropeAttachment.rope.get());
        // This changes the anchor's own position, not just a drawing offset, so a Draw that
        // follows computes the front position starting from here.
        x = at.X;
        y = at.Y;
    }
    CalculateTopLeft();
    if (RailMotion* rail = Rail()) {
        if (rail->bar) rail->bar->Draw();
    } else {
        DrawIfAny(backImage);
    }
    DrawGrabCircle({0.2f, 0.5f, 0.9f, 1.0f});
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
}

void Grab::DrawGrabCircle(RGBAColor tint) const {
    const AutoRadiusSource* autoRadius = AutoRadius();
    if (!autoRadius || !autoRadius->ShouldDrawCircle() || autoRadius->circleSegments < 2) return;
    const RGBAColor colour{tint.r, tint.g, tint.b, tint.a * autoRadius->circleAlpha};
    const int points = autoRadius->circleSegments;
    std::vector<VertexPositionColor>& vertices = CircleVertices();
    // Each dash joins points k and k + 1 and the stretch to the next even point is left open. Six
    // points give the dashes 0-1, 2-3 and 4-5, with room for 3 * 8 = 24 vertices. circlePoints
    // must hold two floats per point.
    const std::size_t needed = static_cast<std::size_t>(points / 2) * 8;
    if (vertices.size() < needed) vertices.resize(needed);
    std::size_t used = 0;
    const std::vector<float>& p = autoRadius->circlePoints;
    for (int k = 0; k + 1 < points; k += 2) {
        const auto dash = DrawHelper::BuildAntialiasedLineVertices(p[2 * k], p[2 * k + 1], p[2 * k + 2],
                                                                   p[2 * k + 3], 1.5f, colour);
        for (const VertexPositionColor& v : dash)
            if (used < vertices.size()) vertices[used++] = v;
    }
    if (used > 0)
        Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(vertices.data(), used),
                                    static_cast<int>(used));
}

// The order makes the layers: gun base and barrel below the rope, then the rope, then the
// indicator, the hook's front or rail handle, the wheel and the bee above it. The base Draw is not
// called, so a picture added as a child appears only if it is drawn here or in DrawBack.
void Grab::Draw() {
    if (IsInvisible()) return;
    if (mount && !mount->mounted) {
        const Vector at = mount->FrontPosition(Position(), ropeAttachment.rope.get());
        x = at.X;
        y = at.Y;
    }
    CalculateTopLeft();
    if (wheel) {
        const bool operating = wheel->operatingTouch != -1;
        // These flags do count, unlike those of the pictures drawn directly: both images are drawn
        // as children of the wheel's body, and exactly one is to show.
        if (wheel->operated) wheel->operated->visible = operating;
        if (wheel->idle) wheel->idle->visible = !operating;
        if (wheel->glow) {
            // The glow has its own blend factors; the usual pair is put back right after it, or
            // the rope and hook would be blended like the glow.
            Renderer::SetBlendFunc(1, 771);
            wheel->glow->Draw();
            Renderer::SetBlendFunc(770, 771);
        }
    }
    GunSource* gun = Gun();
    if (gun) {
        DrawIfAny(gun->baseImage);
        if (!gun->fired) DrawIfAny(gun->barrelImage);
    }
    if (const std::shared_ptr<Bungee>& rope = ropeAttachment.rope) rope->Draw();
    // Back to white after the rope, so that no colour it has set tints the pictures that follow.
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    if (gun) DrawIfAny(gun->indicatorImage);
    if (RailMotion* rail = Rail()) {
        DrawIfAny(rail->draggingTouch == -1 ? rail->handleIdle : rail->handleDragging);
    } else {
        DrawIfAny(frontImage);
    }
    if (wheel) DrawIfAny(wheel->body);
    if (bee && bee->visible) bee->Draw();
}

// Moves the anchor and its circle but not the rope; the head follows only through SyncRopeAnchor
// or DidMoveToOtherSide.
void Grab::SetBindPoint(float bx, float by) {
    x = bx;
    y = by;
    ReCalcCircle();
}

void Grab::DidMoveToOtherSide() {
    const std::shared_ptr<Bungee>& rope = ropeAttachment.rope;
    // Only an intact rope goes along; the remains of a cut one stay where they are.
    if (rope && ropeAttachment.State() == RopeAttachment::Intact) rope->MoveAnchor(x, y);
}

// Sets the scale and does not multiply it, so applying 0.5 twice still gives 0.5. Only the hook's
// two pictures change size.
void Grab::ApplyTransporterScale(float scale) {
    for (const auto& image : {backImage, frontImage})
        if (image) image->scaleX = image->scaleY = scale;
}

void Grab::Dispose(bool disposing) {
    if (disposing) {
        // The rope and pictures are let go before the base class is disposed. The bee and
        // animation pointers are cleared so that later null tests find them gone, while the spider
        // object itself stays.
        ropeAttachment.Release();
        if (bee) bee->Dispose();
        bee.reset();
        if (spider && spider->animation) spider->animation->Dispose();
        if (spider) spider->animation.reset();
    }
    GameObject::Dispose(disposing);
}

}  // namespace corvx
