// The popup element, its content, templates, reference points and the builder.
#include "menus/Popup.h"

#include <cmath>
#include <stdexcept>

#include "content/ResourceLookup.h"
#include "core/FrameworkTypes.h"
#include "graphics/DrawHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "presentation/MenuButtons.h"
#include "screens/ViewController.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Builds popups from templates, animates them in and out, and keeps input from what lies beneath
// them. The builder adds the background first, since its size and scale form the layout from which
// texts, elements and buttons take their places. It then starts the show timeline and adds the
// popup to the controller's active view. Hiding plays a second timeline, and the popup leaves its
// parent only when that one finishes. The IsShown flag links these steps: it decides whether
// touches and the wheel reach the content.
std::shared_ptr<Timeline> ScaleTimeline(std::initializer_list<std::pair<float, float>> keys) {
    auto timeline = std::make_shared<Timeline>(static_cast<int>(keys.size()));
    // The second number of a pair is the time since the key before it, not since the start: the
    // show keys 0.3, 0.1 and 0.2 add up to 0.6.
    for (const auto& [scale, after] : keys)
        timeline->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, scale, scale, after));
    return timeline;
}

}  // namespace

// ---- Content

PopupContent::PopupContent() {
    // The panel keeps the design size and is centred in the popup, which itself covers the visible
    // area.
    width = DesignWidth;
    height = DesignHeight;
    anchor = parentAnchor = Anchor::Center;
}

// Children are tied to the content's top left corner because the quad offsets they are placed by
// are measured from there. The raw pointer is taken first, as the child is moved into the base
// call; -1 from that call means it was not added.
int PopupContent::AddChildwithID(std::shared_ptr<BaseElement> child, int id) {
    BaseElement* added = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (used != -1 && added != nullptr) added->parentAnchor = Anchor::TopLeft;
    return used;
}

// ---- Popup

Popup::Popup() {
    name = ChildName;
    anchor = parentAnchor = Anchor::TopLeft;
    TakeVisibleSize();
    Content = std::make_shared<PopupContent>();
    AddChild(Content);
    // Bounces in: past full size, back under it, then settles.
    AddTimelinewithID(ScaleTimeline({{0, 0}, {1.1f, 0.3f}, {0.9f, 0.1f}, {1, 0.2f}}), ShowTimeline);
    // Both timelines belong to the popup itself, not to its content.
    AddTimelinewithID(ScaleTimeline({{1, 0}, {0, 0.3f}}), HideTimeline);
}

void Popup::TakeVisibleSize() {
    const Rectangle visible = FrameworkTypes::VisibleBounds();
    width = static_cast<int>(visible.w);
    height = static_cast<int>(visible.h);
}

void Popup::ShowPopup(ViewController* controller) {
    if (controller) controller->DeactivateAllButtons();
    // The size is read again here since the visible area may have changed after construction.
    TakeVisibleSize();
    IsShown = true;
    ListenToHide();
    PlayTimeline(ShowTimeline);
}

void Popup::HidePopup() {
    // Cleared before the animation, so the buttons take no more presses during the closing 0.3,
    // while the popup still swallows touches until it is removed.
    IsShown = false;
    ListenToHide();
    PlayTimeline(HideTimeline);
}

// Set once the popup is held by a shared_ptr (not in the constructor); the link is weak, so it never
// keeps the popup alive.
void Popup::ListenToHide() {
    if (const auto hide = timelines.find(HideTimeline); hide != timelines.end() && hide->second)
        hide->second->delegate = std::weak_ptr<ITimelineDelegate>(SharedAs<Popup>());
}

// False leaves the wheel to others: when the popup is closing or has no scrolled text.
bool Popup::HandleMouseWheel(int32_t delta) {
    if (!IsShown || !ScrollContainer) return false;
    ScrollContainer->HandleMouseWheel(static_cast<float>(delta));
    return true;
}

void Popup::Draw() {
    Renderer::Enable(Renderer::BLEND);
    Renderer::Disable(Renderer::TEXTURE_2D);
    // This blend function expects colours already multiplied by their alpha. Black at alpha 0.5
    // thus halves the brightness of what lies beneath.
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    // The dim stays whole while the panel grows and shrinks.
    DrawHelper::DrawSolidRectWOBorder(0, 0, static_cast<float>(width), static_cast<float>(height),
                                      RGBAColor{0, 0, 0, 0.5f});
    Renderer::Enable(Renderer::TEXTURE_2D);
    // Back to white, so that the dim's colour does not tint the textures drawn next.
    Renderer::SetColor(RGBAColor{1, 1, 1, 1}.ToColor());
    PreDraw();
    PostDraw();
    Renderer::Disable(Renderer::BLEND);
}

void Popup::Relayout(float left, float top, float newWidth, float newHeight) {
    width = static_cast<int>(newWidth);
    height = static_cast<int>(newHeight);
    BaseElement::Relayout(left, top, newWidth, newHeight);
}

