// The element tree node: placement, pre- and post-draw transforms, children, touches, timelines and
// the base actions.
#include "visual/BaseElement.h"

#include <algorithm>
#include <utility>

#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Integer half rounded down (an arithmetic shift), as the placement rules ask.
float Half(int size) {
    return static_cast<float>(size >> 1);
}

// An exact comparison: PreDraw leaves the renderer's colour alone for such an element, and
// RestoreColor then has nothing to undo.
bool IsOpaqueWhite(const RGBAColor& c) {
    return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1;
}

}  // namespace

// Children and timelines may be held elsewhere and outlive this element, so their plain back-links
// must be cleared before its memory goes.
BaseElement::~BaseElement() {
    ReleaseTree();
}

void BaseElement::Dispose(bool disposing) {
    if (disposing) ReleaseTree();
}

void BaseElement::ReleaseTree() {
    for (std::size_t i = 0; i < children.SlotCount(); ++i) {
        // A child since added to another element already links to that one, and the link must
        // survive; hence the comparison with this.
        BaseElement* child = children.SlotAt(i).element.get();
        if (child && child->parent == this) child->parent = nullptr;
    }
    children.Clear();
    for (auto& [id, timeline] : timelines)
        if (timeline && timeline->element == this) timeline->element = nullptr;
    timelines.clear();
    // The current timeline may have been replaced in the map while playing, so the loop above does
    // not necessarily reach it.
    if (currentTimeline && currentTimeline->element == this) currentTimeline->element = nullptr;
    currentTimeline.reset();
    currentTimelineId = -1;
}

// Callers must first take the timeline out of the slot or map entry they are emptying, because a
// timeline still found in either place keeps its link. The map is searched by pointer since one
// timeline can be registered under several ids.
void BaseElement::DetachTimelineIfUnused(const std::shared_ptr<Timeline>& timeline) {
    if (!timeline || timeline->element != this || timeline == currentTimeline) return;
    for (const auto& [id, registered] : timelines)
        if (registered == timeline) return;
    timeline->element = nullptr;
}

// ---- Placement and drawing

void BaseElement::CalculateTopLeft() {
    // The parent's corner is read as it stands, not recalculated, so the parent must be placed
    // first. Drawing does this by running the parent's PreDraw before its children. Without a
    // parent the origin is 0, 0 and the size is zero.
    const float parentX = parent ? parent->drawX : 0;
    const float parentY = parent ? parent->drawY : 0;
    const int parentWidth = parent ? parent->width : 0;
    const int parentHeight = parent ? parent->height : 0;

    // None is -1, which has every bit set, so it must be tested before the single bits; otherwise
    // it would pass as Left and Top.
    if (parentAnchor == Anchor::None) {
        drawX = x;
        drawY = y;
    } else {
        // The first bit set of each axis decides; an axis without one measures from the left (top) edge.
        if (parentAnchor & Anchor::Left)
            drawX = parentX + x;
        else if (parentAnchor & Anchor::HCenter)
            drawX = parentX + x + Half(parentWidth);
        else if (parentAnchor & Anchor::Right)
            drawX = parentX + x + static_cast<float>(parentWidth);
        else
            drawX = parentX + x;
        if (parentAnchor & Anchor::Top)
            drawY = parentY + y;
        else if (parentAnchor & Anchor::VCenter)
            drawY = parentY + y + Half(parentHeight);
        else if (parentAnchor & Anchor::Bottom)
            drawY = parentY + y + static_cast<float>(parentHeight);
        else
            drawY = parentY + y;
    }

    if (hasCustomAnchor) {
        drawX -= customAnchorX;
        drawY -= customAnchorY;
    }

    // The own anchor moves the corner back by part of the element's size. For example, a centred
    // element 20 wide with x 10, in a parent at 100 that is 51 wide and with a centred parent
    // anchor, gets 100 + 10 + 25 - 10 = 125. An anchor of None passes both the Top and the Left
    // test and so subtracts nothing.
    if (!(anchor & Anchor::Top)) {
        if (anchor & Anchor::VCenter)
            drawY -= Half(height);
        else if (anchor & Anchor::Bottom)
            drawY -= static_cast<float>(height);
    }
    if (!(anchor & Anchor::Left)) {
        if (anchor & Anchor::HCenter)
            drawX -= Half(width);
        else if (anchor & Anchor::Right)
            drawX -= static_cast<float>(width);
    }
}

