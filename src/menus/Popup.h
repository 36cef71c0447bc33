// A box shown over a menu view as its child named "popup": it swallows every touch while attached,
// may hold a scrolled body that the mouse wheel scrolls, and removes itself when hidden. The quit
// question is built here; the other notices build on the same box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "visual/BaseElement.h"
#include "visual/Button.h"
#include "visual/ScrollableContainer.h"

namespace corvx {

class Popup : public BaseElement {
public:
    static constexpr const char* ChildName = "popup";
    static constexpr int32_t ShowTimeline = 0;
    static constexpr int32_t HideTimeline = 1;

    bool IsShown = false;
    // The scrolled body, when the popup has one.
    std::shared_ptr<ScrollableContainer> body;

    Popup();
    // Attaches to the view under the name "popup" and plays the show animation.
    void ShowIn(const std::shared_ptr<BaseElement>& view);
    // Clears IsShown and plays the hide animation, at whose end the popup leaves its parent.
    void HidePopup();
    // Scrolls the body; false without one.
    virtual bool HandleMouseWheel(int32_t delta);

    bool OnTouchDownXY(float x, float y) override;
    bool OnTouchUpXY(float x, float y) override;
    bool OnTouchMoveXY(float x, float y) override;
};

class PopUpMenu {
public:
    // A question with YES and NO buttons reporting `yesId` and `noId` to the delegate.
    static std::shared_ptr<Popup> ShowYesNoPopup(const std::shared_ptr<BaseElement>& view,
                                                 const std::string& text, int32_t yesId, int32_t noId,
                                                 const std::weak_ptr<IButtonDelegation>& delegate);
    // A notice with one OK button reporting `okId` to the delegate.
    static std::shared_ptr<Popup> ShowNoticePopup(const std::shared_ptr<BaseElement>& view,
                                                  const std::string& text, int32_t okId,
                                                  const std::weak_ptr<IButtonDelegation>& delegate);

private:
    static std::shared_ptr<Popup> ShowPopup(const std::shared_ptr<BaseElement>& view, const std::string& text,
                                            const std::vector<std::pair<std::string, int32_t>>& buttons,
                                            const std::weak_ptr<IButtonDelegation>& delegate);
};

}  // namespace corvx
