// View 1, the options: the cut style, sound and music, language, reset and credits.
#include "menus/OptionsView.h"

#include <algorithm>

#include "core/LayoutMath.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuLayout.h"
#include "menus/MenuParts.h"
#include "presentation/MenuButtons.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "screens/ViewController.h"
#include "visual/FittedGroup.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/ToggleButton.h"
#include "visual/VBox.h"

namespace corvx {

using MenuParts::AnchorBoth;
using MenuParts::Localized;
using MenuParts::NewGroup;
using MenuParts::TurningShadow;

// Everything that scales with the window goes into optionsGroup, while the backdrop, the turning
// shadow and the back button are direct children of the view, because LayOut sizes or places each
// of those by its own rule.
std::shared_ptr<OptionsView> OptionsView::CreateOptions(const MenuViewKit& kit) {
    auto view = std::make_shared<OptionsView>();
    auto& optionsGroup = view->optionsGroup;
    optionsGroup = NewGroup();
    view->backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(false, false, MenuViewId::Options,
                                                                      nullptr, kit.delegate);
    view->AddChild(view->backdrop.Root);
    auto drag = kit.CreateControlButtontitleAnchortextbuttonIDdelegate(5, Localized("DRAG_TO_CUT"),
                                                                       MenuButtonId::None);
    auto click = kit.CreateControlButtontitleAnchortextbuttonIDdelegate(6, Localized("CLICK_TO_CUT"),
                                                                        MenuButtonId::ClickToCutToggle);
    // The two cut-style controls may differ in height, so the row takes the taller one and centres
    // both in it. Its height is used again below to keep row and column apart.
    auto row = std::make_shared<HBox>(80, Anchor::VCenter, std::max(drag->height, click->height));
    AnchorBoth(*row, Anchor::Center);
    row->AddChild(drag);
    row->AddChild(click);
    optionsGroup->AddChild(row);
    view->optionsShadow = TurningShadow();
    view->AddChild(view->optionsShadow);
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    auto sound = kit.CreateAudioButtonWithQuadDelegateIDiconOffset(2, MenuButtonId::SoundToggle);
    auto music = kit.CreateAudioButtonWithQuadDelegateIDiconOffset(3, MenuButtonId::MusicToggle);
    auto audio = std::make_shared<HBox>(-10, Anchor::VCenter, music->height);
    audio->AddChild(sound);
    audio->AddChild(music);
    if (MenuTheme::IsVantrel()) {
        auto voice = MenuButtons::VoiceToggle(MenuButtonId::VoiceToggle, kit.delegate);
        voice->name = "voiceToggle";
        // An untouched toggle stands for "on", so it is flipped once when the stored preference is
        // off. Sound and music follow the same rule further down.
        if (!Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn)) voice->Toggle();
        audio->AddChild(voice);
    }
    column->AddChild(audio);
    column->AddChild(kit.CreateButtonWithTextIDDelegate(Localized("LANGUAGE"), MenuButtonId::Language));
    column->AddChild(kit.CreateButtonWithTextIDDelegate(Localized("RESET"), MenuButtonId::Reset));
    column->AddChild(kit.CreateButtonWithTextIDDelegate(Localized("CREDITS"), MenuButtonId::Credits));
    optionsGroup->AddChild(column);
    view->AddChild(optionsGroup);
    // Row and column share the group's centre and are pushed apart from it, which needs the
    // column's height after its last button went in. With a column of 600 and a row of 200, the
    // row's centre lies at 310 and the column's at -100: the column ends at 200, the row begins at
    // 210, and the gap is 10.
    row->y = static_cast<float>(column->height / 2 + 10);
    column->y = static_cast<float>(-(row->height / 2));
    if (!Preferences::GetBooleanForKey(PreferenceKeys::SoundOn)) sound->Toggle();
    if (!Preferences::GetBooleanForKey(PreferenceKeys::MusicOn)) music->Toggle();
    // Here the untouched state means "off", the reverse of the audio toggles, so the flip happens
    // when the preference is set. The control is a composite, and the toggle itself is its child
    // named "button"; if no such toggle is found, the control is left as built.
    if (Preferences::GetBooleanForKey(PreferenceKeys::ClickToCut))
        if (auto toggle = std::dynamic_pointer_cast<ToggleButton>(click->GetChildWithName("button")))
            toggle->Toggle();
    view->AddBackButton(kit, MenuButtonId::OptionsBack);
    return view;
}

void OptionsView::LayOut(const ViewportLayoutSnapshot& layout) {
    MenuView::LayOut(layout);
    // The group is fitted with the common content scale, but the shadow has to cover the whole
    // window and so gets a scale computed from the window's rectangle. That is why it is not a
    // child of the group.
    ViewController::PlaceFittedContent(optionsGroup, ContentFit::Scale());
    if (optionsShadow)
        optionsShadow->scaleX = optionsShadow->scaleY = MenuLayoutMath::FullScreenScale(layout.ViewRect, 2);
}

}  // namespace corvx
