// A clipped viewport onto a larger content element that follows drags, coasts with inertia, springs
// back from its edges when allowed to overshoot, and snaps to scroll points. Touches for the content's
// children are held back briefly so that a drag can be told from a tap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"
#include "visual/IScrollableContainerProtocol.h"

namespace corvx {

// Positions are design units. The content's x, y is its offset inside the viewport, so a scroll of s
// puts it at -s; scroll points are stored as content positions.
class ScrollableContainer : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    static constexpr int SampleCount = 5;
    // lastTouch when no pointer is down.
    static constexpr Vector NoTouch{-1000, -1000};
    // A release here is ignored.
    static constexpr Vector IgnoredRelease{-10000, -10000};
    // Where the content is told to release a touch that became a drag: outside every element.
    static constexpr Vector CancelledTouch{-1, -1};
    static constexpr float DelayedReleaseTime = 0.2f;  // seconds from a passed tap to its release
    static constexpr float CoastSnapSpeed = 150;       // units per second
    static constexpr float FlingFactorSpeed = 500;     // units per second of release speed per snap factor
    static constexpr float MinSnapSpeed = 100;         // units per second

    static constexpr int TOUCH_IDLE = 0;
    static constexpr int TOUCH_PRESSED = 1;
    static constexpr int TOUCH_DRAGGING = 2;

    // 0 or less: no scroll points.
    int32_t scrollPointsCount = -1;
    // Not owned: a delegate that is gone receives nothing.
    std::weak_ptr<IScrollableContainerProtocol> delegate;
    // The scrolled content; also this element's only own child (id 0).
    std::shared_ptr<BaseElement> container;
    // Ring of the content movement made by touch moves in each of the last updates, and their deltas.
    std::array<Vector, SampleCount> moveSamples{};
    std::array<float, SampleCount> sampleTimes{};
    // Content positions; the first scrollPointsCount entries are in use. It grows as points are added,
    // so scrollPointsCapacity is only the size the owner expects.
    std::vector<Vector> scrollPoints;
    int32_t sampleIndex = 0;
    int32_t targetScrollPoint = -1;
    // The previous target, so that the change notice fires only for a new one.
    int32_t lastTargetScrollPoint = -1;
    float snapSpeedFactor = 0;
    int32_t scrollPointsCapacity = -1;
    int32_t touchState = TOUCH_IDLE;
    float delayedTouchDownTimer = 0;  // seconds until the held-back touch-down reaches the content
    float delayedTouchUpTimer = 0;    // seconds until a held-back release reaches the content
    float deceleration = 3.0f;        // share of the inertia lost per second
    float minInertia = 12;            // units per second; slower components stop
    float dragThreshold = 5;          // pointer travel that turns a held-back tap into a drag
    float maxTouchMoveStep = 640;     // larger jumps between two moves are ignored
    float touchDelay = 0.5f;          // seconds a touch-down is held back; 0 passes touches at once
    // Release speed above which the next scroll point in the release direction is chosen; -1 never.
    float flingSpeed = -1;
    bool movingToScrollPoint = false;
    bool touchPassedDown = false;
    bool coastBeforeSnap = false;
    bool bounceHorizontally = false;
    bool bounceVertically = false;
    bool resetScrollOnShow = true;
    bool childTouchDownStopsScroll = false;
    bool childTouchMoveStopsScroll = false;
    bool childTouchUpStopsScroll = false;
    bool cancelChildTouchOnDrag = false;
    Vector lastTouch = NoTouch;
    Vector moveAccumulator{0, 0};  // content movement by touch moves since the last update
    Vector inertia{0, 0};          // units per second
    Vector pendingTouch{0, 0};
    Vector totalMove{0, 0};  // pointer travel since the touch-down

    // Sizes are truncated to whole units.
    std::shared_ptr<ScrollableContainer> InitWithWidthHeightContainer(float width, float height,
                                                                      std::shared_ptr<BaseElement> content);
    // Appends a content position; a count of -1 (no points yet) starts from 0.
    void AddScrollPoint(float x, float y);

    // The content's children.
    int AddChild(std::shared_ptr<BaseElement> child) override;
    int AddChildwithID(std::shared_ptr<BaseElement> child, int id) override;
    void RemoveChildWithID(int id) override;
    void RemoveChild(const BaseElement* child) override;
    std::shared_ptr<BaseElement> GetChild(int id) override;
    int ChildsCount() override;

    Vector GetScroll() const;
    // Content size minus viewport size; negative when the content is smaller.
    Vector GetMaxScroll() const;
    // Stops all motion and shows the content from `offset`.
    void SetScroll(Vector offset);
    // Puts the content on the point at once and reports it reached; an index without a point is ignored.
    void PlaceToScrollPoint(int index);
    // Glides to the point at a speed scaled by `factor`; an index without a point is ignored.
    void MoveToScrollPoint(int index, float factor);
    void HandleMouseWheel(float delta);

    void Draw() override;
    void PostDraw() override;
    void Update(float delta) override;
    bool OnTouchDownXY(float x, float y) override;
    bool OnTouchUpXY(float x, float y) override;
    bool OnTouchMoveXY(float x, float y) override;
    // Stops motion and pending touches; does not show the children.
    void Show() override;

    // Moves the content, clamped to its range on the axes that do not bounce; the movement made.
    Vector MoveContainerBy(Vector delta);
    // Chooses the scroll point to snap to: the nearest in range within 90 degrees of `direction`, or
    // the nearest in range at all for a zero direction or when none lies that way.
    void CalculateNearsetScrollPointInDirection(Vector direction);
    // Moves the content towards `target` at `speed` units per second for `delta` seconds.
    void MoveToPointDeltaSpeed(Vector target, float delta, float speed);

protected:
    void Dispose(bool disposing) override;

private:
    bool HasScrollPoint(int index) const;
    int ScrollPointsInUse() const;
    Vector ContainerPosition() const;
    bool InsideViewport(float x, float y) const;
    void ClearSamples();
    // Begins a snap towards the point chosen for `direction`; no snap when none is in range.
    void StartSnap(Vector direction);
    void SpringBack(float delta);
    void NotifyReached(int index);
};

}  // namespace corvx
