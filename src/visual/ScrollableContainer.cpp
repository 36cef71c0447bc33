// The scrollable viewport: held-back touches, dragging with edge clamping or rubber-banding, release
// velocity and inertia, spring-back, scroll-point snapping and clipped drawing of the visible children.
#include "visual/ScrollableContainer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/Renderer.h"
#include "physics/Mover.h"

namespace corvx {

namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
// Larger than any distance between two scroll points.
constexpr float kNoDistance = 9999999.0f;

// The angle of a vector in degrees: (0, 1) gives 90 and (0, -1) gives 270. A zero vector has no
// direction and comes out as 0, so callers test for it separately with IsZero.
float DirectionDegrees(Vector v) {
    return MathHelper::AngleTo0_360(std::atan2(v.Y, v.X) * kDegreesPerRadian);
}

bool IsZero(Vector v) {
    return v.X == 0 && v.Y == 0;
}

// What BaseElement::PostDraw undoes before and after the children, for an element whose children
// are drawn here instead.
void RestoreBeforeChildren(BaseElement& element) {
    // Each flag is tested here for false and in RestoreAfterChildren for true, so each state is
    // restored exactly once, on one side of the children or the other.
    if (!element.passTransformationsToChildren) element.RestoreTransformations();
    if (!element.passColorToChildren) element.RestoreColor();
}

void RestoreAfterChildren(BaseElement& element) {
    if (element.passTransformationsToChildren) element.RestoreTransformations();
    if (element.passColorToChildren) element.RestoreColor();
    if (element.blendingSwitchedOff) {
        Renderer::Enable(Renderer::BLEND);
        // The flag is cleared with the restore, so the blend state is not restored again until
        // something sets the flag anew.
        element.blendingSwitchedOff = false;
    }
    if (element.blendSaved) {
        Renderer::SetBlendFunc(element.savedBlendSource, element.savedBlendDestination);
        element.blendSaved = false;
    }
}

}  // namespace

std::shared_ptr<ScrollableContainer> ScrollableContainer::InitWithWidthHeightContainer(
    float newWidth, float newHeight, std::shared_ptr<BaseElement> content) {
    scrollPointsCount = -1;
    // The delegate and the scroll points are dropped here, so both have to be set after this call.
    delegate.reset();
    moveSamples = {};
    sampleTimes = {};
    scrollPoints.clear();
    sampleIndex = 0;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
    snapSpeedFactor = 0;
    scrollPointsCapacity = -1;
    touchState = TOUCH_IDLE;
    delayedTouchDownTimer = 0;
    delayedTouchUpTimer = 0;
    deceleration = 3.0f;
    minInertia = 12;
    dragThreshold = 5;
    maxTouchMoveStep = 640;
    touchDelay = 0.5f;
    // -1 turns the fling branch of OnTouchUpXY off: a release then snaps to the nearest point in
    // any direction, unless coastBeforeSnap is set.
    flingSpeed = -1;
    movingToScrollPoint = false;
    touchPassedDown = false;
    coastBeforeSnap = false;
    bounceHorizontally = false;
    bounceVertically = false;
    resetScrollOnShow = true;
    childTouchDownStopsScroll = false;
    childTouchMoveStopsScroll = false;
    childTouchUpStopsScroll = false;
    cancelChildTouchOnDrag = false;
    lastTouch = NoTouch;
    moveAccumulator = {0, 0};
    inertia = {0, 0};
    pendingTouch = {0, 0};
    totalMove = {0, 0};

    width = static_cast<int>(newWidth);
    height = static_cast<int>(newHeight);
    container = std::move(content);
    if (container) {
        container->parentAnchor = Anchor::TopLeft;
        // The base method is named explicitly because this class's own AddChildwithID forwards to
        // the container and would add the content to itself.
        BaseElement::AddChildwithID(container, 0);
    }
    return SharedAs<ScrollableContainer>();
}

// Points are container positions, not scroll offsets, so their signs are reversed: the point that
// shows scroll offset (0, 200) is (0, -200). The count starts at -1, which is treated as 0, so the
// first point gets index 0.
void ScrollableContainer::AddScrollPoint(float px, float py) {
    const int index = std::max(scrollPointsCount, 0);
    if (static_cast<std::size_t>(index) >= scrollPoints.size()) scrollPoints.resize(index + 1);
    scrollPoints[index] = {px, py};
    scrollPointsCount = index + 1;
}

