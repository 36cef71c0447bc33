/*
 * Builds menu buttons as trees of atlas images, one complete tree for each state a button can
 * show. The text buttons share one path: a helper makes an up and a down look with the same
 * caption, and the public methods differ only in the quads they pass in. A toggle takes four
 * looks, ordered uncrossed up, uncrossed down, crossed up, crossed down. The theme is read while
 * an audio look is being built, so an existing button keeps the look it was made with. Delegates
 * are held weakly, so a button does not keep its listener alive.
 */
#include "presentation/MenuButtons.h"

#include "presentation/MenuTheme.h"
#include "visual/Image.h"
#include "visual/Text.h"

namespace corvx {

namespace {

constexpr const char* ButtonsAtlas = "menu_buttons";
constexpr const char* AudioAtlas = "menu_options_packed";
constexpr const char* CaptionFont = "big_font";
constexpr float TouchReach = 15;
// The two base quads index both audio atlases, so each atlas has to keep its base at 0 and the
// pressed base at 1.
constexpr int32_t AudioBaseQuad = 0;
constexpr int32_t AudioBasePressedQuad = 1;
constexpr int32_t AudioOffMarkQuad = 4;
constexpr const char* VantrelAudioAtlas = "menu_audio_vtl";
constexpr int32_t VantrelVoiceQuad = 2;
constexpr int32_t VantrelOffMarkQuad = 5;

std::shared_ptr<Image> QuadImage(const char* atlas, int32_t quad) {
    auto image = std::make_shared<Image>();
    image->InitializeFromResource(atlas, quad);
    return image;
}

// Called once for each state, so that the up and down images each get a label of their own as a
// child.
std::shared_ptr<BaseElement> CaptionLook(const std::string& caption, int32_t quad) {
    auto image = QuadImage(ButtonsAtlas, quad);
    auto label = Text::CreateWithFontandString(CaptionFont, caption);
    label->anchor = label->parentAnchor = Anchor::Center;
    label->pingPongEnabled = true;
    image->AddChild(label);
    return image;
}

std::shared_ptr<Button> CaptionButton(const std::string& caption, int32_t id, int32_t upQuad,
                                      int32_t downQuad, std::weak_ptr<IButtonDelegation> delegate) {
    auto button = std::make_shared<Button>();
    button->InitWithUpElementDownElementandID(CaptionLook(caption, upQuad), CaptionLook(caption, downQuad),
                                              id);
    button->touchLeftInc = button->touchRightInc = button->touchTopInc = button->touchBottomInc = TouchReach;
    button->delegate = std::move(delegate);
    return button;
}

}  // namespace

std::shared_ptr<Button> MenuButtons::Text(const std::string& caption, int32_t id,
                                          std::weak_ptr<IButtonDelegation> delegate) {
    return CaptionButton(caption, id, 0, 1, std::move(delegate));
}

// Selection only swaps the pair: a selected button rests on quad 2 and shows 3 while pressed, an
// unselected one rests on 3 and shows 2.
std::shared_ptr<Button> MenuButtons::ShortText(const std::string& caption, int32_t id, bool selected,
                                               std::weak_ptr<IButtonDelegation> delegate) {
    return CaptionButton(caption, id, selected ? 2 : 3, selected ? 3 : 2, std::move(delegate));
}

std::shared_ptr<BaseElement> MenuButtons::VantrelAudioElement(int32_t iconQuad, bool crossed, bool pressed) {
    auto base = QuadImage(VantrelAudioAtlas, pressed ? AudioBasePressedQuad : AudioBaseQuad);
    auto icon = QuadImage(VantrelAudioAtlas, iconQuad);
    icon->anchor = icon->parentAnchor = Anchor::Center;
    base->AddChild(icon);
    if (crossed) {
        // Alpha is halved along with the colours. The mark becomes a child of the base, not of the
        // icon, so this tint is not set on it.
        icon->color = RGBAColor{0.5f, 0.5f, 0.5f, 0.5f};
        auto mark = QuadImage(VantrelAudioAtlas, VantrelOffMarkQuad);
        mark->anchor = mark->parentAnchor = Anchor::TopLeft;
        // The offset is measured from the base quad actually shown, pressed or not, and the
        // top-left anchor makes it count from that base's corner.
        Image::SetElementPositionWithRelativeQuadOffset(
            *mark, VantrelAudioAtlas, pressed ? AudioBasePressedQuad : AudioBaseQuad, VantrelOffMarkQuad);
        base->AddChild(mark);
    }
    return base;
}

std::shared_ptr<ToggleButton> MenuButtons::VoiceToggle(int32_t id,
                                                       std::weak_ptr<IButtonDelegation> delegate) {
    auto toggle = std::make_shared<ToggleButton>();
    toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(
        VantrelAudioElement(VantrelVoiceQuad, false, false),
        VantrelAudioElement(VantrelVoiceQuad, false, true),
        VantrelAudioElement(VantrelVoiceQuad, true, false), VantrelAudioElement(VantrelVoiceQuad, true, true),
        id);
    toggle->delegate = std::move(delegate);
    return toggle;
}

std::shared_ptr<BaseElement> MenuButtons::AudioElement(int32_t iconQuad, bool crossed, bool pressed) {
    // Callers pass icon quads of the classic atlas, which are translated here: 3 becomes 4, and
    // every other number becomes 3.
    if (MenuTheme::IsVantrel()) return VantrelAudioElement(iconQuad == 3 ? 4 : 3, crossed, pressed);
    auto base = QuadImage(AudioAtlas, pressed ? AudioBasePressedQuad : AudioBaseQuad);
    auto icon = QuadImage(AudioAtlas, iconQuad);
    icon->anchor = icon->parentAnchor = Anchor::TopLeft;
    // Centred by hand, not by anchor, because the mark's position below is computed from these
    // coordinates. With a base 100 wide and an icon 60 wide, x is 20; a mark 40 wide then lands at
    // 20 + 10 = 30.
    icon->x = static_cast<float>(base->width - icon->width) / 2;
    icon->y = static_cast<float>(base->height - icon->height) / 2;
    base->AddChild(icon);
    if (crossed) {
        icon->color = RGBAColor{0.5f, 0.5f, 0.5f, 0.5f};
        auto mark = QuadImage(AudioAtlas, AudioOffMarkQuad);
        mark->anchor = mark->parentAnchor = Anchor::TopLeft;
        // Across the icon and inside the round base, so the stroke never reaches a neighbouring button.
        mark->x = icon->x + static_cast<float>(icon->width - mark->width) / 2;
        mark->y = icon->y + static_cast<float>(icon->height - mark->height) / 2;
        base->AddChild(mark);
    }
    return base;
}

std::shared_ptr<ToggleButton> MenuButtons::AudioToggle(int32_t iconQuad, int32_t id,
                                                       std::weak_ptr<IButtonDelegation> delegate) {
    auto toggle = std::make_shared<ToggleButton>();
    toggle->InitWithUpElement1DownElement1UpElement2DownElement2andID(
        AudioElement(iconQuad, false, false), AudioElement(iconQuad, false, true),
        AudioElement(iconQuad, true, false), AudioElement(iconQuad, true, true), id);
    toggle->delegate = std::move(delegate);
    return toggle;
}

}  // namespace corvx