// Answers true whatever the children say, even while closing, so a touch beside the buttons does
// not fall through to the view beneath. The up and move handlers keep the same rule.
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

void Popup::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void Popup::TimelineFinished(Timeline* timeline) {
    const auto hide = timelines.find(HideTimeline);
    // The end of the show timeline must not remove the popup, so only the hide timeline passes.
    if (timeline == nullptr || hide == timelines.end() || timeline != hide->second.get()) return;
    // Whoever runs this notice holds the popup and its timeline, so leaving the view here is safe.
    if (parent != nullptr) parent->RemoveChild(this);
}

// ---- Template

PopupTextBlock PopupTextBlock::Centred(const std::string& caption, const std::string& font, float width,
                                       int32_t quad, float x, float y) {
    PopupTextBlock block;
    block.Caption = caption;
    block.Font = font;
    block.Width = width;
    block.Quad = quad;
    block.X = x;
    block.Y = y;
    block.Align = Text::ALIGN_CENTER;
    block.Anchor = Anchor::Center;
    return block;
}

PopupTemplate& PopupTemplate::AddScrollableText(const std::string& caption, const std::string& font,
                                                float width, int32_t quad, float height, float x, float y) {
    PopupTextBlock block = PopupTextBlock::Centred(caption, font, width, quad, x, y);
    block.Height = height;
    block.Scrollable = true;
    Texts.push_back(std::move(block));
    return *this;
}

PopupTemplate& PopupTemplate::AddButton(const std::string& caption, int32_t id, bool isShort) {
    Buttons.push_back({caption, isShort, id});
    return *this;
}

// ---- Reference points

Vector PopupLayout::GetScaledPosition(int32_t quad, float x, float y) const {
    Vector offset{0, 0};
    if (const auto texture = ResourceLookup::GetTexture(PopupBuilder::Texture))
        offset = texture->QuadOffsetAt(quad);
    if (ScaleX == 1 && ScaleY == 1) return {offset.X + x, offset.Y + y};
    const float hw = Width / 2;
    const float hh = Height / 2;
    return {(offset.X - hw) * ScaleX + hw + x, (offset.Y - hh) * ScaleY + hh + y};
}

// ---- Builder

PopupBuilder::PopupBuilder(ViewController* controller, std::weak_ptr<IButtonDelegation> delegate)
    : controller_(controller), delegate_(std::move(delegate)) {}

// Sizes 1 and 2 mean 1.2 and 1.5, other sizes 1. The factor goes either to the background, as the
// returned vector, or to the whole content. In the second case the answer is 1, 1, because the
// content's scale already covers the background and the reference points.
Vector PopupBuilder::ApplyTemplateScale(const PopupTemplate& popupTemplate, BaseElement& content) {
    float s = 1;
    if (popupTemplate.Size == 1) s = 1.2f;
    if (popupTemplate.Size == 2) s = 1.5f;
    if (popupTemplate.ScaleMode == PopupTemplate::ScaleBackgroundOnly) {
        content.scaleX = content.scaleY = 1;
        return {s, s};
    }
    content.scaleX = content.scaleY = s;
    return {1, 1};
}

std::shared_ptr<Text> PopupBuilder::CreateText(const PopupTextBlock& block) {
    auto text = Text::CreateWithFontandString(block.Font, "");
    text->align = block.Align;
    // A width of 0 or less becomes -1, the value for a text without a set width.
    text->SetStringandWidth(block.Caption, block.Width > 0 ? block.Width : -1);
    text->anchor = block.Anchor;
    return text;
}

std::shared_ptr<ScrollableContainer> PopupBuilder::CreateScrollableText(const PopupTextBlock& block,
                                                                        const PopupLayout& layout) {
    const float viewportWidth = block.Width > 0 ? block.Width : 700;
    float viewportHeight = block.Height > 0 ? block.Height : 300;
    auto text = CreateText(block);
    // Replaces the block's own anchor, which goes to the container below: the text has to start at
    // the holder's top left corner to scroll from its first line.
    text->anchor = text->parentAnchor = Anchor::TopLeft;
    text->x = text->y = 0;
    // A short text gets a viewport of its own height, so that it does not sit in an empty box.
    if (text->height > 0 && static_cast<float>(text->height) < viewportHeight)
        viewportHeight = static_cast<float>(text->height);
    auto holder = std::make_shared<BaseElement>();
    holder->width = static_cast<int>(viewportWidth);
    // The holder is as tall as the whole text, which sets how far it scrolls: a text 900 high in a
    // viewport of 400 leaves 500 to scroll.
    holder->height = text->height;
    holder->AddChild(text);
    auto container = std::make_shared<ScrollableContainer>();
    container->InitWithWidthHeightContainer(viewportWidth, viewportHeight, holder);
    container->anchor = block.Anchor;
    container->bounceVertically = true;
    container->bounceHorizontally = false;
    const Vector at = layout.GetScaledPosition(block.Quad, block.X, block.Y);
    container->x = at.X;
    container->y = at.Y;
    return container;
}

