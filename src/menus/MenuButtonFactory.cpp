// The menu's button factories: text, picture, back, audio and toggle buttons, the options panels and the
// counter with a star.
#include "menus/MenuButtonFactory.h"

#include <algorithm>

#include "content/ResourceLookup.h"
#include "core/FrameworkTypes.h"
#include "graphics/Texture2D.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuParts.h"
#include "presentation/MenuButtons.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/Text.h"
#include "visual/ToggleButton.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::MakeImage;
using MenuParts::MakeText;

// Builds the menu's buttons and the small composites around them, and wires them to the delegate
// held by the factory. Text and audio buttons are passed on to MenuButtons, while picture buttons,
// toggles and options panels are put together here from atlas quads. The larger builders rest on
// the smaller ones: the back button is a picture button with an anchor, and an options panel
// contains a toggle. The delegate is a weak pointer copied into a button when it is made, so
// changing the factory's field later does not reach existing buttons.
std::shared_ptr<Button> MenuButtonFactory::CreateButtonWithTextIDDelegate(const std::string& text,
                                                                          int32_t id) const {
    return MenuButtons::Text(text, id, delegate);
}

std::shared_ptr<Button> MenuButtonFactory::CreateShortButtonWithTextIDDelegate(const std::string& text,
                                                                               int32_t id,
                                                                               bool selected) const {
    return MakeShortButton(text, id, selected, delegate);
}

// Static, so a caller without a factory can pass its own delegate.
std::shared_ptr<Button> MenuButtonFactory::MakeShortButton(const std::string& text, int32_t id, bool selected,
                                                           std::weak_ptr<IButtonDelegation> delegate) {
    return MenuButtons::ShortText(text, id, selected, std::move(delegate));
}

// The touch zone is taken from quad1 alone, so it stays the same while the pressed picture shows.
std::shared_ptr<Button> MenuButtonFactory::CreateButtonWithImageQuad1Quad2IDDelegate(
    const std::string& texture, int32_t quad1, int32_t quad2, int32_t id) const {
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(MakeImage(texture, quad1), MakeImage(texture, quad2), id);
    const auto atlas = ResourceLookup::GetTexture(texture);
    const Vector offset = atlas->QuadOffsetAt(quad1);
    const Rectangle rect = atlas->QuadRectAt(quad1);
    button->forcedTouchZoneX = offset.X;
    button->forcedTouchZoneY = offset.Y;
    button->forcedTouchZoneWidth = rect.w;
    button->forcedTouchZoneHeight = rect.h;
    button->delegate = delegate;
    return button;
}

// Unlike the variant above, this one sets no forced touch zone and corrects the pressed picture's
// position instead. With quad1 at (40, 30) and quad2 at (36, 28) in the atlas frame, the pressed
// picture moves by (-4, -2) and appears where the atlas has it. Equal quads give no shift.
std::shared_ptr<Button> MenuButtonFactory::CreateButton2WithImageQuad1Quad2IDDelegate(
    const std::string& texture, int32_t quad1, int32_t quad2, int32_t id) const {
    auto up = MakeImage(texture, quad1);
    auto down = MakeImage(texture, quad2);
    const auto atlas = ResourceLookup::GetTexture(texture);
    down->x = atlas->QuadOffsetAt(quad2).X - atlas->QuadOffsetAt(quad1).X;
    down->y = atlas->QuadOffsetAt(quad2).Y - atlas->QuadOffsetAt(quad1).Y;
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(up, down, id);
    button->delegate = delegate;
    return button;
}

std::shared_ptr<Button> MenuButtonFactory::CreateBackButtonWithDelegateID(int32_t id) const {
    auto button = CreateButtonWithImageQuad1Quad2IDDelegate("menu_extra_buttons", 0, 1, id);
    AnchorBoth(*button, Anchor::BottomLeft);
    return button;
}

std::shared_ptr<BaseElement> MenuButtonFactory::CreateAudioElementForQuadwithCrosspressediconOffset(
    int32_t iconQuad, bool crossed, bool pressed) {
    return MenuButtons::AudioElement(iconQuad, crossed, pressed);
}

std::shared_ptr<ToggleButton> MenuButtonFactory::CreateAudioButtonWithQuadDelegateIDiconOffset(
    int32_t iconQuad, int32_t id) const {
    return MenuButtons::AudioToggle(iconQuad, id, delegate);
}

// An empty texture name or quad -1 yields a plain element with no picture, never null, so a toggle
// can have a blank state.
std::shared_ptr<BaseElement> MenuButtonFactory::CreateElementWithResIdquad(const std::string& texture,
                                                                           int32_t quad) {
    if (!texture.empty() && quad != -1) return MakeImage(texture, quad);
    return std::make_shared<BaseElement>();
}

