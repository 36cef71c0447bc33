// The mice's cycle: coming out, snatching, holding, going in and handing the candy to the next hole.
#include "mechanisms/mice/Mice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "visual/BaseElement.h"
#include "visual/Image.h"

namespace corvx {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// A missing texture or a quad beyond its count yields an image without a texture. The drawing
// methods test for that before they use it.
std::shared_ptr<Image> Picture(const std::shared_ptr<Texture2D>& texture, int quad) {
    auto image = std::make_shared<Image>();
    if (texture && texture->quadsCount > quad) {
        image->InitWithTexture(texture);
        image->SetDrawQuad(quad);
        image->DoRestoreCutTransparency();
    }
    image->anchor = Anchor::Center;
    return image;
}

}  // namespace

// ---- the mouth's path ----

void MouthPathPlayer::Play(std::vector<PathPoint> newPoints) {
    // The last point's time is the whole duration, so times must rise along the path. An empty
    // path, or one that ends at time 0, does not play and simply holds its first offset, or zero.
    points = std::move(newPoints);
    duration = points.empty() ? 0 : points.back().time;
    elapsed = 0;
    playing = duration > 0;
    current = points.empty() ? Vector{0, 0} : points.front().offset;
}

// Finds the last point already reached and blends linearly towards the next. On the entry path,
// 0.075 seconds lies halfway between 61 at 0.05 and 70 at 0.1, which gives 65.5. Times past the
// end return the last offset.
Vector MouthPathPlayer::Sample(const std::vector<PathPoint>& points, float elapsed) {
    if (points.empty()) return {0, 0};
    if (elapsed >= points.back().time) return points.back().offset;
    size_t i = 0;
    while (i + 1 < points.size() && points[i + 1].time <= elapsed) ++i;
    const PathPoint& a = points[i];
    const PathPoint& b = i + 1 < points.size() ? points[i + 1] : a;
    const float span = b.time - a.time;
    // Two points at practically the same time would mean dividing by almost zero.
    if (span <= 0.0001f) return a.offset;
    const float t = std::clamp((elapsed - a.time) / span, 0.0f, 1.0f);
    return {a.offset.X + (b.offset.X - a.offset.X) * t, a.offset.Y + (b.offset.Y - a.offset.Y) * t};
}

// Once the path has ended this keeps returning the final offset, which is what holds a carried
// candy still at the mouth.
Vector MouthPathPlayer::Update(float delta) {
    if (!playing || points.empty()) return current;
    elapsed += delta;
    if (elapsed >= duration) {
        elapsed = duration;
        playing = false;
    }
    current = Sample(points, elapsed);
    return current;
}

// ---- one mouse ----

const std::vector<int>& Mouse::AnimationQuads(int id) {
    static const std::vector<std::vector<int>> quads{{1, 2, 3, 14}, {17, 19, 21, 24}, {4},
                                                     {24},          {14, 15, 16, 18}, {24, 26, 28, 18}};
    static const std::vector<int> none;
    return id >= 0 && id < static_cast<int>(quads.size()) ? quads[static_cast<size_t>(id)] : none;
}

void Mouse::Initialize(float x, float y, float angleDegrees, float radius, float time) {
    position = {x, y};
    angle = angleDegrees;
    grabRadius = radius;
    activeTime = time;
    out = retreating = mouthMoving = false;
    timer = 0;
    carry.reset();
}

// Turns a distance out of the hole into a world offset. Angle 0 gives (0, -above), which is up
// where y grows downwards, and 90 degrees gives (above, 0).
Vector Mouse::Offset(float above) const {
    const float a = angle * kRadians;
    return {std::sin(a) * above, -std::cos(a) * above};
}

// Shoots out to 70 and settles back at 66. AttachExistingCandy reads the fourth point as the
// resting place of the mouth, so changing the number of points affects it.
std::vector<MouthPathPlayer::PathPoint> Mouse::CreateEntryPath() const {
    return {{Offset(4.4f), 0}, {Offset(61), 0.05f}, {Offset(70), 0.1f}, {Offset(66), 0.15f}};
}

std::vector<MouthPathPlayer::PathPoint> Mouse::CreateExitPath() const {
    return {{Offset(36.4f), 0}, {Offset(43.2f), 0.05f}, {Offset(9.2f), 0.1f}};
}

// Truncated to whole units: at angle 0 the hop goes to y -9, then to y 8, and ends at zero so the
// sprite lands where it began.
std::vector<MouthPathPlayer::PathPoint> Mouse::CreateBouncePath() const {
    const auto whole = [](Vector v) { return Vector{std::trunc(v.X), std::trunc(v.Y)}; };
    return {
        {{0, 0}, 0}, {whole(Offset(9.585f)), 0.05f}, {whole(Offset(-8.52f)), 0.1f}, {{0, 0}, BounceSeconds}};
}

