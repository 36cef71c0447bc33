// The snail's states, its breathing, the climb on and the fall, and its pictures.
#include "mechanisms/snails/Snail.h"

#include <cmath>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Image.h"

namespace corvx {

namespace {

constexpr int kSnailQuad = 8;
constexpr int kShellQuad = 2;
constexpr int kFirstClimbQuad = 3;
// The riding snail is two pictures laid over each other: its body peeking out (6), then its shell (7).
constexpr int kRidingBodyQuad = 6;
constexpr int kRidingShellQuad = 7;
// One breath lasts 2.6 s: 1 s shrinking, 0.3 s held small, 1 s growing back, 0.3 s at full size.
constexpr float kBreathIn = 1.0f, kBreathHold = 0.3f;
constexpr float kBreathScale = 0.9f;

// Fast at first, then slowing: halfway through the time, 0.75 of the way is covered. EaseIn is the
// reverse, with 0.25 at halfway.
float EaseOut(float t) {
    return 1 - (1 - t) * (1 - t);
}
float EaseIn(float t) {
    return t * t;
}

}  // namespace

Snail::Snail(Vector centre, std::shared_ptr<Texture2D> atlas) : position(centre), texture(std::move(atlas)) {
    // The random start size and delay keep snails that were loaded together from all breathing in
    // step.
    startScale = MathHelper::RND_RANGE(9, 10) / 10.0f;
    breathDelay = MathHelper::RND_RANGE(0, 6) / 10.0f;
    // Without the atlas or its snail quad there is no picture and nothing is drawn, but the snail
    // still moves and changes state.
    if (!texture || !texture->HasQuad(kSnailQuad)) return;
    picture = std::make_shared<Image>();
    picture->InitWithTexture(texture);
    picture->restoreCutTransparency = true;
    picture->anchor = Anchor::Center;
    picture->parentAnchor = Anchor::None;
}

Rectangle Snail::BoxInFrame() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? Rectangle{129, 165, 114, 132}
                                                           : Rectangle{133, 171, 120, 138};
}

// Follows the position only; rotation and breathing scale don't change it. With the 386 by 480
// frame and the non-mobile box, a snail at (1000, 1000) gets x = 1000 - 193 + 133 = 940 and y =
// 1000 - 240 + 171 = 931, 120 by 138 in size.
Rectangle Snail::Box() const {
    const Rectangle box = BoxInFrame();
    // The box is laid out in the snail picture's untrimmed frame, about 386 by 480.
    Vector frame{386, 480};
    if (texture && texture->preCutSizes.size() > static_cast<size_t>(kSnailQuad)) {
        const Vector size = texture->preCutSizes[kSnailQuad];
        if (size.X > 0 && size.Y > 0) frame = size;
    }
    return {position.X - frame.X / 2 + box.x, position.Y - frame.Y / 2 + box.y, box.w, box.h};
}

// Shares ownership of the point, so it stays alive while the snail rides. The candy's weight is
// the caller's business. Restarting the clock starts the climbing frames.
void Snail::AttachToPoint(std::shared_ptr<ConstrainedPoint> point) {
    attached = std::move(point);
    state = Attached;
    clock = 0;
    if (attached) position = attached->pos;
}

void Snail::Detach() {
    attached.reset();
    state = Falling;
    clock = 0;
    // The fall is computed from this fixed start, not step by step, so the path doesn't depend on
    // the frame rate.
    fallFrom = {std::trunc(position.X), std::trunc(position.Y)};
    fallTurn = static_cast<float>(MathHelper::RND_RANGE(-120, 120));
}

void Snail::Update(float delta) {
    clock += delta;
    if (state == Waiting) {
        breathing += delta;
    } else if (state == Attached) {
        if (attached) position = attached->pos;
    } else if (state == Falling) {
        // Straight down the screen, whatever the level's gravity.
        if (clock <= RiseSeconds) {
            position = {fallFrom.X, fallFrom.Y - Rise * EaseOut(clock / RiseSeconds)};
        } else {
            const float t = std::min((clock - RiseSeconds) / FallSeconds, 1.0f);
            // Begins 50 above the start, where the rise ended, and ends 1440 below it. Halfway
            // through, at t = 0.5, the snail is 50 - 1490 * 0.25 = 322.5 below the start, counted
            // downward.
            position = {fallFrom.X, fallFrom.Y - Rise + (Drop + Rise) * EaseIn(t)};
        }
        const float total = RiseSeconds + FallSeconds;
        // Replaces the rotation the snail had while riding: the turn starts at 0 and reaches
        // fallTurn as the fall ends.
        rotation = fallTurn * std::min(clock / total, 1.0f);
        if (clock >= total) state = Gone;
    }
}

void Snail::DrawQuad(int quad, float scale) {
    // A picture exists only if the constructor found a texture, so the texture needs no check of
    // its own.
    if (!picture || !texture->HasQuad(quad)) return;
    picture->SetDrawQuad(quad);
    picture->x = position.X;
    picture->y = position.Y;
    picture->rotation = rotation;
    picture->scaleX = picture->scaleY = scale;
    picture->CalculateTopLeft();
    picture->Draw();
}

void Snail::Draw() {
    if (!picture) return;
    if (state == Waiting) {
        float scale = 1;
        if (breathing < breathDelay) {
            scale = startScale + (1 - startScale) * EaseOut(breathing / std::max(breathDelay, 0.01f));
        } else {
            // The time within the breath picks the part: at 1.1 s the snail is held at 0.9, at 1.8
            // s it is halfway through growing and EaseOut gives 0.975.
            const float cycle = 2 * (kBreathIn + kBreathHold);
            const float t = std::fmod(breathing - breathDelay, cycle);
            if (t < kBreathIn)
                scale = 1 - (1 - kBreathScale) * EaseIn(t / kBreathIn);
            else if (t < kBreathIn + kBreathHold)
                scale = kBreathScale;
            else if (t < 2 * kBreathIn + kBreathHold)
                scale =
                    kBreathScale + (1 - kBreathScale) * EaseOut((t - kBreathIn - kBreathHold) / kBreathIn);
        }
        DrawQuad(kSnailQuad, scale);
    } else if (state == Attached) {
        // Quads 3, 4 and 5 show for 0.1 s each; from 0.3 s on, the two riding pictures are drawn,
        // body first so that the shell covers it.
        const int frame = static_cast<int>(clock / FrameSeconds);
        if (frame < 3) {
            DrawQuad(kFirstClimbQuad + frame, 1);
        } else {
            DrawQuad(kRidingBodyQuad, 1);
            DrawQuad(kRidingShellQuad, 1);
        }
    } else if (state == Falling) {
        const int frame = static_cast<int>(clock / FrameSeconds);
        // The climb played backwards: frame 0 gives quad 5, frame 2 gives quad 3, then the bare
        // shell for the rest of the fall.
        DrawQuad(frame < 3 ? kFirstClimbQuad + 2 - frame : kShellQuad, 1);
    }
}

}  // namespace corvx