void BaseElement::PreDraw() {
    CalculateTopLeft();

    const bool scaling = scaleX != 1 || scaleY != 1;
    const bool rotating = rotation != 0;
    const bool skewing = skewX != 0 || skewY != 0;
    const bool translating = translateX != 0 || translateY != 0;
    if (scaling || rotating || skewing || translating) {
        Renderer::PushMatrix();
        // Records the push for RestoreTransformations, because the transformation fields may
        // change before PostDraw.
        matrixPushed = true;
        if (IRenderBackend* backend = Renderer::Backend()) {
            MatrixStack& matrices = backend->Matrices;
            if (scaling || rotating || skewing) {
                const float cx = drawX + Half(width) + rotationCenterX;
                const float cy = drawY + Half(height) + rotationCenterY;
                // The matrix calls act on a point in reverse order: the centre moves to the
                // origin, then scale, skew and rotation apply, then the centre moves back.
                // Swapping the two translations would turn the element about some other point.
                matrices.Translate(cx, cy, 0);
                if (rotating) matrices.RotateDegrees(rotation, 0, 0, 1);
                if (skewing) matrices.Skew(skewX, skewY);
                if (scaling) matrices.Scale(scaleX, scaleY, 1);
                matrices.Translate(-cx, -cy, 0);
            }
            // Issued last, so it acts on points before the scale and rotation do: a translateX of
            // 10 under a scaleX of 2 shifts the picture by 20.
            if (translating) matrices.Translate(translateX, translateY, 0);
        }
    }

    if (!IsOpaqueWhite(color))
        Renderer::SetColor(fullColorTint ? color.ToColor() : color.ToWhiteAlphaColor());

    if (blendingMode != BLENDING_UNCHANGED) {
        // The factors are saved before the switch for every mode but BLENDING_UNCHANGED, and
        // PostDraw puts them back even when the chosen case sets none.
        savedBlendSource = Renderer::blendSrc;
        savedBlendDestination = Renderer::blendDst;
        blendSaved = true;
        switch (blendingMode) {
            case BLENDING_ALPHA:
                Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE_MINUS_SRC_ALPHA);
                break;
            case BLENDING_PREMULTIPLIED:
                Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
                break;
            case BLENDING_ADDITIVE:
                Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE);
                break;
            case BLENDING_ADDITIVE_PREMULT:
                Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE);
                break;
            case BLENDING_OFF:
                Renderer::Disable(Renderer::BLEND);
                // Lets PostDraw switch blending on again only when this element switched it off.
                blendingSwitchedOff = true;
                break;
            default:
                break;
        }
    }
}

void BaseElement::Draw() {
    PreDraw();
    PostDraw();
}

void BaseElement::PostDraw() {
    // When children do not inherit the matrix or colour, it must be restored before they draw;
    // otherwise it is restored after the loop. Blending has no such switch and stays in force for
    // the children in both cases.
    if (!passTransformationsToChildren) RestoreTransformations();
    if (!passColorToChildren) RestoreColor();

    for (int id = children.FirstId(); id != -1; id = children.NextIdAfter(id)) {
        BaseElement* child = children.Find(id);
        if (child && child->visible) child->Draw();
    }

    if (passTransformationsToChildren) RestoreTransformations();
    if (passColorToChildren) RestoreColor();
    if (blendingSwitchedOff) {
        Renderer::Enable(Renderer::BLEND);
        blendingSwitchedOff = false;
    }
    if (blendSaved) {
        Renderer::SetBlendFunc(savedBlendSource, savedBlendDestination);
        blendSaved = false;
    }
}

void BaseElement::RestoreTransformations() {
    // Only a matrix this element pushed is popped: a transformation switched on between PreDraw and
    // PostDraw must not pop the matrix an ancestor saved.
    if (!matrixPushed) return;
    Renderer::PopMatrix();
    matrixPushed = false;
}

void BaseElement::RestoreColor() {
    if (!IsOpaqueWhite(color)) Renderer::SetColor(Color::White);
}

// Visibility is not tested, so hidden children receive the new bounds too.
void BaseElement::Relayout(float left, float top, float newWidth, float newHeight) {
    for (int id = children.FirstId(); id != -1; id = children.NextIdAfter(id))
        if (auto child = children.Get(id)) child->Relayout(left, top, newWidth, newHeight);
}

void BaseElement::Update(float delta) {
    // Children and the timeline are held while they run: an update or an action may remove them.
    for (int id = children.FirstId(); id != -1; id = children.NextIdAfter(id)) {
        // The walk goes from id to id instead of keeping a position in the storage, so it can go
        // on after a child's update has changed the children.
        auto child = children.Get(id);
        if (child && child->updateable) child->Update(delta);
    }
    if (auto timeline = currentTimeline) timeline->UpdateTimeline(delta);
}

// ---- Actions and timelines