std::shared_ptr<ToggleButton> MenuButtonFactory::CreateToggleButtonWithResquadquad2buttonIDdelegate(
    const std::string& texture, int32_t quad, int32_t quad2, int32_t id) const {
    // Each state needs separate up and down elements: the down ones are enlarged below, and a
    // shared element would enlarge the up state too.
    auto up1 = CreateElementWithResIdquad(texture, quad);
    auto down1 = CreateElementWithResIdquad(texture, quad);
    auto up2 = CreateElementWithResIdquad(texture, quad2);
    auto down2 = CreateElementWithResIdquad(texture, quad2);
    // Both states take the larger size, so a blank one is as big as the one with a picture. A 0 x
    // 0 and a 90 x 80 element both become 90 x 80.
    const int w = std::max(up1->width, up2->width);
    const int h = std::max(up1->height, up2->height);
    for (const auto& element : {up1, down1, up2, down2}) {
        element->width = w;
        element->height = h;
    }
    down1->scaleX = down1->scaleY = 1.2f;
    down2->scaleX = down2->scaleY = 1.2f;
    auto toggle = std::make_shared<ToggleButton>();
    toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(up1, down1, up2, down2, id);
    toggle->delegate = delegate;
    return toggle;
}

std::shared_ptr<BaseElement> MenuButtonFactory::CreateControlButtontitleAnchortextbuttonIDdelegate(
    int32_t panelQuad, const std::string& title, int32_t id) const {
    auto panel = MakeImage("menu_options_packed", panelQuad);
    // The original height is kept because the title and the control row are placed below the
    // picture, in the 140 units added next. A picture 300 high gives a panel of 440, the title at
    // 337 and the row at 375.
    const int panelHeight = panel->height;
    panel->height = panelHeight + 140;
    auto label = MakeText("small_font", title);
    label->anchor = Anchor::Center;
    label->parentAnchor = Anchor::TopLeft;
    label->scaleX = label->scaleY = 0.75f;
    label->align = Text::ALIGN_CENTER;
    label->x = static_cast<float>(panel->width) / 2;
    label->y = static_cast<float>(panelHeight + 37);
    panel->AddChild(label);
    const float rowY = static_cast<float>(panelHeight + 75);
    // Centres an element by its own width: 90 in a panel of 400 gives x = 155. It must be called
    // after the element has its final width.
    const auto placeCentred = [&panel, rowY](BaseElement& element) {
        element.parentAnchor = Anchor::TopLeft;
        element.x = static_cast<float>((panel->width - element.width) / 2);
        element.y = rowY;
    };
    // Without an id there is nothing to switch, so the panel shows a fixed mark in its box and
    // returns before a toggle is made.
    if (id == MenuButtonId::None) {
        auto mark = MakeImage("menu_options_packed", 7);
        auto box = MakeImage("menu_options_packed", 10);
        placeCentred(*mark);
        placeCentred(*box);
        box->x -= 10;
        // Replaces the row height set by placeCentred so that the bottoms line up: a mark 90 high
        // and a box 70 high put the box 20 lower than the mark.
        box->y = mark->y + static_cast<float>(mark->height - box->height);
        panel->AddChild(box);
        panel->AddChild(mark);
        return panel;
    }
    // Quad -1 makes the first state blank, so the box drawn behind it looks empty; the second
    // state shows quad 8.
    auto toggle = CreateToggleButtonWithResquadquad2buttonIDdelegate("menu_options_packed", -1, 8, id);
    toggle->name = "button";
    placeCentred(*toggle);
    auto box = MakeImage("menu_options_packed", 9);
    placeCentred(*box);
    box->x -= 10;
    box->y = toggle->y + static_cast<float>(toggle->height - box->height);
    // Stretches the touch area sideways to the panel's edges: a panel of 400 and a toggle of 90
    // give 200 - 45 = 155 on either side.
    const float side = static_cast<float>(panel->width / 2 - toggle->width / 2);
    for (const auto& button : {toggle->button1, toggle->button2}) {
        if (!button) continue;
        button->touchLeftInc = button->touchRightInc = side;
        // Reaches up over the title and the picture, so pressing those switches the toggle too.
        // With the enlarged height of 440 it is 374, just short of the row's 375.
        button->touchTopInc = 0.85f * static_cast<float>(panel->height);
        button->touchBottomInc = 0;
    }
    // The box goes in before the toggle, so that the tick is drawn over it.
    panel->AddChild(box);
    panel->AddChild(toggle);
    return panel;
}

std::shared_ptr<BaseElement> MenuButtonFactory::CreateTextWithStar(const std::string& text) {
    // The star is the trimmed quad (64 units), not its 720 x 760 frame: a frame-sized star would make
    // the row as tall as a box and push the text far from the star.
    auto row = std::make_shared<HBox>(0, Anchor::VCenter, static_cast<int>(FrameworkTypes::RTD(50)));
    auto label = Text::CreateWithFontandString("big_font", text);
    label->scaleX = label->scaleY = 0.7f;
    // Scale about the left edge and take the scaled width, so the star follows the visible text.
    label->rotationCenterX = -static_cast<float>(label->width) / 2;
    // Must come after the pivot is set, which needs the full width. A label 200 wide gets a pivot
    // of -100 and then a width of 140, the space it covers at 0.7.
    label->width = static_cast<int>(static_cast<float>(label->width) * 0.7f);
    auto star = std::make_shared<Image>();
    star->InitWithTexture(ResourceLookup::GetTexture("menu_pack_ui"));
    star->SetDrawQuad(3);
    row->AddChild(label);
    row->AddChild(star);
    return row;
}

}  // namespace corvx