void PopupBuilder::PlaceButtons(const PopupTemplate& popupTemplate, const PopupLayout& layout,
                                const std::vector<std::shared_ptr<BaseElement>>& buttons,
                                BaseElement& content) {
    // Also protects the row's gap count below: size() is unsigned, so 0 - 1 would wrap to a huge
    // number.
    if (buttons.empty()) return;
    const Vector reference = layout.GetScaledPosition(popupTemplate.ButtonQuad, 0, 0);
    if (popupTemplate.ButtonLayout == PopupTemplate::ButtonsInRow) {
        // Centres the row on the reference point. Three buttons 200 wide with a spacing of 20 take
        // 640, so the row starts 320 to the left and the centres land at -220, 0 and 220.
        float total = popupTemplate.ButtonSpacing * static_cast<float>(buttons.size() - 1);
        for (const auto& button : buttons) total += static_cast<float>(button->width);
        float x = reference.X - total / 2;
        for (const auto& button : buttons) {
            // x runs along the left edges, while a button is placed by its centre, hence the half
            // width.
            button->x = x + static_cast<float>(button->width) / 2;
            button->y = reference.Y;
            content.AddChild(button);
            x += static_cast<float>(button->width) + popupTemplate.ButtonSpacing;
        }
        return;
    }
    // The last button sits at the reference point; the ones before it stack upward.
    float y = reference.Y;
    // Walks backwards so that the template's order reads from top to bottom. With buttons 100 high
    // and a spacing of 10, the one before the last sits 110 higher.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        (*it)->x = reference.X;
        (*it)->y = y;
        content.AddChild(*it);
        y -= static_cast<float>((*it)->height) + popupTemplate.ButtonSpacing;
    }
}

void PopupBuilder::AddButtons(const PopupTemplate& popupTemplate, const PopupLayout& layout,
                              BaseElement& content) {
    std::vector<std::shared_ptr<BaseElement>> buttons;
    for (const auto& entry : popupTemplate.Buttons) {
        std::shared_ptr<Button> button =
            entry.Short ? MenuButtons::ShortText(entry.Caption, entry.Id, false, delegate_)
                        : MenuButtons::Text(entry.Caption, entry.Id, delegate_);
        // PlaceButtons computes centres, so the buttons must be anchored there.
        button->anchor = Anchor::Center;
        buttons.push_back(std::move(button));
    }
    PlaceButtons(popupTemplate, layout, buttons, content);
}

std::shared_ptr<Popup> PopupBuilder::Show(const PopupTemplate& popupTemplate) {
    auto popup = std::make_shared<Popup>();
    PopupContent& content = *popup->Content;
    const Vector scale = ApplyTemplateScale(popupTemplate, content);

    auto background = std::make_shared<Image>();
    background->InitWithTexture(ResourceLookup::GetTexture(Texture));
    background->SetDrawQuad(0);
    background->DoRestoreCutTransparency();
    background->scaleX = scale.X;
    background->scaleY = scale.Y;
    // Added before everything else, so that the texts and buttons are drawn over it.
    content.AddChild(background);
    // The scale does not change the background's width and height, so the layout receives the
    // unscaled size and the factors separately.
    const PopupLayout layout{static_cast<float>(background->width), static_cast<float>(background->height),
                             scale.X, scale.Y};

    for (const auto& block : popupTemplate.Texts) {
        if (block.Scrollable) {
            auto container = CreateScrollableText(block, layout);
            // The popup keeps one container for the wheel; with several scrolled texts the last
            // one gets it.
            popup->ScrollContainer = container;
            content.AddChild(container);
            continue;
        }
        auto text = CreateText(block);
        const Vector at = layout.GetScaledPosition(block.Quad, block.X, block.Y);
        text->x = at.X;
        text->y = at.Y;
        content.AddChild(text);
    }
    for (const auto& block : popupTemplate.Elements) {
        if (!block.Element) continue;
        // The template's own element is placed and added, not a copy, so a template holding
        // elements serves for one popup.
        block.Element->anchor = block.Anchor;
        const Vector at = layout.GetScaledPosition(block.Quad, block.X, block.Y);
        block.Element->x = at.X;
        block.Element->y = at.Y;
        content.AddChild(block.Element);
    }
    AddButtons(popupTemplate, layout, content);

    // Shown before it joins the view. Without a controller or an active view it is added nowhere,
    // and the returned pointer alone keeps it alive.
    popup->ShowPopup(controller_);
    if (controller_)
        if (const auto view = controller_->ActiveView()) view->AddChild(popup);
    return popup;
}

}  // namespace corvx