bool BaseElement::HandleAction(const ActionData& data) {
    // The switches and the timeline id come from actionSubParam, while the anchor and rotation
    // centre take the float pair. Only the frame jump reads actionParam as well, as the track to
    // jump in.
    const std::string& action = data.actionName;
    if (action == "ACTION_SET_VISIBLE") {
        visible = data.actionSubParam != 0;
    } else if (action == "ACTION_SET_UPDATEABLE") {
        updateable = data.actionSubParam != 0;
    } else if (action == "ACTION_SET_TOUCHABLE") {
        touchable = data.actionSubParam != 0;
    } else if (action == "ACTION_PLAY_TIMELINE") {
        PlayTimeline(data.actionSubParam);
    } else if (action == "ACTION_PAUSE_TIMELINE") {
        // Without a current timeline the timeline actions do nothing.
        if (currentTimeline) currentTimeline->state = Timeline::PAUSED;
    } else if (action == "ACTION_STOP_TIMELINE") {
        // The local pointer keeps the timeline alive after the slot is reset, which matters when
        // the map no longer holds it. The slot must be empty before DetachTimelineIfUnused runs,
        // as that leaves a current timeline linked.
        if (auto timeline = currentTimeline) {
            timeline->state = Timeline::STOPPED;
            timeline->DeactivateTracks();
            currentTimeline.reset();
            currentTimelineId = -1;
            DetachTimelineIfUnused(timeline);
        }
    } else if (action == "ACTION_SET_CUSTOM_ANCHOR") {
        customAnchorX = data.actionParamFloat;
        customAnchorY = data.actionSubParamFloat;
        hasCustomAnchor = true;
    } else if (action == "ACTION_SET_ROTATION_CENTER") {
        rotationCenterX = data.actionParamFloat;
        rotationCenterY = data.actionSubParamFloat;
    } else if (action == "ACTION_JUMP_TO_TIMELINE_FRAME") {
        if (currentTimeline) currentTimeline->JumpToTrackKeyFrame(data.actionParam, data.actionSubParam);
    } else {
        // False tells a caller or an overriding class that the name was not handled here.
        return false;
    }
    return true;
}

void BaseElement::AddTimelinewithID(std::shared_ptr<Timeline> timeline, int id) {
    if (!timeline) return;
    timeline->element = this;
    // The subscript creates an empty entry for a new id, so replaced is then null and nothing is
    // detached.
    std::shared_ptr<Timeline> replaced = std::exchange(timelines[id], std::move(timeline));
    // Registering the same timeline again under its id must not cut its link. A replaced timeline
    // that is still playing keeps its link too, until it leaves the current slot.
    if (replaced != timelines[id]) DetachTimelineIfUnused(replaced);
}

void BaseElement::PlayTimeline(int id) {
    auto found = timelines.find(id);
    // An unknown id leaves the running timeline untouched.
    if (found == timelines.end() || !found->second) return;
    std::shared_ptr<Timeline> previous = currentTimeline;
    // This also covers replaying the current id: the timeline is stopped and its tracks are
    // deactivated before it starts again.
    if (previous && previous->state != Timeline::STOPPED) {
        previous->state = Timeline::STOPPED;
        previous->DeactivateTracks();
    }
    currentTimelineId = id;
    currentTimeline = found->second;
    // Runs after the slot has moved on, so that a previous timeline no longer in the map loses its
    // link. One that is still registered, or is being replayed, keeps it.
    DetachTimelineIfUnused(previous);
    currentTimeline->PlayTimeline();
}

// ---- Children

int BaseElement::AddChild(std::shared_ptr<BaseElement> child) {
    return AddChildwithID(std::move(child), -1);
}

int BaseElement::AddChildwithID(std::shared_ptr<BaseElement> child, int id) {
    if (!child || child.get() == this) return -1;
    child->parent = this;
    // Negative ids never reach the ascending walks, so every negative id asks for a free one.
    if (id < 0) id = children.LowestFreeId();
    // Without this return, Set would hand back the same child as the replaced one, and it would be
    // unlinked and disposed.
    if (children.Find(id) == child.get()) return id;
    std::shared_ptr<BaseElement> replaced = children.Set(id, child);
    if (replaced) {
        // Replacing a child disposes it, unlike RemoveChildWithID, which only unlinks it. The
        // parent test spares a link that already points to another element.
        if (replaced->parent == this) replaced->parent = nullptr;
        replaced->Dispose();
    }
    return id;
}

void BaseElement::RemoveChildWithID(int id) {
    // The returned pointer keeps the child alive while its link is cleared, even if this element
    // was its last owner.
    std::shared_ptr<BaseElement> child = children.Remove(id);
    if (child && child->parent == this) child->parent = nullptr;
}