void ScrollableContainer::Dispose(bool disposing) {
    if (disposing) {
        scrollPoints.clear();
        scrollPoints.shrink_to_fit();
        scrollPointsCount = -1;
        // Update, PostDraw and the touch methods test the container for null, so calls after this
        // leave the content alone.
        container.reset();
    }
    BaseElement::Dispose(disposing);
}

// ---- Children of the content

int ScrollableContainer::AddChild(std::shared_ptr<BaseElement> child) {
    return AddChildwithID(std::move(child), -1);
}

int ScrollableContainer::AddChildwithID(std::shared_ptr<BaseElement> child, int id) {
    if (!container || !child) return -1;
    // Children are anchored to the content's top-left corner, so their positions are measured from
    // there and move with the scroll.
    child->parentAnchor = Anchor::TopLeft;
    return container->AddChildwithID(std::move(child), id);
}

void ScrollableContainer::RemoveChildWithID(int id) {
    if (container) container->RemoveChildWithID(id);
}

void ScrollableContainer::RemoveChild(const BaseElement* child) {
    if (container) container->RemoveChild(child);
}

std::shared_ptr<BaseElement> ScrollableContainer::GetChild(int id) {
    return container ? container->GetChild(id) : nullptr;
}

int ScrollableContainer::ChildsCount() {
    return container ? container->ChildsCount() : 0;
}

// ---- Scroll position and scroll points

Vector ScrollableContainer::ContainerPosition() const {
    return container ? Vector{container->x, container->y} : Vector{0, 0};
}

Vector ScrollableContainer::GetScroll() const {
    const Vector position = ContainerPosition();
    return {-position.X, -position.Y};
}

Vector ScrollableContainer::GetMaxScroll() const {
    if (!container) return {static_cast<float>(-width), static_cast<float>(-height)};
    // Content 1000 high in a viewport 480 high gives 520. Content smaller than the viewport gives
    // a negative value, as nothing is clamped here.
    return {static_cast<float>(container->width - width), static_cast<float>(container->height - height)};
}

// sampleIndex may stay where it is: the release adds up all the samples, so their order in the
// ring does not matter.
void ScrollableContainer::ClearSamples() {
    moveSamples = {};
    sampleTimes = {};
    moveAccumulator = {0, 0};
}

// Stops the inertia and any glide first, as either would carry the content away from the new
// position on the next Update. The offset is stored without clamping and the delegate is not told.
void ScrollableContainer::SetScroll(Vector offset) {
    inertia = {0, 0};
    ClearSamples();
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = -1;
    if (!container) return;
    container->x = -offset.X;
    container->y = -offset.Y;
}

int ScrollableContainer::ScrollPointsInUse() const {
    return std::clamp(scrollPointsCount, 0, static_cast<int32_t>(scrollPoints.size()));
}

bool ScrollableContainer::HasScrollPoint(int index) const {
    return index >= 0 && index < ScrollPointsInUse();
}

// Jumps without a glide. The glide state is settled before the notice goes out, so the delegate
// may start a new glide from inside it.
void ScrollableContainer::PlaceToScrollPoint(int index) {
    if (!container || !HasScrollPoint(index)) return;
    inertia = {0, 0};
    container->x = scrollPoints[index].X;
    container->y = scrollPoints[index].Y;
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTargetScrollPoint = index;
    NotifyReached(index);
}

void ScrollableContainer::MoveToScrollPoint(int index, float factor) {
    if (!container || !HasScrollPoint(index)) return;
    movingToScrollPoint = true;
    snapSpeedFactor = factor;
    targetScrollPoint = index;
    lastTargetScrollPoint = index;
}

void ScrollableContainer::HandleMouseWheel(float delta) {
    // Inertia v that decays at this deceleration travels roughly v / deceleration. Multiplying by
    // the deceleration here therefore makes a wheel step cover about 4/7 of delta whatever the
    // deceleration is: a delta of 120 moves the content by a little under 69 units.
    if (container && container->height > height) inertia.Y += delta * (4.0f / 7.0f) * deceleration;
}

void ScrollableContainer::NotifyReached(int index) {
    if (auto receiver = delegate.lock()) receiver->ScrollableContainerreachedScrollPoint(this, index);
}

