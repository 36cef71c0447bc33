// The star: its pictures, countdown, its look's hooks and drawing.
#include "game/Star.h"

#include "physics/ActivePhysicsConstants.h"

#include "core/MathHelper.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "physics/Mover.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Builds a star's pictures and runs its countdown, expiry fades and lit state. CreateAnimations
// makes the timelines and child pictures from the timeout and look already set. After that, Update
// lowers the time left and lets the look fade, and Draw paints the timer beneath the children. A
// look, when there is one, supplies the body, adds its own layers and hears of changes in light.
constexpr float kFrameDelay = 0.05f;
constexpr RGBAColor kOpaqueWhite{1, 1, 1, 1};
constexpr RGBAColor kTransparent{0, 0, 0, 0};

// Quad counts the star's pictures need.
constexpr int kIdleQuads = 21;  // sparkle 1-18, timer 19-20

// A random start phase: 0 to 2 s in tenths.
float RandomPhase() {
    return static_cast<float>(MathHelper::RND_RANGE(0, 20)) / 10.0f;
}

std::shared_ptr<Timeline> FadeOut(float seconds) {
    auto fade = std::make_shared<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, kOpaqueWhite, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, kTransparent, seconds));
    return fade;
}

}  // namespace

void Star::CreateAnimations(const LevelTextureSource& textures) {
    const std::shared_ptr<Texture2D> idle = textures ? textures("obj_star_idle") : nullptr;
    // The highest quad used is 20, so 21 quads are needed. A texture with fewer still gives the
    // star its size, but no timer, sparkle or body of its own.
    const bool idleUsable = idle && idle->quadsCount >= kIdleQuads;
    if (idle) {
        // Only for the size: the star draws no quad of its own.
        InitWithTexture(idle);
    }
    anchor = Anchor::Center;

    if (IsTimed()) {
        // The countdown must start full: timeLeft is 0 by default, which on a timed star already
        // means expired.
        timeLeft = timeout;
        if (idleUsable) {
            timer = Animation::Centred(idle);
            timer->SetDrawQuad(20);
            // Draw paints the timer itself, with the dial over it, so the flag stays off.
            timer->visible = false;
            timer->AddTimelinewithID(FadeOut(0.5f), ExpiryTimeline);
            AddChild(timer);
        }
        // The star shrinks and fades within 0.25 s, half the time the timer's own fade takes.
        auto vanish = std::make_shared<Timeline>(2);
        vanish->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
        vanish->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 0, 0, 0.25f));
        vanish->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, kOpaqueWhite, 0));
        vanish->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, kTransparent, 0.25f));
        AddTimelinewithID(vanish, ExpiryTimeline);
    }

    boundingBox = {22, 20, 30, 30};

    // The idle bob, started at a random phase so that stars bob out of step.
    const float bx = static_cast<float>(MathHelper::TruncateToInt32(x));
    const float by = static_cast<float>(MathHelper::TruncateToInt32(y));
    auto bob = std::make_shared<Timeline>(5);
    // Each time counts from the frame before. The star goes 3 units up, back, 3 units down and
    // back in four moves of 0.5 s, so a loop lasts 2 s and the random phase can fall across all of
    // it.
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, bx, by, 0));
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, bx, by - 3, 0.5f));
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, bx, by, 0.5f));
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, bx, by + 3, 0.5f));
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, bx, by, 0.5f));
    bob->timelineLoopType = Timeline::REPLAY;
    AddTimelinewithID(bob, IdleBobTimeline);
    PlayTimeline(IdleBobTimeline);
    bob->UpdateTimeline(RandomPhase());

    if (look) {
        // The look's answer is final: if it gives no body, the star's own quad does not step in.
        body = look->Body(textures);
    } else if (idleUsable) {
        body = std::make_shared<Image>();
        body->InitWithTexture(idle);
        body->SetDrawQuad(0);
    }
    if (body) {
        body->anchor = Anchor::Center;
        body->parentAnchor = Anchor::Center;
        AddChild(body);
    }

    if (idleUsable) {
        sparkle = Animation::Centred(idle);
        // Eighteen frames of 0.05 s make a loop of about 0.9 s, so a random phase of up to 2 s can
        // run through it more than once.
        sparkle->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, kFrameDelay, Timeline::REPLAY, 18,
                                                                       1, 18);
        sparkle->PlayTimeline(0);
        sparkle->timelines[0]->UpdateTimeline(RandomPhase());
        AddChild(sparkle);
    }

    if (look) look->AddLayers(*this);
}

void Star::Update(float delta) {
    // The rate of 1 per second makes the timeout a time in seconds. The countdown has to land on
    // exactly 0, because Expired compares for equality.
    if (timeout > 0 && timeLeft > 0) Mover::MoveVariableToTarget(timeLeft, 0, 1, delta);
    if (look) look->Update(*this);
    GameObject::Update(delta);
}

void Star::Draw() {
    if (timer && timeout > 0) {
        timer->PreDraw();
        timer->DrawQuad(20);
        // The timeout was checked to be above 0, so the division is sound. With 4 s left of 10 the
        // dial shows 0.4 of its circle.
        const float fraction = timeLeft / timeout;
        if (fraction > 0 && timer->texture) {
            float tx = timer->drawX;
            float ty = timer->drawY;
            // The clipped quad is placed by hand, so its stored offset in the texture is added
            // here; a texture without offsets uses the timer's corner.
            if (!timer->texture->quadOffsets.empty()) {
                const Vector offset = timer->texture->QuadOffsetAt(19);
                tx += offset.X;
                ty += offset.Y;
            }
            DrawHelper::DrawRadialClippedQuad(timer->texture, 19, tx, ty, fraction);
        }
        timer->PostDraw();
    }
    // No quad is drawn between these two calls, so the star's own texture stays unseen and only
    // its children show.
    PreDraw();
    PostDraw();
    Renderer::SetBlendFunc(1, 771);
}

void Star::PlayExpiry() {
    // The two are checked separately: an untimed star has neither timeline, and a timed star
    // without a usable idle texture has its own but no timer.
    if (timelines.contains(ExpiryTimeline)) PlayTimeline(ExpiryTimeline);
    if (timer && timer->timelines.contains(ExpiryTimeline)) timer->PlayTimeline(ExpiryTimeline);
}

void Star::SetLitState(bool isLit) {
    if (!look) {
        litStateKnown = true;
        lit = true;
        return;
    }
    // Repeated reports of the same state stop here, so callers may report as often as they like.
    // Reports of unlit, unlit, lit reach the look as a first unlit and then one change to lit.
    if (litStateKnown && lit == isLit) return;
    const bool first = !litStateKnown;
    litStateKnown = true;
    lit = isLit;
    // Called after the fields are stored, so a look that reads the star finds the new state.
    look->LitChanged(*this, isLit, first);
}

void Star::WillBind() {
    // The tracks are deactivated while the timeline is still held; then the pointer and the id are
    // cleared together, so that neither names a timeline that no longer runs.
    if (currentTimeline) currentTimeline->DeactivateTracks();
    currentTimeline.reset();
    currentTimelineId = -1;
    isDrawnByTransporter = true;
}

// Both boxes share the centre (111, 105); the mobile one reaches 4 units further on each side,
// spanning 66 to 156 across instead of 70 to 152.
Rectangle Star::BoundingBox() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? Rectangle{66, 60, 90, 90}
                                                           : Rectangle{70, 64, 82, 82};
}

}  // namespace corvx
