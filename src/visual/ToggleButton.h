// Two buttons of which one is shown and touchable at a time; a press of either switches to the other
// and reports the toggle's own id to its delegate.
#pragma once

#include <memory>

#include "visual/Button.h"

namespace corvx {

class ToggleButton : public BaseElement, public IButtonDelegation {
public:
    // Not owned: a delegate that is gone receives nothing.
    std::weak_ptr<IButtonDelegation> delegate;
    std::shared_ptr<Button> button1;  // child 0, shown at first
    std::shared_ptr<Button> button2;  // child 1
    int buttonId = 0;

    std::shared_ptr<ToggleButton> InitWithUpElement1DownElement1UpElement2DownElement2andID(
        std::shared_ptr<BaseElement> up1, std::shared_ptr<BaseElement> down1,
        std::shared_ptr<BaseElement> up2, std::shared_ptr<BaseElement> down2, int id);

    // Switches each button to the opposite of its IsEnabled().
    void Toggle();
    void OnButtonPressed(int id) override;
};

}  // namespace corvx