void ScrollableContainer::StartSnap(Vector direction) {
    movingToScrollPoint = true;
    targetScrollPoint = -1;
    // Forgetting the last target makes the search below report its choice to the delegate even
    // when it is the same point as before.
    lastTargetScrollPoint = -1;
    CalculateNearsetScrollPointInDirection(direction);
    // With no point in range there is nothing to glide to.
    if (targetScrollPoint == -1) movingToScrollPoint = false;
}

// Picks the nearest scroll point within the scroll range, at first among those lying roughly in
// the given direction. A zero direction accepts them all. The result goes into targetScrollPoint,
// -1 when no point is in range, and the delegate hears of a changed target.
void ScrollableContainer::CalculateNearsetScrollPointInDirection(Vector direction) {
    const Vector position = ContainerPosition();
    // The lowest position that keeps the content's far edge at the viewport's: a width of 320 with
    // content of 1000 gives -680, so points outside -680..0 are skipped. Smaller content leaves 0
    // alone.
    const float minX = container ? std::min(static_cast<float>(width - container->width), 0.0f) : 0.0f;
    const float minY = container ? std::min(static_cast<float>(height - container->height), 0.0f) : 0.0f;
    const int count = ScrollPointsInUse();

    auto nearest = [&](bool anyDirection) {
        const float wanted = DirectionDegrees(direction);
        int best = -1;
        float bestDistance = kNoDistance;
        for (int i = 0; i < count; ++i) {
            const Vector p = scrollPoints[i];
            if (p.X > 0 || p.X < minX || p.Y > 0 || p.Y < minY) continue;
            const Vector towards = VectSub(p, position);
            const float distance = VectLength(towards);
            // A plain difference of angles in 0..360, without wrapping around.
            const bool candidate = anyDirection || std::fabs(DirectionDegrees(towards) - wanted) <= 90;
            // The strict comparison lets the point with the lower index win when two are equally
            // near.
            if (candidate && distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    };

    int best = nearest(IsZero(direction));
    // With nothing ahead, for instance after a fling past the last point, any point in range will
    // do, so that the content still settles on one.
    if (best == -1 && !IsZero(direction)) best = nearest(true);

    targetScrollPoint = best;
    if (best != -1) {
        const float offAngle =
            MathHelper::AngleTo0_360(std::atan2(inertia.Y, inertia.X) * kDegreesPerRadian -
                                     DirectionDegrees(VectSub(scrollPoints[best], position)));
        // In the first case inertia of twice FlingFactorSpeed gives a factor of 2, and anything up
        // to FlingFactorSpeed gives 1. Update multiplies the glide speed by this factor.
        snapSpeedFactor =
            std::fabs(offAngle) < 90 ? std::max(VectLength(inertia) / FlingFactorSpeed, 1.0f) : 0.5f;
    }
    // Worked out before lastTargetScrollPoint is overwritten; afterwards the two would always be
    // equal.
    const bool changed = best != lastTargetScrollPoint && best != -1;
    lastTargetScrollPoint = best;
    if (changed)
        if (auto receiver = delegate.lock())
            receiver->ScrollableContainerchangedTargetScrollPoint(this, best);
}

// ---- Movement

Vector ScrollableContainer::MoveContainerBy(Vector delta) {
    if (!container) return {0, 0};
    const Vector before = ContainerPosition();
    float nx = before.X + delta.X;
    float ny = before.Y + delta.Y;
    // min before max: a content smaller than the viewport stays at 0.
    if (!bounceHorizontally) nx = std::min(std::max(nx, static_cast<float>(width - container->width)), 0.0f);
    if (!bounceVertically) ny = std::min(std::max(ny, static_cast<float>(height - container->height)), 0.0f);
    container->x = nx;
    container->y = ny;
    // Returns the distance really moved, after clamping. In a viewport of 300 with content of
    // 1000, moving by -100 from -650 stops at -700 and returns -50, so a drag against the edge
    // builds up no release speed.
    return {nx - before.X, ny - before.Y};
}

void ScrollableContainer::MoveToPointDeltaSpeed(Vector target, float delta, float speed) {
    // Gliding and springing back replace the inertia, on both axes, instead of adding to it.
    inertia = {0, 0};
    if (!container) return;
    const Vector towards = VectSub(target, ContainerPosition());
    const float length = VectLength(towards);
    // Already there; going on would divide by zero below.
    if (length == 0) return;
    // The speed is split by the share of each axis, so the path is straight: for a distance of
    // (30, 40) and a speed of 100 the axes move at 60 and 80.
    Mover::MoveVariableToTarget(container->x, target.X, std::fabs(towards.X / length * speed), delta);
    Mover::MoveVariableToTarget(container->y, target.Y, std::fabs(towards.Y / length * speed), delta);
}

void ScrollableContainer::SpringBack(float delta) {
    // The speed grows with the overshoot: 20 units past the edge gives 20 x 5 + 50 = 150 units per
    // second. The constant 50 keeps the return from slowing down endlessly near the edge. Content
    // smaller than the viewport has low = 0 and returns to 0.
    if (bounceHorizontally) {
        const float low = std::min(static_cast<float>(width - container->width), 0.0f);
        const float cx = container->x;
        if (cx > 0)
            MoveToPointDeltaSpeed({0, container->y}, delta, std::fabs(cx) * 5 + 50);
        else if (cx < low)
            MoveToPointDeltaSpeed({low, container->y}, delta, std::fabs(cx - low) * 5 + 50);
    }
    if (bounceVertically) {
        const float low = std::min(static_cast<float>(height - container->height), 0.0f);
        const float cy = container->y;
        if (cy > 0)
            MoveToPointDeltaSpeed({container->x, 0}, delta, std::fabs(cy) * 5 + 50);
        else if (cy < low)
            MoveToPointDeltaSpeed({container->x, low}, delta, std::fabs(cy - low) * 5 + 50);
    }
}

void ScrollableContainer::Update(float delta) {
    BaseElement::Update(delta);
    if (!container) return;

    // A timer above 0 means a touch is waiting; 0 means none is.
    if (delayedTouchDownTimer > 0) {
        delayedTouchDownTimer -= delta;
        if (delayedTouchDownTimer <= 0) {
            delayedTouchDownTimer = 0;
            // Set before the content gets the touch: from here on OnTouchMoveXY and OnTouchUpXY
            // pass their events on to the children as well.
            touchPassedDown = true;
            // When a child takes the touch, the rest of this Update is skipped, including the
            // movement and the sample.
            if (BaseElement::OnTouchDownXY(pendingTouch.X, pendingTouch.Y)) return;
        }
    }
    if (delayedTouchUpTimer > 0) {
        delayedTouchUpTimer -= delta;
        if (delayedTouchUpTimer <= 0) {
            delayedTouchUpTimer = 0;
            if (BaseElement::OnTouchUpXY(pendingTouch.X, pendingTouch.Y)) return;
        }
    }

    // While a finger holds the content past an edge it must stay there, so the spring works only
    // after the release.
    if (touchState == TOUCH_IDLE) SpringBack(delta);

    if (movingToScrollPoint) {
        if (!HasScrollPoint(targetScrollPoint)) {
            movingToScrollPoint = false;
            targetScrollPoint = -1;
        } else {
            // Copied because targetScrollPoint is cleared before the notice that needs the index.
            const int target = targetScrollPoint;
            const Vector point = scrollPoints[target];
            const float distance = VectDistance(point, ContainerPosition());
            // The speed falls with the distance, so the glide eases out: 100 units away with a
            // factor of 1 it is 400 units per second. MinSnapSpeed takes over close to the point
            // so that the glide ends.
            MoveToPointDeltaSpeed(point, delta, std::max(distance * 4 * snapSpeedFactor, MinSnapSpeed));
            // An exact comparison, so arrival depends on MoveVariableToTarget landing on the
            // target value itself.
            if (ContainerPosition() == point) {
                // Settled before the notice, so that the delegate may start the next glide from it.
                movingToScrollPoint = false;
                targetScrollPoint = -1;
                lastTargetScrollPoint = -1;
                inertia = {0, 0};
                NotifyReached(target);
            }
        }
    } else if (coastBeforeSnap && scrollPointsCount > 0 && !IsZero(inertia) &&
               VectLength(inertia) < CoastSnapSpeed && targetScrollPoint == -1) {
        // The content has coasted freely until now. Once it is slow enough, the remaining inertia
        // serves as the direction, so the glide goes on to a point ahead where there is one.
        StartSnap(inertia);
    }

    if (!IsZero(inertia)) {
        // Never below zero: one long frame must not reverse or amplify the motion.
        const float keep = std::max(1.0f - deceleration * delta, 0.0f);
        // With a deceleration of 3 and a delta of 0.1, inertia of 100 drops to 70. Such decay
        // would not reach zero by itself, so each axis is cut to 0 below minInertia.
        inertia = VectMult(inertia, keep);
        if (std::fabs(inertia.X) < minInertia) inertia.X = 0;
        if (std::fabs(inertia.Y) < minInertia) inertia.Y = 0;
        // The distance returned is not added to moveAccumulator, so the samples hold dragging
        // alone and coasting does not feed the next release speed.
        MoveContainerBy(VectMult(inertia, delta));
    }

    // One sample per Update, stored with its frame time. Frames without movement count too, so a
    // finger that rests before the release lowers the speed.
    moveSamples[sampleIndex] = moveAccumulator;
    sampleTimes[sampleIndex] = delta;
    sampleIndex = (sampleIndex + 1) % SampleCount;
    moveAccumulator = {0, 0};
}

// ---- Touches

bool ScrollableContainer::InsideViewport(float px, float py) const {
    // The left and top edges belong to the viewport, the right and bottom ones do not.
    return px >= drawX && px < drawX + static_cast<float>(width) && py >= drawY &&
           py < drawY + static_cast<float>(height);
}

bool ScrollableContainer::OnTouchDownXY(float tx, float ty) {
    if (!container || !InsideViewport(tx, ty)) return false;
    totalMove = {0, 0};
    if (touchDelay != 0) {
        // The touch is held back until it is clear what it is: Update passes it on when the timer
        // runs out, a drag drops it, and an early release delivers it at once.
        delayedTouchDownTimer = touchDelay;
        pendingTouch = {tx, ty};
        touchPassedDown = false;
    } else {
        const bool taken = BaseElement::OnTouchDownXY(tx, ty);
        // The child keeps the gesture: the press state and the starting point for dragging below
        // are not set.
        if (taken && childTouchDownStopsScroll) return true;
    }
    touchState = TOUCH_PRESSED;
    movingToScrollPoint = false;
    targetScrollPoint = -1;
    lastTouch = {tx, ty};
    ClearSamples();
    return true;
}

bool ScrollableContainer::OnTouchMoveXY(float tx, float ty) {
    if (!container) return false;
    // With a delay, children get moves only after they have been given the touch-down.
    if (touchDelay == 0 || touchPassedDown) {
        const bool taken = BaseElement::OnTouchMoveXY(tx, ty);
        if (taken && childTouchMoveStopsScroll) return true;
    }
    if (tx == lastTouch.X && ty == lastTouch.Y) return false;
    if (lastTouch == NoTouch) {
        if (!InsideViewport(tx, ty)) return false;
        touchState = TOUCH_DRAGGING;
        return false;
    }
    touchState = TOUCH_DRAGGING;

    const Vector d{tx - lastTouch.X, ty - lastTouch.Y};
    lastTouch = {tx, ty};
    // lastTouch has already moved on, so just this one jump is dropped and the next move is
    // measured from the new point.
    if (std::fabs(d.X) > maxTouchMoveStep || std::fabs(d.Y) > maxTouchMoveStep) return false;

    totalMove = VectAdd(totalMove, d);
    // totalMove is the net displacement, so 4 units right and 4 back count as 0. Beyond the
    // threshold the gesture is a drag: a touch still waiting is dropped, and the children get a
    // release at CancelledTouch instead of at the finger.
    if ((delayedTouchDownTimer > 0 || cancelChildTouchOnDrag) && VectLength(totalMove) > dragThreshold) {
        delayedTouchDownTimer = 0;
        touchPassedDown = false;
        BaseElement::OnTouchUpXY(CancelledTouch.X, CancelledTouch.Y);
    }

    Vector step{0, 0};
    // An axis scrolls only when the content is larger than the viewport along it.
    if (container->width > width) step.X = d.X;
    if (container->height > height) step.Y = d.Y;
    // Past an edge the content follows the pointer at half speed.
    if (bounceHorizontally &&
        (container->x > 0 || container->x < static_cast<float>(width - container->width)))
        step.X /= 2;
    // The position before this step decides, so the step that crosses the edge still counts in
    // full and halving starts with the next one.
    if (bounceVertically &&
        (container->y > 0 || container->y < static_cast<float>(height - container->height)))
        step.Y /= 2;

    moveAccumulator = VectAdd(moveAccumulator, MoveContainerBy(step));
    // Dragging replaces any coasting; the release works the inertia out again from the samples.
    inertia = {0, 0};
    return true;
}

bool ScrollableContainer::OnTouchUpXY(float tx, float ty) {
    // Returns before any state changes, so a release at this special position does not end the
    // gesture.
    if (tx == IgnoredRelease.X && ty == IgnoredRelease.Y) return false;
    if (!container) return false;
    if (touchDelay == 0 || touchPassedDown) {
        const bool taken = BaseElement::OnTouchUpXY(tx, ty);
        if (taken && childTouchUpStopsScroll) return true;
    }
    if (delayedTouchDownTimer > 0) {
        // A tap shorter than the delay: the content gets it now and its release a little later.
        const bool taken = BaseElement::OnTouchDownXY(pendingTouch.X, pendingTouch.Y);
        delayedTouchUpTimer = DelayedReleaseTime;
        delayedTouchDownTimer = 0;
        if (taken && childTouchDownStopsScroll) return true;
    }
    // No press or drag is under way here, so there is nothing to release and no speed to work out.
    if (touchState == TOUCH_IDLE) return false;
    touchState = TOUCH_IDLE;

    Vector moved{0, 0};
    float time = 0;
    for (int i = 0; i < SampleCount; ++i) {
        moved = VectAdd(moved, moveSamples[i]);
        time += sampleTimes[i];
    }
    // The mean speed over the sampled frames: 30 units in 0.05 seconds gives 600 units per second.
    // A release before any Update has no time to divide by and gives no inertia.
    inertia = time > 0 ? VectDiv(moved, time) : Vector{0, 0};

    if (scrollPointsCount > 0) {
        if (coastBeforeSnap) {
            // With speed left, Update starts the snap once the content has slowed down. It does
            // not do so for zero inertia, so a release at rest has to snap here.
            if (IsZero(inertia)) StartSnap({0, 0});
        } else if (flingSpeed != -1 && VectLength(inertia) > flingSpeed) {
            // A fast enough fling goes to a point in its own direction, even if one behind it is
            // nearer.
            StartSnap(inertia);
        } else {
            StartSnap({0, 0});
        }
    }
    lastTouch = NoTouch;
    return true;
}

void ScrollableContainer::Show() {
    delayedTouchDownTimer = 0;
    delayedTouchUpTimer = 0;
    touchPassedDown = false;
    inertia = {0, 0};
    ClearSamples();
    // Besides moving to the start, SetScroll ends a glide under way. Without the reset both the
    // position and the glide survive being shown again.
    if (resetScrollOnShow) SetScroll({0, 0});
}

// ---- Drawing

void ScrollableContainer::Draw() {
    PreDraw();
    // Set after PreDraw, so that the clip uses this frame's drawX and drawY, and switched off
    // after PostDraw, which draws the content.
    Renderer::SetScissor(drawX, drawY, static_cast<float>(width), static_cast<float>(height));
    PostDraw();
    Renderer::Disable(Renderer::SCISSOR_TEST);
}

// Draws the content's children one by one in place of the content's own Draw, so that those
// outside the viewport can be skipped. The preparing and restoring that its Draw would have done
// is therefore carried out here.
void ScrollableContainer::PostDraw() {
    RestoreBeforeChildren(*this);
    if (container) {
        // Must come before the loop: the children are placed from the content's position.
        container->PreDraw();
        RestoreBeforeChildren(*container);
        const float left = drawX, top = drawY;
        const float right = drawX + static_cast<float>(width), bottom = drawY + static_cast<float>(height);
        ElementChildren& content = container->children;
        // Every id in ascending order, also ids left above the count by removals.
        for (int id = content.FirstId(); id != -1; id = content.NextIdAfter(id)) {
            std::shared_ptr<BaseElement> child = content.Get(id);
            if (!child) continue;
            // Placed before the test, not after: a child that a jump of the scroll has just brought
            // into view must not miss a frame.
            child->CalculateTopLeft();
            // Merely touching an edge counts: a child 100 wide at -100 in a viewport starting at 0
            // is still drawn.
            const bool touchesViewport = child->drawX <= right && child->drawX + child->width >= left &&
                                         child->drawY <= bottom && child->drawY + child->height >= top;
            if (child->visible && touchesViewport) child->Draw();
        }
        // The content's state is restored before this element's, the reverse of the order in which
        // the two were prepared, because one is nested in the other.
        RestoreAfterChildren(*container);
    }
    RestoreAfterChildren(*this);
}

}  // namespace corvx