void BaseElement::RemoveChild(const BaseElement* child) {
    const int id = GetChildId(child);
    if (id != -1) RemoveChildWithID(id);
}

std::shared_ptr<BaseElement> BaseElement::GetChild(int id) {
    return children.Get(id);
}

int BaseElement::ChildsCount() {
    return children.Count();
}

int BaseElement::GetChildId(const BaseElement* child) {
    // A null argument must stop here, or it would match a slot that holds no element.
    if (!child) return -1;
    for (std::size_t i = 0; i < children.SlotCount(); ++i) {
        const auto& slot = children.SlotAt(i);
        if (slot.element.get() == child) return slot.id;
    }
    return -1;
}

std::shared_ptr<BaseElement> BaseElement::GetChildWithName(const std::string& wanted) {
    for (std::size_t i = 0; i < children.SlotCount(); ++i) {
        std::shared_ptr<BaseElement> child = children.SlotAt(i).element;
        if (!child) continue;
        // A child is tested before its descendants, and its whole subtree before the next sibling.
        // This element's own name is not tested.
        if (child->name == wanted) return child;
        if (auto found = child->GetChildWithName(wanted)) return found;
    }
    return nullptr;
}

void BaseElement::SetSizeToChildsBounds() {
    // Must come first, because each child's corner below is computed from this element's corner
    // and its old size.
    CalculateTopLeft();
    float minX = drawX, minY = drawY;
    float maxX = drawX + static_cast<float>(width), maxY = drawY + static_cast<float>(height);
    for (std::size_t i = 0; i < children.SlotCount(); ++i) {
        BaseElement* child = children.SlotAt(i).element.get();
        if (!child) continue;
        child->CalculateTopLeft();
        minX = std::min(minX, child->drawX);
        minY = std::min(minY, child->drawY);
        maxX = std::max(maxX, child->drawX + static_cast<float>(child->width));
        maxY = std::max(maxY, child->drawY + static_cast<float>(child->height));
    }
    // The box starts as the element's own: with drawX 0 and width 10, a child at -5 that is 30
    // wide spans -5 to 25 and makes the width 30. Fractions are cut off. With a centre or right
    // anchor, the next CalculateTopLeft moves the corner because the size has changed.
    width = static_cast<int>(maxX - minX);
    height = static_cast<int>(maxY - minY);
}

void BaseElement::Show() {
    for (std::size_t i = 0; i < children.SlotCount(); ++i) {
        std::shared_ptr<BaseElement> child = children.SlotAt(i).element;
        // Only children already visible are told, and the visible flag itself is not changed here
        // or in Hide.
        if (child && child->visible) child->Show();
    }
}

void BaseElement::Hide() {
    for (std::size_t i = 0; i < children.SlotCount(); ++i) {
        std::shared_ptr<BaseElement> child = children.SlotAt(i).element;
        if (child && child->visible) child->Hide();
    }
}

// ---- Touches

bool BaseElement::OnTouchDownXY(float tx, float ty) {
    return DispatchTouch(TouchKind::Down, tx, ty);
}
bool BaseElement::OnTouchUpXY(float tx, float ty) {
    return DispatchTouch(TouchKind::Up, tx, ty);
}
bool BaseElement::OnTouchMoveXY(float tx, float ty) {
    return DispatchTouch(TouchKind::Move, tx, ty);
}

bool BaseElement::DispatchTouch(TouchKind kind, float tx, float ty) {
    bool accepted = false;
    // Reverse storage order; the bound is re-read because a handler may change the children.
    for (std::size_t i = children.SlotCount(); i-- > 0;) {
        // If a handler at index 2 cuts the slots from three to one, index 1 is skipped here and
        // the walk goes on at 0.
        if (i >= children.SlotCount()) continue;
        std::shared_ptr<BaseElement> child = children.SlotAt(i).element;
        // Only touchable counts, so clearing a child's visible flag alone does not stop its
        // touches; SetEnabled(false) clears both.
        if (!child || !child->touchable) continue;
        bool took = false;
        switch (kind) {
            case TouchKind::Down:
                took = child->OnTouchDownXY(tx, ty);
                break;
            case TouchKind::Up:
                took = child->OnTouchUpXY(tx, ty);
                break;
            case TouchKind::Move:
                took = child->OnTouchMoveXY(tx, ty);
                break;
        }
        if (took) {
            accepted = true;
            if (!passTouchesToAllChildren) break;
        }
    }
    return accepted;
}

}  // namespace corvx
