// The toggle's two buttons and its switching.
#include "visual/ToggleButton.h"

namespace corvx {

// Keeps one of two buttons enabled and swaps them on a press. Both are children that report here
// under ids 0 and 1; the press is then passed to the toggle's own delegate under the toggle's id.
// The second button starts disabled, and the element takes its size from the first.
std::shared_ptr<ToggleButton> ToggleButton::InitWithUpElement1DownElement1UpElement2DownElement2andID(
    std::shared_ptr<BaseElement> up1, std::shared_ptr<BaseElement> down1, std::shared_ptr<BaseElement> up2,
    std::shared_ptr<BaseElement> down2, int id) {
    buttonId = id;
    button1 = std::make_shared<Button>();
    button1->InitWithUpElementDownElementandID(std::move(up1), std::move(down1), 0);
    button2 = std::make_shared<Button>();
    button2->InitWithUpElementDownElementandID(std::move(up2), std::move(down2), 1);
    button1->parentAnchor = Anchor::TopLeft;
    button2->parentAnchor = Anchor::TopLeft;
    width = button1->width;
    height = button1->height;
    AddChildwithID(button1, 0);
    AddChildwithID(button2, 1);
    button2->SetEnabled(false);
    auto self = SharedAs<ToggleButton>();
    button1->delegate = self;
    button2->delegate = self;
    return self;
}

void ToggleButton::Toggle() {
    for (Button* button : {button1.get(), button2.get()})
        if (button) button->SetEnabled(!button->IsEnabled());
}

void ToggleButton::OnButtonPressed(int id) {
    // Swapping comes first, so the receiver already finds the new state.
    if (id <= 1) Toggle();
    if (auto receiver = delegate.lock()) receiver->OnButtonPressed(buttonId);
}

}  // namespace corvx
