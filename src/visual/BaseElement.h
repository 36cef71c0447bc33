// The node of the element tree: a rectangle placed relative to an anchor point of its parent, with its
// own anchor, a transformation about its centre, a colour, a blending mode, visibility, touch and update
// switches, children by integer id, named timelines and the string actions that timelines fire at it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/FrameworkTypes.h"
#include "core/ValueTypes.h"
#include "visual/ElementChildren.h"

namespace corvx {

class Timeline;
struct ActionData;

// Anchor bits: one horizontal and one vertical bit make an anchor; a parent anchor of None places the
// element absolutely.
struct Anchor {
    static constexpr int8_t None = -1;
    static constexpr int8_t Left = 1;
    static constexpr int8_t HCenter = 2;
    static constexpr int8_t Right = 4;
    static constexpr int8_t Top = 8;
    static constexpr int8_t VCenter = 16;
    static constexpr int8_t Bottom = 32;
    static constexpr int8_t TopLeft = Top | Left;
    static constexpr int8_t TopCenter = Top | HCenter;
    static constexpr int8_t TopRight = Top | Right;
    static constexpr int8_t CenterLeft = VCenter | Left;
    static constexpr int8_t Center = VCenter | HCenter;
    static constexpr int8_t CenterRight = VCenter | Right;
    static constexpr int8_t BottomLeft = Bottom | Left;
    static constexpr int8_t BottomCenter = Bottom | HCenter;
    static constexpr int8_t BottomRight = Bottom | Right;
};

// Ownership: an element is always held by std::shared_ptr (make it with std::make_shared). It owns its
// children and its timelines; `parent` and a timeline's `element` are plain back-links that the owner
// clears when it lets go of the child or timeline, is disposed or is destroyed.
class BaseElement : public FrameworkTypes, public std::enable_shared_from_this<BaseElement> {
public:
    // Blending modes: the renderer's blend factors while the element and its children draw.
    static constexpr int BLENDING_UNCHANGED = -1;
    static constexpr int BLENDING_ALPHA = 0;             // (770, 771)
    static constexpr int BLENDING_PREMULTIPLIED = 1;     // (1, 771)
    static constexpr int BLENDING_ADDITIVE = 2;          // (770, 1)
    static constexpr int BLENDING_ADDITIVE_PREMULT = 3;  // (1, 1)
    static constexpr int BLENDING_OFF = 4;               // blending switched off: replaces the destination

    using FrameworkTypes::Dispose;

    BaseElement() = default;
    ~BaseElement() override;
    BaseElement(const BaseElement&) = delete;
    BaseElement& operator=(const BaseElement&) = delete;

    std::string name;
    // Not owned; null without a parent. Cleared by the parent when it removes the child or goes away.
    BaseElement* parent = nullptr;
    ElementChildren children;
    std::map<int, std::shared_ptr<Timeline>> timelines;
    std::shared_ptr<Timeline> currentTimeline;
    int currentTimelineId = -1;
    // The renderer's blend factors saved by PreDraw.
    int savedBlendSource = 0;
    int savedBlendDestination = 0;

    // Design units, y down. x, y are relative to the parent anchor point; drawX, drawY are the absolute
    // top-left corner computed by CalculateTopLeft.
    float x = 0;
    float y = 0;
    float drawX = 0;
    float drawY = 0;
    int width = 0;
    int height = 0;
    float rotation = 0;  // degrees, about the centre
    // Offset of the rotation and scaling centre from the element's centre.
    float rotationCenterX = 0;
    float rotationCenterY = 0;
    // Subtracted from the top-left while hasCustomAnchor is set.
    float customAnchorX = 0;
    float customAnchorY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float skewX = 0;  // degrees
    float skewY = 0;
    float translateX = 0;
    float translateY = 0;
    int blendingMode = BLENDING_UNCHANGED;
    // Bookkeeping between PreDraw and PostDraw.
    bool matrixPushed = false;
    bool blendSaved = false;
    bool blendingSwitchedOff = false;
    bool visible = true;
    bool touchable = true;
    bool updateable = true;
    bool hasCustomAnchor = false;
    int8_t anchor = Anchor::TopLeft;
    int8_t parentAnchor = Anchor::None;
    bool passTransformationsToChildren = true;
    bool passColorToChildren = true;
    // The colour tints red, green and blue too, not only alpha.
    bool fullColorTint = false;
    // A touch goes on to further children after one accepted it.
    bool passTouchesToAllChildren = false;
    RGBAColor color{1, 1, 1, 1};

    // ---- Drawing: Draw is PreDraw then PostDraw; subclasses draw their content between the two.
    virtual void PreDraw();
    virtual void Draw();
    // Draws the visible children in ascending id order and undoes what PreDraw set.
    virtual void PostDraw();
    // Passes the new visible bounds (design units) to every child; changes nothing of its own.
    virtual void Relayout(float left, float top, float width, float height);
    // Updates the updateable children in ascending id order, then advances the current timeline.
    virtual void Update(float delta);
    // True when the action is one this element handles.
    virtual bool HandleAction(const ActionData& data);

    // ---- Children
    virtual int AddChild(std::shared_ptr<BaseElement> child);
    // A negative id takes the lowest free id; an id holding another child disposes that child.
    // Returns the id used, or -1 when the child is null or this element itself.
    virtual int AddChildwithID(std::shared_ptr<BaseElement> child, int id);
    virtual void RemoveChildWithID(int id);
    // Removes the first entry in storage order that holds the child.
    virtual void RemoveChild(const BaseElement* child);
    virtual std::shared_ptr<BaseElement> GetChild(int id);
    virtual int ChildsCount();

    // ---- Timelines
    virtual void PlayTimeline(int id);
    // Registers the timeline under the id, replacing (without disposing) one already there.
    void AddTimelinewithID(std::shared_ptr<Timeline> timeline, int id);

    // ---- Touches in absolute design coordinates; true when some child accepted the touch.
    virtual bool OnTouchDownXY(float x, float y);
    virtual bool OnTouchUpXY(float x, float y);
    virtual bool OnTouchMoveXY(float x, float y);

    // Forward to the visible children in storage order; subclasses hook in.
    virtual void Show();
    virtual void Hide();

    void CalculateTopLeft();
    void RestoreTransformations();
    void RestoreColor();
    // Depth-first in storage order; null when nothing matches.
    std::shared_ptr<BaseElement> GetChildWithName(const std::string& name);
    // Widens the size to cover every child's rectangle; the position stays.
    void SetSizeToChildsBounds();
    int GetChildId(const BaseElement* child);
    bool IsEnabled() const { return visible && touchable && updateable; }
    // Sets visible, touchable and updateable together.
    void SetEnabled(bool enabled) { visible = touchable = updateable = enabled; }

    // This element as a shared pointer of a derived type; null when it is not held by a shared_ptr.
    template <typename T = BaseElement>
    std::shared_ptr<T> SharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

protected:
    // Releases the children and timelines (without disposing them); safe to call again.
    void Dispose(bool disposing) override;

private:
    enum class TouchKind { Down, Up, Move };
    bool DispatchTouch(TouchKind kind, float x, float y);
    // Lets go of the children's and timelines' back-links to this element and drops both maps.
    void ReleaseTree();
    // Clears the timeline's link to this element when neither the map nor the current slot holds it.
    void DetachTimelineIfUnused(const std::shared_ptr<Timeline>& timeline);
};

}  // namespace corvx
