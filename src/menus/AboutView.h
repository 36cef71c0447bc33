// The about screen (menu view 3): a column of logos and credits in a scrolling viewport that scrolls on
// by itself until the player turns the wheel or touches it, with two link buttons whose labels are their
// own web addresses.
#pragma once

#include <memory>
#include <string>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class Button;
class IButtonDelegation;
class MenuView;
class ScrollableContainer;
class Text;
class VBox;
struct ViewportLayoutSnapshot;

class AboutView {
public:
    static constexpr float ColumnWidth = 1300;
    // The viewport is this much shorter than the visible height: room for the backdrop and the chrome.
    static constexpr float ViewportMargin = 340;
    // Units per menu update, not per second.
    static constexpr float AutoScrollStep = 0.5f;

    // Builds the column into a viewport added to `parent`, and the view holding `parent` and `backButton`.
    std::shared_ptr<MenuView> CreateAbout(const std::shared_ptr<BaseElement>& parent,
                                          const std::weak_ptr<IButtonDelegation>& delegate, float scale,
                                          const std::shared_ptr<Button>& backButton);
    // Back to the top, scrolling by itself again: each press of the About button.
    void ResetAndEnableAutoScroll();
    // True when the content scrolled by itself this update.
    bool UpdateAutoScroll();
    // The wheel stops the scrolling by itself until the next ResetAndEnableAutoScroll.
    bool HandleMouseWheel(float delta);
    void StopAutoScroll() { autoScroll = false; }
    Vector ScrollOffset() const;
    void ResizeWindow(const ViewportLayoutSnapshot& layout);
    // A rebuilt screen takes the scroll offset and the auto-scroll switch of the one it replaces.
    void CarryOver(const AboutView& previous);

    float ContentScale() const { return contentScale; }
    bool AutoScroll() const { return autoScroll; }
    const std::shared_ptr<ScrollableContainer>& Container() const { return container; }

    static std::string ResolveVersionPlaceholder(const std::string& text);
    // Scales every child of the column by `scale` about its centre and moves it so that the children stay
    // stacked from the top without gaps; the column's height follows.
    static void GrowFromTop(BaseElement& column, float scale);
    // A centred text block wrapped so that it fills `width` once drawn at `scale`.
    static std::shared_ptr<Text> CreateCenteredTextBlock(const std::string& text, float width, float scale);

private:
    void BuildAboutContainer(float scale, const std::weak_ptr<IButtonDelegation>& delegate);
    void ClampScroll();

    std::shared_ptr<ScrollableContainer> container;
    std::shared_ptr<VBox> column;
    std::shared_ptr<Button> backButton;
    float contentScale = 1;
    int scaledHeight = 0;
    bool autoScroll = false;
};

}  // namespace corvx
