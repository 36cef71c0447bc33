// The modal popup over a menu view: the popup element with its dim, bounce-in and shrink-out, the
// design-box content its parts are placed in, the template a popup's author fills, the reference points
// of the "menu_popup" panel and the builder that lays a template out and attaches the popup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "visual/BaseElement.h"
#include "visual/Button.h"
#include "visual/ITimelineDelegate.h"
#include "visual/ScrollableContainer.h"

namespace corvx {

class Text;
class ViewController;

// Everything of a popup is placed by its own anchor from the top-left corner of the design box.
class PopupContent : public BaseElement {
public:
    static constexpr int DesignWidth = 2560;
    static constexpr int DesignHeight = 1440;

    PopupContent();
    int AddChildwithID(std::shared_ptr<BaseElement> child, int id) override;
};

// Attached to a view under the name "popup", it swallows every touch (also while it shrinks out) and
// leaves its view by itself when the hide animation ends; whoever still holds it may drop it at any time.
class Popup : public BaseElement, public ITimelineDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr const char* ChildName = "popup";
    static constexpr int32_t ShowTimeline = 0;
    static constexpr int32_t HideTimeline = 1;

    std::shared_ptr<PopupContent> Content;
    bool IsShown = false;
    // The scroll container of the last scrollable text, when there is one.
    std::shared_ptr<ScrollableContainer> ScrollContainer;

    Popup();

    // Releases the pressed buttons of the controller's view, takes the visible size and plays the show
    // animation (the builder attaches the popup afterwards).
    void ShowPopup(ViewController* controller);
    // The owner's dismissal: IsShown cleared, the hide animation played.
    void HidePopup();
    // Scrolls the scrollable text while the popup is shown; false otherwise.
    bool HandleMouseWheel(int32_t delta);

    void Draw() override;
    void Relayout(float left, float top, float width, float height) override;
    bool OnTouchDownXY(float x, float y) override;
    bool OnTouchUpXY(float x, float y) override;
    bool OnTouchMoveXY(float x, float y) override;

    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    // The hide animation ended: the popup leaves its view (it is not disposed here).
    void TimelineFinished(Timeline* timeline) override;

private:
    void TakeVisibleSize();
    void ListenToHide();
};

struct PopupTextBlock {
    std::string Caption;
    std::string Font;
    float Width = 0;  // 0 or less: one line
    int32_t Quad = 0;
    float X = 0;
    float Y = 0;
    int32_t Align = 2;
    float Height = 0;  // the viewport of a scrollable text; 0 or less: 300
    int8_t Anchor = Anchor::Center;
    bool Scrollable = false;

    // A centred, centre-anchored text.
    static PopupTextBlock Centred(const std::string& caption, const std::string& font, float width,
                                  int32_t quad, float x, float y);
};

struct PopupElementBlock {
    std::shared_ptr<BaseElement> Element;
    int32_t Quad = 0;
    float X = 0;
    float Y = 0;
    int8_t Anchor = Anchor::Center;
};

struct PopupButtonSpec {
    std::string Caption;
    bool Short = false;
    int32_t Id = 0;
};

struct PopupTemplate {
    static constexpr int32_t ButtonsInRow = 1;
    static constexpr int32_t ScaleBackgroundOnly = 1;

    int32_t Size = 0;       // 0, 1, 2: scale 1, 1.2, 1.5; anything else 1
    int32_t ScaleMode = 0;  // 1: only the panel scales and the reference points spread with it
    int32_t ButtonLayout = 0;
    float ButtonSpacing = 0;
    int32_t ButtonQuad = 4;
    std::vector<PopupTextBlock> Texts;
    std::vector<PopupElementBlock> Elements;
    std::vector<PopupButtonSpec> Buttons;

    explicit PopupTemplate(int32_t size) : Size(size) {}
    // A centred, centre-anchored text that scrolls in a viewport `height` high.
    PopupTemplate& AddScrollableText(const std::string& caption, const std::string& font, float width,
                                     int32_t quad, float height, float x, float y);
    PopupTemplate& AddButton(const std::string& caption, int32_t id, bool isShort);
};

// The panel's size and the scale the reference points spread by.
struct PopupLayout {
    float Width = 0;
    float Height = 0;
    float ScaleX = 1;
    float ScaleY = 1;

    // The point `x`, `y` from the offset of that "menu_popup" quad, moved with the scaled panel (the offsets
    // themselves are not scaled).
    Vector GetScaledPosition(int32_t quad, float x, float y) const;
};

class PopupBuilder {
public:
    static constexpr const char* Texture = "menu_popup";

    // Popups go to the controller's active view; the delegate hears their buttons.
    PopupBuilder(ViewController* controller, std::weak_ptr<IButtonDelegation> delegate);

    std::shared_ptr<Popup> Show(const PopupTemplate& popupTemplate);

    // The template's scale: sets the content's scale and returns the layout scale.
    static Vector ApplyTemplateScale(const PopupTemplate& popupTemplate, BaseElement& content);
    static std::shared_ptr<Text> CreateText(const PopupTextBlock& block);
    static std::shared_ptr<ScrollableContainer> CreateScrollableText(const PopupTextBlock& block,
                                                                     const PopupLayout& layout);
    // Column or row of buttons at the template's button quad, each added to the content.
    void AddButtons(const PopupTemplate& popupTemplate, const PopupLayout& layout, BaseElement& content);
    // The same for buttons already made (their sizes decide the places).
    static void PlaceButtons(const PopupTemplate& popupTemplate, const PopupLayout& layout,
                             const std::vector<std::shared_ptr<BaseElement>>& buttons, BaseElement& content);

    ViewController* Controller() const { return controller_; }

private:
    ViewController* controller_;
    std::weak_ptr<IButtonDelegation> delegate_;
};

}  // namespace corvx
