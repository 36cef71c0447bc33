// View 1, the options: the cut style, sound and music, language, reset and credits.
#include <algorithm>

#include "menus/MenuController.h"
#include "menus/MenuControllerRelay.h"
#include "menus/MenuParts.h"
#include "presentation/MenuButtons.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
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

void MenuController::CreateOptions() {
    auto view = NewView();
    optionsGroup = NewGroup();
    view->AddChild(CreateBackgroundWithLogowithShadow(false, false, OptionsView, nullptr));
    auto drag =
        CreateControlButtontitleAnchortextbuttonIDdelegate(5, Localized("DRAG_TO_CUT"), MenuButtonId::None);
    auto click = CreateControlButtontitleAnchortextbuttonIDdelegate(6, Localized("CLICK_TO_CUT"),
                                                                    MenuButtonId::ClickToCutToggle);
    auto row = std::make_shared<HBox>(80, Anchor::VCenter, std::max(drag->height, click->height));
    AnchorBoth(*row, Anchor::Center);
    row->AddChild(drag);
    row->AddChild(click);
    optionsGroup->AddChild(row);
    optionsShadow = TurningShadow();
    view->AddChild(optionsShadow);
    auto column = std::make_shared<VBox>(5, Anchor::HCenter, 2560);
    AnchorBoth(*column, Anchor::Center);
    auto sound = CreateAudioButtonWithQuadDelegateIDiconOffset(2, MenuButtonId::SoundToggle);
    auto music = CreateAudioButtonWithQuadDelegateIDiconOffset(3, MenuButtonId::MusicToggle);
    auto audio = std::make_shared<HBox>(-10, Anchor::VCenter, music->height);
    audio->AddChild(sound);
    audio->AddChild(music);
    if (MenuTheme::IsVantrel()) {
        auto voice = MenuButtons::VoiceToggle(MenuButtonId::VoiceToggle, relay);
        voice->name = "voiceToggle";
        if (!Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn)) voice->Toggle();
        audio->AddChild(voice);
    }
    column->AddChild(audio);
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("LANGUAGE"), MenuButtonId::Language));
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("RESET"), MenuButtonId::Reset));
    column->AddChild(CreateButtonWithTextIDDelegate(Localized("CREDITS"), MenuButtonId::Credits));
    optionsGroup->AddChild(column);
    view->AddChild(optionsGroup);
    row->y = static_cast<float>(column->height / 2 + 10);
    column->y = static_cast<float>(-(row->height / 2));
    if (!Preferences::GetBooleanForKey(PreferenceKeys::SoundOn)) sound->Toggle();
    if (!Preferences::GetBooleanForKey(PreferenceKeys::MusicOn)) music->Toggle();
    if (Preferences::GetBooleanForKey(PreferenceKeys::ClickToCut))
        if (auto toggle = std::dynamic_pointer_cast<ToggleButton>(click->GetChildWithName("button")))
            toggle->Toggle();
    StoreViewWithBackButton(OptionsView, view, MenuButtonId::OptionsBack);
}

}  // namespace corvx