Vector Mouse::SpriteOffset() const {
    if (!IsBounceTimelinePlaying()) return {0, 0};
    return MouthPathPlayer::Sample(CreateBouncePath(), bounceTime);
}

void Mouse::Spawn(std::optional<MouseCarry> handed) {
    // Set before PlayAnimation, which ignores a mouse without the sprites.
    holdsSprites = true;
    carry.reset();
    bounceTime = -1;
    PlayAnimation(handed ? ComeOutWithCandy : ComeOut);
    out = retreating = mouthMoving = false;
    timer = 0;
    eyesVisible = false;
    eyesTime = -1;
    // Has to follow the resets above, since it fills carry and sets mouthMoving, and they would
    // wipe both.
    if (handed) AttachExistingCandy(std::move(*handed));
    owner.Sound("mouse_rustle");
}

// Shows the first quad at once instead of waiting for the next Update, and restarts an animation
// that is already running.
void Mouse::PlayAnimation(int id) {
    if (!holdsSprites) return;
    animation = id;
    animationTime = 0;
    const auto& quads = AnimationQuads(id);
    if (!quads.empty()) bodyQuad = quads.front();
}

void Mouse::EnableEyesBlink() {
    if (!holdsSprites) return;
    eyesVisible = true;
    eyesTime = 0;
}

// Takes the candy over from the scene or from another mouse: gravity off, speed zero, point placed
// at the mouth's final position. For a hole at (100, 200) with angle 0 that is (100, 134). The
// next Update then moves the point along the entry path.
void Mouse::AttachExistingCandy(MouseCarry handed) {
    carry = std::move(handed);
    if (ConstrainedPoint* point = carry->point.get()) {
        point->disableGravity = true;
        point->v = {0, 0};
        const Vector mouth = CreateEntryPath()[3].offset;
        point->pos = {position.X + mouth.X, position.Y + mouth.Y};
        point->prevPos = point->pos;
    }
    mouth.Play(CreateEntryPath());
    mouthMoving = true;
}

void Mouse::GrabCandy(std::shared_ptr<ConstrainedPoint> point, std::shared_ptr<BaseElement> visual) {
    AttachExistingCandy({std::move(point), std::move(visual)});
    if (holdsSprites) {
        // A look around that has not shown its frame yet would put the empty-mouthed picture back.
        if (animation == LookAround) animation = -1;
        bodyQuad = HoldQuad;
        bounceTime = 0;
    }
    owner.Sound("mouse_idle");
}

// The point leaves at rest, with equal positions and gravity on again. The result tells callers
// whether anything was let go, so the tap sound is not played for an empty mouth.
bool Mouse::ReleaseCarriedCandy() {
    if (!carry) return false;
    if (ConstrainedPoint* point = carry->point.get()) {
        point->disableGravity = false;
        point->prevPos = point->pos;
    }
    carry.reset();
    mouthMoving = false;
    return true;
}

std::optional<MouseCarry> Mouse::TakeCarry() {
    std::optional<MouseCarry> taken = std::move(carry);
    // A moved-from optional still counts as holding a value, so without this reset the mouse would
    // appear to carry a candy. Gravity stays off because the next mouse goes on holding the point.
    carry.reset();
    return taken;
}

// A second call during a retreat is ignored, so the exit path and animation are not restarted. A
// candy still in the mouth is kept and travels in along the exit path.
void Mouse::BeginRetreat() {
    if (retreating) return;
    const bool hasCandy = carry.has_value();
    if (!hasCandy && holdsSprites) eyesVisible = false;
    out = false;
    retreating = true;
    timer = 0;
    mouthMoving = false;
    bounceTime = -1;
    mouth.Play(CreateExitPath());
    PlayAnimation(hasCandy ? GoInWithCandy : GoIn);
}

void Mouse::TimelineFinished(int id) {
    if (!holdsSprites) return;
    switch (id) {
        case ComeOut: {
            timer = 0;
            out = true;
            // Drawn before the carry is looked at, so each coming out without a handed candy uses
            // one random number whatever the mouse holds.
            const bool lookAround = MathHelper::RND_RANGE(0, 1) == 1;
            // A candy snatched while the mouse was still coming out stays in its mouth: no looking around.
            if (carry) {
                PlayAnimation(Hold);
            } else if (lookAround) {
                PlayAnimation(LookAround);
                EnableEyesBlink();
            }
            break;
        }
        case ComeOutWithCandy:
            timer = 0;
            PlayAnimation(Hold);
            out = true;
            break;
        case GoIn:
        case GoInWithCandy:
            // Cleared before the turn passes on: with a single hole the next mouse is this same
            // one, and clearing afterwards would undo its Spawn.
            holdsSprites = false;
            animation = -1;
            owner.AdvanceToNextMouse();
            break;
        default:
            break;
    }
}

