// A node of the controller tree: a screen (or part of one) that owns views and child controllers by
// id, shows one view at a time and hands touches to it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/FrameworkTypes.h"
#include "core/ScreenPresentation.h"
#include "core/TouchTypes.h"
#include "screens/ScreenNavigator.h"
#include "screens/View.h"

namespace corvx {

class ViewController : public FrameworkTypes, public ITouchDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t Inactive = 0;
    static constexpr int32_t Active = 1;
    static constexpr int32_t Paused = 2;

    // The box that fitted content is composed in, design units.
    static constexpr Rectangle DesignBox{0, 0, 2560, 1440};

    // `parentController` is told when this one deactivates; none for the root.
    explicit ViewController(ViewController* parentController);
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    std::map<int, std::shared_ptr<View>> views;
    std::map<int, std::shared_ptr<ViewController>> childs;
    ViewController* parent = nullptr;  // never owned
    int32_t controllerState = Inactive;
    int32_t activeViewID = -1;
    int32_t activeChildID = -1;
    int32_t pausedViewID = -1;  // hidden by Pause, shown again by Unpause

    // The root at the top of this controller's parent chain; null when the chain ends elsewhere.
    ScreenNavigator* Root();

    virtual void Activate();
    // Only asks: the root deactivates its active controller at the end of the current tick.
    virtual void Deactivate();
    virtual void DeactivateImmediately();
    virtual void Update(float delta);
    virtual void Relayout(const ViewportLayoutSnapshot& snapshot);
    virtual void OnChildDeactivated(int32_t childId);
    bool TouchesBeganwithEvent(const TouchList& touches) override;
    bool TouchesEndedwithEvent(const TouchList& touches) override;
    bool TouchesMovedwithEvent(const TouchList& touches) override;
    bool BackButtonPressed() override;
    virtual bool EnsurePaused();
    // Pointer position in design units.
    virtual bool MouseMoved(float x, float y);
    // Signed wheel delta, 120 per notch.
    virtual bool HandleMouseWheel(int32_t delta);

    void Pause();
    void Unpause();
    void ActivateChild(int32_t childId);
    std::shared_ptr<ViewController> GetChild(int32_t childId) const;
    std::shared_ptr<View> ActiveView() const;
    virtual void ShowView(int32_t viewId);
    void HideActiveView();
    // Relayouts this controller and, down the active-child chain, every active descendant.
    void RelayoutTree(const ViewportLayoutSnapshot& snapshot);
    // Releases a pressed button without firing it, in the first shown view down the active-child chain.
    void DeactivateAllButtons();

    // The design box scaled by `factor` and centred in the visible area.
    static Rectangle FittedBoxAt(float factor);
    // Sizes the element to the design box and scales it about its centre so that it covers the box
    // fitted at `factor`.
    static void PlaceFittedGroup(const std::shared_ptr<BaseElement>& element, float factor);
    // As PlaceFittedGroup, then shrunk so that its painted content stays 48 units inside the view.
    static void PlaceFittedContent(const std::shared_ptr<BaseElement>& element, float factor);
    // As PlaceFittedContent, but content that cannot fit at its design size is shrunk below it.
    static void PlaceShrunkContent(const std::shared_ptr<BaseElement>& element, float factor);

protected:
    void Dispose(bool disposing) override;

private:
    enum class TouchKind { Began, Ended, Moved };
    bool DeliverTouch(const TouchList& touches, TouchKind kind);
    // The controller at the top of the parent chain (this one when it has no parent).
    ViewController* Top();
    void SetRootActiveController(ViewController* controller);
};

}  // namespace corvx
