// Controller activation, pausing, child switching, view showing and touch delivery.
#include "screens/ViewController.h"

#include "core/LayoutMath.h"
#include "visual/DesignExtent.h"

namespace corvx {

namespace {
// Units of the view that fitted content keeps free along each edge.
constexpr float ContentMargin = 48;
}  // namespace

ViewController::ViewController(ViewController* parentController) : parent(parentController) {}

// By now any derived part is destroyed, so this runs ViewController's own Dispose even where a
// subclass overrides it.
ViewController::~ViewController() {
    Dispose(true);
}

ViewController* ViewController::Top() {
    ViewController* top = this;
    while (top->parent != nullptr) top = top->parent;
    return top;
}

// A cross-cast, since ViewController itself is no ScreenNavigator; null when the topmost
// controller does not implement one. Looked up afresh on each call because a parent's Dispose can
// cut the chain.
ScreenNavigator* ViewController::Root() {
    return dynamic_cast<ScreenNavigator*>(Top());
}

void ViewController::SetRootActiveController(ViewController* controller) {
    ViewController* top = Top();
    // The root is never recorded as its own active controller: when the root activates itself,
    // null is stored instead.
    if (ScreenNavigator* root = dynamic_cast<ScreenNavigator*>(top))
        root->SetActiveController(controller == top ? nullptr : controller);
}

void ViewController::Dispose(bool disposing) {
    if (!disposing) return;
    // The root holds a plain pointer to the active controller, which would dangle once this one is
    // gone.
    if (ScreenNavigator* root = Root(); root != nullptr && Top() != this && root->ActiveController() == this)
        root->SetActiveController(nullptr);
    // The map is emptied before its views are disposed, so a lookup made meanwhile finds nothing
    // and a second Dispose has nothing left to release.
    std::map<int, std::shared_ptr<View>> ownedViews;
    ownedViews.swap(views);
    for (auto& [id, view] : ownedViews)
        if (view) view->Dispose();
    std::map<int, std::shared_ptr<ViewController>> ownedChilds;
    ownedChilds.swap(childs);
    for (auto& [id, child] : ownedChilds) {
        if (!child) continue;
        // Disposed while its parent link still stands, because a child climbs that link to find
        // the root and clear itself there.
        child->Dispose();
        // A child kept alive elsewhere must not walk up into a parent that may be gone.
        child->parent = nullptr;
    }
    activeViewID = -1;
    activeChildID = -1;
}

// ---- Activation

void ViewController::Activate() {
    controllerState = Active;
    SetRootActiveController(this);
}

void ViewController::Deactivate() {
    if (ScreenNavigator* root = Root()) root->RequestDeactivation();
}

// The order matters: the parent's default answer is Unpause, which makes the parent the root's
// active controller. Clearing the active controller after that call would leave the parent resumed
// but without input.
void ViewController::DeactivateImmediately() {
    controllerState = Inactive;
    if (activeViewID != -1) HideActiveView();
    SetRootActiveController(nullptr);
    // Nothing of this controller may be touched after this call: the parent may retire it.
    if (parent != nullptr) parent->OnChildDeactivated(parent->activeChildID);
}

void ViewController::Pause() {
    controllerState = Paused;
    SetRootActiveController(nullptr);
    if (activeViewID != -1) {
        // Saved first, because HideActiveView resets activeViewID to -1 and Unpause needs the id
        // to bring the same view back.
        pausedViewID = activeViewID;
        HideActiveView();
    }
}

void ViewController::Unpause() {
    controllerState = Active;
    activeChildID = -1;
    SetRootActiveController(this);
    if (pausedViewID != -1) ShowView(pausedViewID);
}

// Whichever child ended, the default is to resume this controller; an override can choose
// differently by the id.
void ViewController::OnChildDeactivated(int32_t) {
    Unpause();
}

void ViewController::ActivateChild(int32_t childId) {
    if (activeChildID != -1) {
        if (auto active = GetChild(activeChildID)) active->Deactivate();
        activeChildID = -1;
    }
    // Pause clears the root's active controller, so it has to come before the child's Activate,
    // which sets it. `childId` should name an entry of childs: for an unknown id this controller
    // still pauses, and nothing becomes active in its place.
    Pause();
    activeChildID = childId;
    if (auto child = GetChild(childId)) child->Activate();
}

std::shared_ptr<ViewController> ViewController::GetChild(int32_t childId) const {
    const auto found = childs.find(childId);
    return found == childs.end() ? nullptr : found->second;
}

// ---- Views

std::shared_ptr<View> ViewController::ActiveView() const {
    // While no view is shown the id is -1, which finds nothing as long as no view is stored under
    // that id.
    const auto found = views.find(activeViewID);
    return found == views.end() ? nullptr : found->second;
}

void ViewController::ShowView(int32_t viewId) {
    // The old view goes first, so the root hears of the hide before the show and can fade from one
    // to the other.
    if (activeViewID != -1) HideActiveView();
    activeViewID = viewId;
    const std::shared_ptr<View> view = ActiveView();
    if (view) view->Show();
    // Runs before the root is told, so the view already has its current size and place when the
    // root receives it. For an id without a view the root is given null.
    Relayout(ScreenPresentation::Current());
    if (ScreenNavigator* root = Root()) root->OnControllerViewShow(view.get());
}

void ViewController::HideActiveView() {
    const std::shared_ptr<View> view = ActiveView();
    if (ScreenNavigator* root = Root()) root->OnControllerViewHide(view.get());
    if (view) {
        // Ends a press still held, at a point far outside the view, so that no button stays
        // pressed while hidden or fires from this release.
        view->OnTouchUpXY(-10000, -10000);
        view->Hide();
    }
    activeViewID = -1;
}

void ViewController::Update(float delta) {
    if (const std::shared_ptr<View> view = ActiveView()) view->Update(delta);
}

void ViewController::Relayout(const ViewportLayoutSnapshot& snapshot) {
    const Rectangle& rect = snapshot.ViewRect;
    // Hidden views are laid out as well as the shown one. Their width and height lose the fraction
    // while their Relayout gets the exact rectangle: 1706.6 units give a width of 1706.
    for (auto& [id, view] : views) {
        if (!view) continue;
        view->width = static_cast<int>(rect.w);
        view->height = static_cast<int>(rect.h);
        view->Relayout(rect.x, rect.y, rect.w, rect.h);
    }
}

void ViewController::RelayoutTree(const ViewportLayoutSnapshot& snapshot) {
    Relayout(snapshot);
    if (activeChildID == -1) return;
    if (auto child = GetChild(activeChildID)) child->RelayoutTree(snapshot);
}

// ---- Input

bool ViewController::DeliverTouch(const TouchList& touches, TouchKind kind) {
    const std::shared_ptr<View> view = ActiveView();
    if (!view) return false;
    const int32_t wanted = kind == TouchKind::Began   ? TouchLocation::Pressed
                           : kind == TouchKind::Ended ? TouchLocation::Released
                                                      : TouchLocation::Moved;
    // Only the first two touches of a list are looked at, and only one is delivered.
    const size_t examined = std::min<size_t>(touches.size(), 2);
    // For example, with a Moved touch followed by a Pressed one, Began skips the first and
    // delivers the second. The view's answer is returned as it is, so a refused touch does not
    // lead on to the next.
    for (size_t i = 0; i < examined; ++i) {
        if (touches[i].State != wanted) continue;
        const float x = ScreenPresentation::TransformViewToGameX(touches[i].Position.X);
        const float y = ScreenPresentation::TransformViewToGameY(touches[i].Position.Y);
        switch (kind) {
            case TouchKind::Began:
                return view->OnTouchDownXY(x, y);
            case TouchKind::Ended:
                return view->OnTouchUpXY(x, y);
            case TouchKind::Moved:
                return view->OnTouchMoveXY(x, y);
        }
    }
    return false;
}

bool ViewController::TouchesBeganwithEvent(const TouchList& touches) {
    return DeliverTouch(touches, TouchKind::Began);
}

bool ViewController::TouchesEndedwithEvent(const TouchList& touches) {
    return DeliverTouch(touches, TouchKind::Ended);
}

bool ViewController::TouchesMovedwithEvent(const TouchList& touches) {
    return DeliverTouch(touches, TouchKind::Moved);
}

// This and the three handlers below do nothing and answer false; a screen that reacts to such
// input overrides them.
bool ViewController::BackButtonPressed() {
    return false;
}

bool ViewController::EnsurePaused() {
    return false;
}

bool ViewController::MouseMoved(float, float) {
    return false;
}

bool ViewController::HandleMouseWheel(int32_t) {
    return false;
}

// Walks down because a paused controller has hidden its view, so the shown one belongs to a
// descendant. The walk also ends at an active child id that finds no controller.
void ViewController::DeactivateAllButtons() {
    ViewController* controller = this;
    while (controller != nullptr) {
        if (const std::shared_ptr<View> view = controller->ActiveView()) {
            view->OnTouchUpXY(-1, -1);
            return;
        }
        if (controller->activeChildID == -1) return;
        // The plain pointer outlives the temporary shared_ptr because the childs map still owns
        // the controller.
        controller = controller->GetChild(controller->activeChildID).get();
    }
}

// ---- Fitted layout

Rectangle ViewController::FittedBoxAt(float factor) {
    return LayoutMath::PlaceBox(DesignBox.w, DesignBox.h, ScreenPresentation::Current().ViewRect, factor);
}

void ViewController::PlaceFittedGroup(const std::shared_ptr<BaseElement>& element, float factor) {
    if (!element) return;
    const Rectangle box = FittedBoxAt(factor);
    element->width = static_cast<int>(DesignBox.w);
    element->height = static_cast<int>(DesignBox.h);
    element->scaleX = factor;
    element->scaleY = factor;
    // Scaling about the centre moves the drawn left edge inward by half the width lost, so x is
    // set back by that amount. At factor 0.5 the box is drawn 1280 by 720, and the offsets are 640
    // and 360; at factor 1 they are 0.
    element->x = box.x - DesignBox.w / 2 * (1 - factor);
    element->y = box.y - DesignBox.h / 2 * (1 - factor);
}

void ViewController::PlaceFittedContent(const std::shared_ptr<BaseElement>& element, float factor) {
    if (!element) return;
    // A first placement at the requested factor, so that the content is measured in that position.
    // The second one assigns size, scale and position anew, so the two scales do not multiply.
    PlaceFittedGroup(element, factor);
    const float scale = FittedContentFit::ScaleFor(ScreenPresentation::Current().ViewRect, DesignBox,
                                                   DesignExtent::Measure(element), factor, ContentMargin);
    PlaceFittedGroup(element, scale);
}

void ViewController::PlaceShrunkContent(const std::shared_ptr<BaseElement>& element, float factor) {
    if (!element) return;
    PlaceFittedGroup(element, factor);
    // The extent is measured at `factor`, so the same value has to be passed here as in the
    // placement above.
    const float scale = FittedContentFit::ShrinkFor(ScreenPresentation::Current().ViewRect, DesignBox,
                                                    DesignExtent::Measure(element), factor, ContentMargin);
    PlaceFittedGroup(element, scale);
}

}  // namespace corvx