void Mouse::Update(float delta) {
    if (holdsSprites) {
        if (bounceTime >= 0) {
            bounceTime += delta;
            if (bounceTime >= BounceSeconds) bounceTime = -1;
        }
        if (eyesTime >= 0) {
            eyesTime += delta;
            // Ends the blink but not the eyes: they stay visible and DrawMice falls back to their
            // first quad.
            if (eyesTime > FrameSeconds * (MiceObject::LastEyeQuad - MiceObject::FirstEyeQuad)) eyesTime = -1;
        }
        if (animation >= 0) {
            const auto& quads = AnimationQuads(animation);
            animationTime += delta;
            // The small addition keeps a time that should be a whole number of frames from being
            // rounded down to the one before.
            const int frame = static_cast<int>(animationTime / FrameSeconds + 1e-4f);
            const int last = static_cast<int>(quads.size()) - 1;
            // While the mouse hops with a fresh catch, the picture set by GrabCandy must not be
            // replaced by the hold animation.
            if (!(bounceTime >= 0 && animation == Hold))
                bodyQuad = quads[static_cast<size_t>(std::min(frame, last))];
            // An animation ends as soon as its last quad is reached: with four quads that is after
            // three frame lengths, with one quad in the first update.
            if (frame >= last) {
                const int finished = animation;
                // Cleared before the call, because TimelineFinished may start another animation
                // that would otherwise be erased.
                animation = -1;
                TimelineFinished(finished);
            }
        }
    }
    // Comes after the animation step, which may have started a new path or handed the candy on. A
    // mouse that has just given its candy away no longer moves the point.
    const Vector offset = mouth.Update(delta);
    if (mouthMoving && !mouth.Playing()) mouthMoving = false;
    if (carry && carry->point) {
        carry->point->pos = {position.X + offset.X, position.Y + offset.Y};
        carry->point->prevPos = carry->point->pos;
    }
    // The time outside counts once the mouse is fully out and its mouth is still, so snatching a
    // candy pauses it for the entry path. A hop in progress holds back the retreat but not the
    // timer.
    if (out && !retreating && !mouthMoving) {
        timer += delta;
        if (timer >= activeTime && !IsBounceTimelinePlaying()) BeginRetreat();
    }
}

// Leaves the mouse marked as retreating, which makes BeginRetreat do nothing until Spawn resets
// the flags.
void Mouse::Cleanup() {
    out = false;
    retreating = true;
    mouthMoving = false;
    carry.reset();
    holdsSprites = false;
    animation = -1;
}

bool Mouse::IsWithinGrabRadius(Vector point) const {
    return std::hypot(point.X - position.X, point.Y - position.Y) < grabRadius;
}

// A mouse that is still coming out or already going in cannot be tapped, even with a candy in its
// mouth.
bool Mouse::IsClickable(float x, float y) const {
    return out && carry && !retreating && std::hypot(x - position.X, y - position.Y) < grabRadius;
}

// ---- the holes ----

MiceObject::MiceObject(std::shared_ptr<Texture2D> newTexture) : texture(std::move(newTexture)) {}

bool MiceObject::HasTexture() const {
    return texture != nullptr;
}

// The first mouse registered also creates the pictures that all holes share. It comes out at once,
// whatever its index, until index 1 arrives and takes over the sprites and any candy. With holes
// added as 3, 2, 1, mouse 3 starts, 2 waits and 1 replaces 3.
void MiceObject::RegisterMouse(const std::shared_ptr<Mouse>& mouse, int mouseIndex) {
    mouse->index = mouseIndex;
    mice.push_back(mouse);
    if (!body) {
        hole = Picture(texture, HoleQuad);
        body = Picture(texture, 1);
        eyes = Picture(texture, FirstEyeQuad);
    }
    const bool anyFirst = std::any_of(mice.begin(), mice.end(), [](const auto& m) { return m->index == 1; });
    if (mouseIndex == 1 || (!active && !anyFirst)) {
        std::optional<MouseCarry> handed;
        if (active) {
            handed = active->TakeCarry();
            active->holdsSprites = false;
            active->animation = -1;
            active->out = false;
        }
        MakeActive(mouse);
        mouse->Spawn(std::move(handed));
    }
}

void MiceObject::MakeActive(const std::shared_ptr<Mouse>& mouse) {
    active = mouse;
    activeIndex = mouse->index;
}

