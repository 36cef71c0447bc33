// The popup box and the quit question.
#include "menus/Popup.h"

#include "content/ResourceLookup.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/RectangleElement.h"
#include "visual/Text.h"
#include "visual/Timeline.h"
#include "visual/VBox.h"

namespace corvx {

Popup::Popup() {
    name = ChildName;
    anchor = Anchor::TopLeft;
    parentAnchor = Anchor::TopLeft;
}

void Popup::ShowIn(const std::shared_ptr<BaseElement>& view) {
    if (!view) return;
    width = view->width;
    height = view->height;
    if (!timelines.contains(HideTimeline)) {
        auto hide = std::make_shared<Timeline>(2);
        hide->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{1, 1, 1, 1}, 0));
        hide->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, 0.2f));
        // Leaves its parent once hidden; the parent may be gone by then.
        hide->onFinished = [weak = std::weak_ptr<BaseElement>(SharedAs<BaseElement>())] {
            if (const auto self = weak.lock())
                if (self->parent != nullptr) self->parent->RemoveChild(self.get());
        };
        AddTimelinewithID(hide, HideTimeline);
    }
    IsShown = true;
    view->AddChild(SharedAs<BaseElement>());
}

void Popup::HidePopup() {
    IsShown = false;
    PlayTimeline(HideTimeline);
}

bool Popup::HandleMouseWheel(int32_t delta) {
    if (!body) return false;
    body->HandleMouseWheel(static_cast<float>(delta));
    return true;
}

bool Popup::OnTouchDownXY(float x, float y) {
    if (IsShown) BaseElement::OnTouchDownXY(x, y);
    return true;
}

bool Popup::OnTouchUpXY(float x, float y) {
    if (IsShown) BaseElement::OnTouchUpXY(x, y);
    return true;
}

bool Popup::OnTouchMoveXY(float x, float y) {
    if (IsShown) BaseElement::OnTouchMoveXY(x, y);
    return true;
}

std::shared_ptr<Popup> PopUpMenu::ShowYesNoPopup(const std::shared_ptr<BaseElement>& view,
                                                 const std::string& text, int32_t yesId, int32_t noId,
                                                 const std::weak_ptr<IButtonDelegation>& delegate) {
    return ShowPopup(
        view, text,
        {{ResourceLookup::GetString("YES", false), yesId}, {ResourceLookup::GetString("NO", false), noId}},
        delegate);
}

std::shared_ptr<Popup> PopUpMenu::ShowNoticePopup(const std::shared_ptr<BaseElement>& view,
                                                  const std::string& text, int32_t okId,
                                                  const std::weak_ptr<IButtonDelegation>& delegate) {
    return ShowPopup(view, text, {{ResourceLookup::GetString("OK", false), okId}}, delegate);
}

std::shared_ptr<Popup> PopUpMenu::ShowPopup(const std::shared_ptr<BaseElement>& view, const std::string& text,
                                            const std::vector<std::pair<std::string, int32_t>>& buttons,
                                            const std::weak_ptr<IButtonDelegation>& delegate) {
    auto popup = std::make_shared<Popup>();
    auto shade = std::make_shared<RectangleElement>();
    shade->solid = true;
    shade->color = RGBAColor{0, 0, 0, 0.5f};
    shade->width = view ? view->width : 0;
    shade->height = view ? view->height : 0;
    popup->AddChild(shade);
    auto column = std::make_shared<VBox>(20, Anchor::HCenter, 2560);
    column->anchor = column->parentAnchor = Anchor::Center;
    auto question = Text::CreateWithFontandString("big_font", text);
    column->AddChild(question);
    const auto button = [&delegate](const std::string& label, int32_t id) {
        const auto look = [&label](int32_t quad) {
            auto image = std::make_shared<Image>();
            image->InitWithTexture(ResourceLookup::GetTexture("menu_buttons"));
            image->SetDrawQuad(quad);
            auto caption = Text::CreateWithFontandString("big_font", label);
            caption->anchor = caption->parentAnchor = Anchor::Center;
            image->AddChild(caption);
            return image;
        };
        auto made = std::make_shared<Button>();
        made->InitWithUpElementDownElementandID(look(0), look(1), id);
        made->delegate = delegate;
        return made;
    };
    for (const auto& [label, id] : buttons) column->AddChild(button(label, id));
    popup->AddChild(column);
    popup->ShowIn(view);
    return popup;
}

}  // namespace corvx
