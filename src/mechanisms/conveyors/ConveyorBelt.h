// One conveyor belt: a straight, turned strip that carries its bound items along its length. An
// automatic belt runs at its speed; a manual one stands until a finger drags it and then coasts to a
// stop. Items reaching an end shrink into the roller and come up at the other end. Belt space: u runs
// from the start point along the belt, v across it (counter-clockwise angle on a y-down screen).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"

namespace corvx {

class ConveyorBeltVisual;
class Grab;
class CarriedItem;
class Texture2D;

class ConveyorBelt : public BaseElement {
public:
    using FrameworkTypes::Dispose;
    using MovedCallback = std::function<void(ConveyorBelt&)>;
    using AnchorCallback = std::function<void(Grab&)>;
    using SoundCallback = std::function<void(std::string_view)>;

    static constexpr float EndMargin = 18.0f;
    // Above this step displacement the belt counts as moving (and a released belt coasts).
    static constexpr float MovingDisplacement = 3.0f;
    static constexpr float CoastFactor = 0.75f;
    static constexpr float ClickDistance = 45.0f;
    static constexpr float AlignSpeed = 240.0f;  // level units per second
    static constexpr float ItemGap = 6.0f;       // between neighbours' radii
    // Quads of "obj_conveyor".
    static constexpr int EndCapQuad = 0;
    static constexpr int CornerQuad = 1;
    static constexpr int BodyQuad = 2;
    static constexpr int RailQuad = 3;
    static constexpr int RollerQuad = 6;
    static constexpr int QuadsNeeded = 7;

    // Sets the figures (angle in degrees; a positive speed carries items toward the start point) and
    // builds the visuals from `texture` (none: the belt carries but draws nothing).
    void InitializeBelt(bool isManual, float startX, float startY, float beltLength, float acrossWidth,
                        float angleDegrees, float beltSpeed, const std::shared_ptr<Texture2D>& texture);

    Vector ToLocalSpace(float wx, float wy) const;
    Vector VecToWorldSpace(float u, float v) const;
    // The circle overlaps the belt's rectangle grown by the radius.
    bool CollidesWithCircle(float cx, float cy, float radius) const;

    void BindObject(const std::shared_ptr<CarriedItem>& item);
    bool Carries(const CarriedItem* item) const;
    // Drops the item from the bound items; true when it was bound.
    bool Unbind(const CarriedItem* item);
    void Update(float delta) override;
    void MoveBoundObjects(float delta);

    bool OnPointerDown(int32_t touch, float wx, float wy);
    bool OnPointerMove(int32_t touch, float wx, float wy);
    bool OnPointerUp(int32_t touch, float wx, float wy);
    void CancelDrag();

    const std::vector<std::shared_ptr<CarriedItem>>& BoundItems() const { return boundItems; }
    bool IsManual() const { return manual; }
    bool IsMoving() const { return moving; }
    float Length() const { return length; }
    float Width() const { return beltWidth; }
    float Speed() const { return speed; }
    float StepDisplacement() const { return stepDisplacement; }
    int32_t DraggingTouch() const { return draggingTouch; }
    bool AlignmentPending() const { return alignmentPending; }
    bool ItemsSettled() const { return itemsSettled; }
    const std::shared_ptr<ConveyorBeltVisual>& Tread() const { return tread; }

    MovedCallback movedCallback;
    AnchorCallback wrappedAnchorCallback;
    SoundCallback playSound;
    // Monotonic seconds of the touch that last started a drag; 0 before any.
    double touchStartTime = 0;
    // The clock touch start times are read from; steady by default.
    std::function<double()> clock;

protected:
    void Dispose(bool disposing) override;

private:
    void BuildVisuals(const std::shared_ptr<Texture2D>& texture);
    void StartAlignmentIfNeeded();
    void DistributeObjects(float delta);
    void PushObject(CarriedItem& item, float position, float delta);
    void CentreItems();
    void Play(std::string_view sound) const;

    std::shared_ptr<ConveyorBeltVisual> tread;
    std::vector<std::shared_ptr<CarriedItem>> boundItems;
    float clickDistance = 0;
    float angle = 0;  // radians
    float stepDisplacement = 0;
    int32_t draggingTouch = -1;
    float endMargin = EndMargin;
    float length = 0;
    float beltWidth = 0;
    int32_t alignmentDirection = 1;
    bool manual = false;
    bool moving = false;
    bool alignmentPending = false;
    bool itemsSettled = false;
    float cosine = 1;
    float minusSine = 0;
    Vector lastTouch;
    float speed = 0;
};

}  // namespace corvx
