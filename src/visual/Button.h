// A pressable element with an up look (child 0) and a pressed look (child 1) and a touch zone that can
// be widened on each side or replaced by a forced rectangle; reports presses to its delegate.
#pragma once

#include <memory>

#include "visual/BaseElement.h"

namespace corvx {

class IButtonDelegation {
public:
    virtual ~IButtonDelegation() = default;
    virtual void OnButtonPressed(int buttonId) = 0;
};

class Button : public BaseElement {
public:
    static constexpr int BUTTON_UP = 0;
    static constexpr int BUTTON_PRESSED = 1;
    // Extra margin of the zone for moves and releases, in design units.
    static constexpr float TOUCH_SLACK = 15;

    int state = BUTTON_UP;
    // Not owned: a delegate that is gone receives nothing.
    std::weak_ptr<IButtonDelegation> delegate;
    // Widen the touch zone on each side.
    float touchLeftInc = 0;
    float touchRightInc = 0;
    float touchTopInc = 0;
    float touchBottomInc = 0;
    int buttonId = 0;
    // Relative to the top-left; when the width is not -1 this rectangle replaces the button's own and
    // the increments.
    float forcedTouchZoneX = -1;
    float forcedTouchZoneY = -1;
    float forcedTouchZoneWidth = -1;
    float forcedTouchZoneHeight = -1;

    std::shared_ptr<Button> InitWithID(int id);
    // The button takes the pressed look's size; the up look is shown.
    std::shared_ptr<Button> InitWithUpElementDownElementandID(std::shared_ptr<BaseElement> up,
                                                              std::shared_ptr<BaseElement> down, int id);

    // Without slack for a touch-down, with TOUCH_SLACK otherwise.
    virtual bool IsInTouchZoneXYforTouchDown(float x, float y, bool forTouchDown);

    int AddChildwithID(std::shared_ptr<BaseElement> child, int id) override;
    bool OnTouchDownXY(float x, float y) override;
    bool OnTouchUpXY(float x, float y) override;
    bool OnTouchMoveXY(float x, float y) override;

private:
    // Shows the look of the state and hides the other one.
    void SetState(int newState);
};

}  // namespace corvx