// Goes by ascending index and wraps round: with 1, 2 and 5, mouse 5 follows 2 and mouse 1 follows
// 5. Gaps do not matter, and equal indices keep their order of registration in the sort.
void MiceObject::AdvanceToNextMouse() {
    if (shutDown || !active) return;
    std::vector<std::shared_ptr<Mouse>> order;
    for (const auto& mouse : mice)
        if (mouse) order.push_back(mouse);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a->index < b->index; });
    const auto current =
        std::find_if(order.begin(), order.end(), [&](const auto& m) { return m->index == activeIndex; });
    if (current == order.end()) return;
    const auto after = std::next(current);
    const std::shared_ptr<Mouse> next = after == order.end() ? order.front() : *after;
    // Taken before Spawn, which clears the carry; with a single hole both calls concern the same
    // mouse and the candy would be dropped.
    std::optional<MouseCarry> handed = (*current)->TakeCarry();
    MakeActive(next);
    next->Spawn(std::move(handed));
}

void MiceObject::Update(float delta) {
    // A copy: a mouse going in hands the turn to the next one.
    const auto all = mice;
    for (const auto& mouse : all) mouse->Update(delta);
}

bool MiceObject::IsActiveMouseInRange(Vector point) const {
    return active && active->out && active->IsWithinGrabRadius(point);
}

bool MiceObject::ActiveMouseHasCandy() const {
    return active && active->carry.has_value();
}

bool MiceObject::CarriesCandy(const ConstrainedPoint* point) const {
    return point && CarriedPoint() == point;
}

const ConstrainedPoint* MiceObject::CarriedPoint() const {
    return active && active->carry ? active->carry->point.get() : nullptr;
}

// Does nothing while the active mouse already holds a candy, so a carried one is not replaced.
void MiceObject::GrabWithActiveMouse(std::shared_ptr<ConstrainedPoint> point,
                                     std::shared_ptr<BaseElement> visual) {
    if (!active || active->carry) return;
    active->GrabCandy(std::move(point), std::move(visual));
}

bool MiceObject::HandleClick(ConstrainedPoint*& released, float x, float y) {
    released = nullptr;
    if (!ActiveMouseHasCandy() || !active->IsClickable(x, y)) return false;
    // Read before the release, which empties the carry. The caller gets a plain pointer without
    // ownership, and null whenever the click is not handled.
    released = active->carry->point.get();
    if (active->ReleaseCarriedCandy()) Sound("mouse_tap");
    // Follows the release so that the mouse goes in with the empty-mouthed animation.
    active->BeginRetreat();
    return true;
}

// Unlike a click, this also works while the mouse is coming out or going in. In the latter case
// the retreat under way simply continues without the candy.
void MiceObject::ForceDropCandy() {
    if (!ActiveMouseHasCandy()) return;
    if (active->ReleaseCarriedCandy()) Sound("mouse_tap");
    active->BeginRetreat();
}

void MiceObject::ReleaseAllCandy() {
    for (const auto& mouse : mice) mouse->ReleaseCarriedCandy();
}

// Candies are freed before the retreat and without the tap sound. The flag then stops
// AdvanceToNextMouse, so the last mouse goes in and no other comes out.
void MiceObject::ShutDown() {
    if (shutDown) return;
    ReleaseAllCandy();
    if (active) active->BeginRetreat();
    shutDown = true;
    if (active) {
        active->retreating = true;
        active->out = false;
    }
}

void MiceObject::DrawHoles() {
    if (!hole || !hole->texture) return;
    for (const auto& mouse : mice) {
        hole->x = mouse->position.X;
        hole->y = mouse->position.Y;
        hole->Draw();
    }
}

// One set of pictures serves whichever mouse is active. The eyes are drawn after the body to lie
// on top, and both use the same hop and angle so they stay together.
void MiceObject::DrawMice() {
    if (!active || !active->holdsSprites || !body || !body->texture) return;
    const Vector hop = active->SpriteOffset();
    if (active->bodyQuad >= 0 && active->bodyQuad < texture->quadsCount) {
        body->SetDrawQuad(active->bodyQuad);
        body->x = active->position.X + hop.X;
        body->y = active->position.Y + hop.Y;
        body->rotation = active->angle;
        body->Draw();
    }
    if (active->eyesVisible && eyes && eyes->texture) {
        const int frame =
            active->eyesTime >= 0 ? static_cast<int>(active->eyesTime / Mouse::FrameSeconds) : 0;
        // Capped because the blink time can run slightly past the last eye quad before Update ends
        // it.
        eyes->SetDrawQuad(std::min(FirstEyeQuad + frame, LastEyeQuad));
        eyes->x = active->position.X + hop.X;
        eyes->y = active->position.Y + hop.Y;
        eyes->rotation = active->angle;
        eyes->Draw();
    }
}

// The swap empties the queue as it hands it over, so a sound is delivered once.
std::vector<const char*> MiceObject::TakeSounds() {
    std::vector<const char*> taken;
    taken.swap(sounds);
    return taken;
}

}  // namespace corvx
