// The bubble: its pictures, its catch and its drawing.
#include "mechanisms/bubbles/Bubble.h"

#include "core/MathHelper.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "graphics/Texture2D.h"
#include "mechanisms/bubbles/BubbleAnimationFactory.h"
#include "physics/ActivePhysicsConstants.h"
#include "visual/Image.h"

namespace corvx {

Rectangle Bubble::BoundingBoxForModel() {
    if (ActivePhysicsConstants::UseMobilePhysicsModel()) return {0, 0, 171, 171};
    return {48, 48, 152, 152};
}

void Bubble::InitAt(const std::shared_ptr<Texture2D>& bubbleTexture, Vector position) {
    ride.scale = 1;
    popped = false;
    pictures = bubbleTexture;
    // Drawn from the random source even without a picture, so a level draws the same numbers either way.
    const int baseQuad = MathHelper::RND_RANGE(FirstBaseQuad, LastBaseQuad);
    // A missing texture, or one with too few quads, leaves the bubble without base or overlay, but
    // it still gets its box, position and anchor.
    const bool pictured = bubbleTexture && bubbleTexture->quadsCount >= QuadsNeeded;
    if (pictured) {
        InitWithTexture(bubbleTexture);
        SetDrawQuad(baseQuad);
        DoRestoreCutTransparency();
    }
    boundingBox = BoundingBoxForModel();
    x = position.X;
    y = position.Y;
    anchor = Anchor::Center;
    if (!pictured) return;
    auto overlay = std::make_shared<Image>();
    overlay->InitWithTexture(bubbleTexture);
    overlay->SetDrawQuad(OverlayQuad);
    overlay->anchor = Anchor::Center;
    overlay->parentAnchor = Anchor::Center;
    overlay->DoRestoreCutTransparency();
    AddChildwithID(overlay, -1);
}

// Null once the bubble is caught, so callers must check the result.
std::shared_ptr<BaseElement> Bubble::Overlay() {
    return popped ? nullptr : GetChild(OverlayChildId);
}

void Bubble::MarkCaught() {
    // A bubble built without a picture has no overlay, hence the check before the removal.
    popped = true;
    // RemoveChildWithID clears the overlay's parent link as it lets go of it.
    if (GetChild(OverlayChildId)) RemoveChildWithID(OverlayChildId);
}

void Bubble::Draw() {
    Image::PreDraw();
    DrawBase();
    // A caught bubble with a look ends here without PostDraw, so its children are not drawn. The
    // two restore calls then have to undo what PreDraw set up, or the transformation and colour
    // would carry over to whatever is drawn next.
    if (popped && look) {
        RestoreTransformations();
        RestoreColor();
        return;
    }
    PostDraw();
}

std::shared_ptr<Animation> Bubble::CreateCandyPicture() const {
    if (!look) return nullptr;
    // The local copy lets the callback hold the texture itself and not a pointer to this bubble.
    // It is null if InitAt was given none.
    const std::shared_ptr<Texture2D> texture = pictures;
    return look->CandyPicture([texture](Animation& animation) {
        return BubbleAnimationFactory::DressAsCandyBubble(animation, texture);
    });
}

void Bubble::Dispose(bool disposing) {
    if (disposing) look.reset();
    GameObject::Dispose(disposing);
}

void Bubble::DrawBase() {
    // Only the base is skipped: Draw still goes on to PostDraw or the restore calls.
    if (baseHidden || ride.drawnByBelt || !texture) return;
    if (quadToDraw == -1)
        texture->DrawAtPoint(drawX, drawY);
    else
        DrawQuad(quadToDraw);
}

// More than a question: the call also hides the base, whatever it answers, and nothing in these
// methods shows it again. A bubble that is the form of a ghost gets false.
bool Bubble::LiesOnDisc(const MechanismContext& context) {
    // The record shows through: only the floating bubble is drawn.
    baseHidden = true;
    for (const auto& ghost : context.InRole<IGhostBody>())
        if (ghost->BubbleForm() == this) return false;
    return true;
}

// Moves only the position. Unlike a bouncer, the bubble stores no world-space edges that would
// need recomputing.
void Bubble::SetBindPoint(Vector point) {
    x = point.X;
    y = point.Y;
}

}  // namespace corvx
