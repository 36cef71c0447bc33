// The hat's picture, band and flash, its catch lines and where a candy leaves it.
#include "mechanisms/hats/Sock.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Mover.h"
#include "visual/Animation.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Holds a hat's picture, its catch geometry and the place and direction in which a candy leaves
// it. InitAt builds the picture and places the hat but does not set the catch lines;
// UpdateRotation derives them from the position and rotation and must run after either changes,
// before CatchLinesTouch is asked. The exit methods and the bind point work from the current
// rotation directly, so they do not depend on that call.
constexpr float FlashDelay = 0.05f;
constexpr int BandQuads = 4;

}  // namespace

const char* Sock::TextureFor(int group, bool christmas) {
    return christmas && group < 2 ? "obj_sock_xmas" : "obj_hat";
}

void Sock::AddBandLayer(const std::shared_ptr<Texture2D>& bandTexture, int frame,
                        std::shared_ptr<Image>& layer) {
    layer = std::make_shared<Image>();
    layer->InitWithTexture(bandTexture);
    layer->DoRestoreCutTransparency();
    layer->SetDrawQuad(frame);
    layer->anchor = Anchor::TopLeft;
    layer->parentAnchor = Anchor::TopLeft;
    AddChild(layer);
}

void Sock::InitAt(int groupNumber, float posX, float posY, const std::shared_ptr<Texture2D>& texture,
                  const std::string& name, const std::shared_ptr<Texture2D>& bandTexture, RGBAColor band) {
    group = groupNumber;
    textureName = name;
    // Groups alternate between two looks, and a negative group counts as 0. Group 5 gives side 1,
    // so it uses hat quad 1 and band quads 2 and 3.
    const int side = std::max(group, 0) % 2;
    // Without a large enough atlas the hat gets no picture, band or flash, yet it is still placed
    // and made ready.
    const bool pictured = texture && texture->quadsCount >= QuadsNeeded;
    if (pictured) {
        InitWithTexture(texture);
        DoRestoreCutTransparency();
        // Groups 0 and 1 get no band; from group 2 on, the second layer carries the group's
        // colour.
        if (group >= 2 && bandTexture && bandTexture->quadsCount >= BandQuads) {
            AddBandLayer(bandTexture, 2 * side, bandBase);
            AddBandLayer(bandTexture, 2 * side + 1, bandTint);
            bandTint->color = band;
            bandTint->fullColorTint = true;
        }
        flashAnimation = std::make_shared<Animation>();
        flashAnimation->InitWithTexture(texture);
        flashAnimation->DoRestoreCutTransparency();
        flashAnimation->anchor = Anchor::BottomCenter;
        flashAnimation->parentAnchor = Anchor::TopCenter;
        flashAnimation->x = 0;
        flashAnimation->y = 270;
        // The flash stays hidden until PlayFlash shows it.
        flashAnimation->visible = false;
        flashAnimation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            FlashTimeline, FlashDelay, Timeline::PLAY_ONCE, 4, 2, 4, std::vector<int>{3, 4, 4});
        AddChild(flashAnimation);
        SetDrawQuad(side);
    }
    scaleX = scaleY = Scale;
    x = posX;
    y = posY;
    anchor = Anchor::TopCenter;
    // Measured from the picture's middle up to the pivot, so it needs the height that the texture
    // set above.
    rotationCenterY = -(static_cast<float>(height) / 2 - PivotBelowTop);
    state = Ready;
    readyTimer = 0;
}

// Rebuilds both catch lines about the hat's position. Unrotated at (100, 50) without the mobile
// model, they run from x 10 to 150 at y 50 and 65; with it, from 55 to 145 at y 50 and 53.
void Sock::UpdateRotation() {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float half = mobile ? 45.0f : 70.0f;
    const float shift = mobile ? 0.0f : -20.0f;
    const float gap = mobile ? 3.0f : 15.0f;
    angleRadians = rotation * std::numbers::pi_v<float> / 180.0f;
    const auto turned = [&](float px, float py) {
        return MathHelper::VectRotateAround({px, py}, angleRadians, x, y);
    };
    catchLine1 = {turned(x - half + shift, y), turned(x + half + shift, y)};
    catchLine2 = {turned(x - half + shift, y + gap), turned(x + half + shift, y + gap)};
}

void Sock::Update(float delta) {
    GameObject::Update(delta);
    // A hat without a mover keeps its old lines here, so other code that moves or turns it must
    // refresh them itself.
    if (mover) UpdateRotation();
}

void Sock::Draw() {
    // Checked just before drawing, so a flash that has finished is hidden in the same draw.
    if (flashAnimation && flashAnimation->currentTimeline &&
        flashAnimation->currentTimeline->state == Timeline::STOPPED)
        flashAnimation->visible = false;
    if (!texture) return;
    // The picture turns about the point PivotBelowTop under its top: drawn that much higher, the hat
    // turns about its position.
    y -= PivotBelowTop;
    GameObject::Draw();
    // Put back at once, because the catch lines and the exit point are measured from the unshifted
    // position.
    y += PivotBelowTop;
}

void Sock::PlayFlash() {
    // A hat without a picture has no flash, so callers may ask for one without checking.
    if (!flashAnimation) return;
    flashAnimation->PlayTimeline(FlashTimeline);
    flashAnimation->visible = true;
}

// The candy is treated as a square with sides of twice `half` around its point, and touching
// either line is enough.
bool Sock::CatchLinesTouch(Vector point, float half) const {
    for (const Line* line : {&catchLine1, &catchLine2})
        if (MathHelper::LineInRect(line->first.X, line->first.Y, line->second.X, line->second.Y,
                                   point.X - half, point.Y - half, 2 * half, 2 * half))
            return true;
    return false;
}

// The lift is turned with the hat: without the mobile model the point lies 16 above an upright
// hat, and 16 to the right of one turned by 90 degrees.
Vector Sock::ExitPoint() const {
    const float lift = ActivePhysicsConstants::UseMobilePhysicsModel() ? -24.0f : -16.0f;
    return MathHelper::VectAdd(
        {x, y}, MathHelper::VectRotate({0, lift}, rotation * std::numbers::pi_v<float> / 180.0f));
}

// A unit vector, so the caller can multiply it by a speed; at 90 degrees it is (1, 0), the same
// way the exit point is shifted.
Vector Sock::ExitDirection() const {
    return MathHelper::VectRotate({0, -1}, rotation * std::numbers::pi_v<float> / 180.0f);
}

Vector Sock::BindPoint() const {
    return MathHelper::VectAdd({x, y}, TransporterBindOffsets::Sock(scaleX, scaleY, rotation));
}

// The inverse of BindPoint: both use the same offset, so setting the point just read leaves the
// hat in place. The catch lines are then rebuilt, as they would otherwise stay at the old
// position.
void Sock::SetBindPoint(Vector point) {
    const Vector at = MathHelper::VectSub(point, TransporterBindOffsets::Sock(scaleX, scaleY, rotation));
    x = at.X;
    y = at.Y;
    UpdateRotation();
}

}  // namespace corvx
