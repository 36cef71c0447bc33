// What each menu button does.
#include <algorithm>

#include "audio/SoundMgr.h"
#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/LanguageHelper.h"
#include "game/GameController.h"
#include "menus/AboutView.h"
#include "menus/MenuController.h"
#include "menus/MenuControllerRelay.h"
#include "menus/PopUpMenu.h"
#include "menus/Popup.h"
#include "menus/SkinSelectionView.h"
#include "platform/IHostApp.h"
#include "platform/PlatformServices.h"
#include "presentation/VantrelVoice.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// The pack of language-dependent menu pictures.
const std::vector<std::string>& LanguagePack() {
    // Built on the first call and returned by reference, so ChangeLanguage frees and loads the
    // same list.
    static const std::vector<std::string> pack{"menu_extra_buttons_en", ""};
    return pack;
}

// Stores the opposite of what was read and returns the new value, so a caller acts on the state
// just written: a key that read true is stored as false and false comes back.
bool Toggle(const std::string& key) {
    const bool value = !Preferences::GetBooleanForKey(key);
    Preferences::SetBooleanForKey(value, key, true);
    return value;
}

}  // namespace

// Tries the handlers from the most specific on: level and language ids carry an index and are
// taken out by kind, then come the fixed buttons, the skin selection and last the pack boxes. The
// check for a pending level start stands before the sound, so a second press on a level is dropped
// silently. An id that no handler claims leaves nothing but the tap.
void MenuController::OnButtonPressed(int32_t id) {
    const int32_t kind = MenuButtonId::KindOf(id);
    if (kind == MenuButtonId::LevelKind && levelStartPending) return;
    if (id != MenuButtonId::None) SoundMgr::PlaySound("tap");
    if (kind == MenuButtonId::LevelKind) {
        StartLevel(MenuButtonId::IndexOf(id));
        return;
    }
    if (kind == MenuButtonId::LanguageKind) {
        ChangeLanguage(MenuButtonId::IndexOf(id));
        return;
    }
    if (OnFixedButton(id)) return;
    // A false result means the id was no usable skin action, and only then is it tried as a pack
    // box.
    if (OnSkinSelection(MenuSkinSelectionActionResolver::Resolve(id))) return;
    if (kind == MenuButtonId::PackKind) OnPackBox(MenuButtonId::IndexOf(id));
}

// Returns true when the id was dealt with, which ends the search in OnButtonPressed; the default's
// false lets the search go on. Several ids share a case where different buttons lead to the same
// view.
bool MenuController::OnFixedButton(int32_t id) {
    switch (id) {
        case MenuButtonId::Play:
            Play();
            return true;
        case MenuButtonId::Options:
        case MenuButtonId::AboutOrResetBack:
        case MenuButtonId::ResetNo:
        case MenuButtonId::LanguageBack:
            ShowView(OptionsView);
            return true;
        case MenuButtonId::SoundToggle:
            // Toggle hands back the new setting, so the first branch is the one for sound just
            // switched on.
            if (Toggle(PreferenceKeys::SoundOn))
                SoundMgr::Shared()->RestoreSoundEffectsCore();
            else
                SoundMgr::Shared()->SuspendSoundEffectsCore();
            return true;
        case MenuButtonId::MusicToggle:
            if (Toggle(PreferenceKeys::MusicOn))
                PlayMenuMusic();
            else
                SoundMgr::StopMusic();
            return true;
        case MenuButtonId::Credits:
            // Rewound before the view is shown, so the credits start from the beginning on each
            // visit. The view may not have been built, hence the check.
            if (aboutView) aboutView->ResetAndEnableAutoScroll();
            ShowView(AboutView);
            return true;
        case MenuButtonId::Reset:
            ShowView(ResetView);
            return true;
        case MenuButtonId::VoiceToggle:
            VantrelVoice::Toggle();
            return true;
        case MenuButtonId::ClickToCutToggle:
            Toggle(PreferenceKeys::ClickToCut);
            return true;
        case MenuButtonId::LevelSelectBack:
            LeaveLevelSelect();
            return true;
        case MenuButtonId::ResetYes:
            ResetProgress();
            return true;
        case MenuButtonId::PopupOk:
            HideActiveViewPopup();
            return true;
        case MenuButtonId::MakerPageLink:
        case MenuButtonId::GamePageLink:
        case MenuButtonId::AboutProjectLink:
        case MenuButtonId::AboutQvrhLink:
            OpenFixedLink(id);
            return true;
        case MenuButtonId::PackNext:
        case MenuButtonId::PackPrevious:
            // Both arrows share this case; the comparison gives true for forward and false for
            // backward.
            StepStrip(id == MenuButtonId::PackNext);
            return true;
        case MenuButtonId::PackSelectBack:
        case MenuButtonId::OptionsBack:
        case MenuButtonId::MainMenuA:
        case MenuButtonId::MainMenuB:
            ShowView(MainMenuView);
            return true;
        case MenuButtonId::QuitYes:
            if (PlatformServices::HostApp) PlatformServices::HostApp->Exit();
            return true;
        case MenuButtonId::DismissPopup:
            ClosePopup();
            return true;
        case MenuButtonId::Quit:
            // Whatever openPopup still holds is hidden first, because the next assignment would
            // drop the handle and ClosePopup could no longer reach that popup.
            ClosePopup();
            openPopup = popUpMenu->ShowYesNoPopup(ResourceLookup::GetString("QUIT", false),
                                                  MenuButtonId::QuitYes, MenuButtonId::DismissPopup);
            return true;
        case MenuButtonId::SkinSelectBack:
            // The menu is built anew rather than just shown, because the logo's candy picture and
            // the hint on it are chosen while the view is built and would otherwise show the old
            // choice.
            DropView(MainMenuView);
            BuildView(MainMenuView);
            ShowView(MainMenuView);
            return true;
        case MenuButtonId::UpdateDownload:
            // The link has to be opened before ClosePopup, which clears updatePage.
            if (!updatePage.empty()) OpenLink(id, updatePage, MenuLinks::ReleaseHost);
            ClosePopup();
            return true;
        case MenuButtonId::Language:
            ShowView(LanguageView);
            return true;
        default:
            return false;
    }
}

// Both ways out end in the same continuation: with a score of 0 on the first level of the first
// pack and an intro video the movie plays first, otherwise MoviePlaybackFinished is called
// directly without a movie. The movieBeforeLevel flag is therefore cleared before the choice, as
// the handler may run at once.
void MenuController::Play() {
    for (int32_t pack = 0; pack < PackConfig::PackCount(); ++pack)
        GameController::CheckForBoxPerfect(PackConfig::GetSaveSlot(pack), pack);
    movieBeforeLevel = false;
    const int32_t score = Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0),
                                                       Preferences::GetPackLevelKey("SCORE_", 0, 0));
    if (score == 0 && introVideo)
        PlayMovie(*introVideo);
    else
        MoviePlaybackFinished(std::nullopt);
}

// With a single pack there is no box to choose, so the way back skips the pack view. Otherwise the
// strip is sent to the selected pack after its view is shown.
void MenuController::LeaveLevelSelect() {
    if (PackConfig::PackCount() == 1) {
        ShowView(MainMenuView);
        return;
    }
    ShowView(PackSelectionView);
    MoveStripTo(selectedPack, 0.8f);
}

// The pack view is rebuilt after the defaults are in place, so whatever it reads while building
// comes from the reset values.
void MenuController::ResetProgress() {
    Preferences::ResetToDefaults();
    Preferences::RequestSave();
    DropView(PackSelectionView);
    BuildView(PackSelectionView);
    ShowView(OptionsView);
}

// Looks the popup up by name in the view on screen, so it also reaches popups that were opened
// without being kept in openPopup. Without an active view, or without a popup in it, nothing
// happens. It leaves openPopup as it is, unlike ClosePopup.
void MenuController::HideActiveViewPopup() {
    if (const std::shared_ptr<View> view = ActiveView())
        if (const auto popup = std::dynamic_pointer_cast<Popup>(view->GetChildWithName(Popup::ChildName)))
            popup->HidePopup();
}

// Pairs each link button with its address and the host that address must be on. Two addresses are
// constants; the other two are the same localized strings that the about view shows as link texts,
// so the host check in OpenLink also covers a changed translation.
void MenuController::OpenFixedLink(int32_t id) {
    switch (id) {
        case MenuButtonId::MakerPageLink:
            OpenLink(id, std::string(MenuLinks::MakerPage), MenuLinks::GameHost);
            return;
        case MenuButtonId::GamePageLink:
            OpenLink(id, std::string(MenuLinks::GamePage), MenuLinks::GameHost);
            return;
        case MenuButtonId::AboutProjectLink:
            OpenLink(id, ResourceLookup::GetString("ABOUT_FANWORK_PROJECT_WEBSITE", false),
                     MenuLinks::AboutFirstHost);
            return;
        case MenuButtonId::AboutQvrhLink:
            OpenLink(id, ResourceLookup::GetString("ABOUT_FANWORK_QVRH_WEBSITE", false),
                     MenuLinks::AboutSecondHost);
            return;
        default:
            return;
    }
}

// A press moves one box on from where the strip rests or is heading (stripPack follows every new target),
// at any pace: two quick presses move it two boxes on, as two slow ones do.
void MenuController::StepStrip(bool forward) {
    // The plain sum can leave the strip, for example -1 when stripPack is 0 and the press goes
    // backward, so only the result of FixScrollPoint is used as the target.
    const int32_t target = FixScrollPoint(stripPack + (forward ? 1 : -1));
    arrowScroll = true;
    MoveStripTo(target, 0.8f);
}

// Returns true when the press is used up. An OpenTab action counts as used even if neither branch
// applies, such as another tab's id outside the skin view. A ChooseSlot action without a key or a
// slot returns false and falls through to the pack check.
bool MenuController::OnSkinSelection(const MenuSkinSelectionAction& action) {
    if (action.Kind == MenuSkinSelectionAction::OpenTab) {
        // Outside the skin view only the candy (the one on the logo) leads into it.
        if (activeViewID != CandySelectionView && action.Mode == SkinSelectionMode::Candy) {
            // Raised as soon as the view opens, before any candy is chosen.
            Preferences::SetBooleanForKey(true, PreferenceKeys::CandyWasChanged, true);
            ShowView(CandySelectionView);
        } else if (activeViewID == CandySelectionView && skinSelection) {
            skinSelection->SwitchToMode(action.Mode);
        }
        return true;
    }
    if (action.Kind == MenuSkinSelectionAction::ChooseSlot && action.PreferenceKey && action.HasSlot) {
        // Stored before the widgets are touched, so the choice holds even when no skinSelection
        // exists to display it.
        Preferences::SetIntForKey(action.Slot, *action.PreferenceKey, true);
        if (!skinSelection) return true;
        if (action.Mode == SkinSelectionMode::Mimbo)
            skinSelection->SelectMimboSlot(action.Slot);
        else
            skinSelection->UpdateCandySlotButtons(action.Slot);
        return true;
    }
    return false;
}

// The box in the middle opens (when it has levels and is unlocked); any other box is glided to first.
void MenuController::OnPackBox(int32_t p) {
    if (p != selectedPack) {
        MoveStripTo(p, 0.8f);
        return;
    }
    // Both values are written before the checks below, so a locked box is remembered too. They
    // differ in kind: LastBox is the position in the strip, LastGamePack the pack's save slot.
    Preferences::SetIntForKey(p, PreferenceKeys::LastBox, true);
    Preferences::SetIntForKey(PackConfig::GetSaveSlot(p), PreferenceKeys::LastGamePack, true);
    // The strip can hold a box beyond the configured packs: with a PackCount of 3, box 3 can be
    // pressed but opens nothing.
    if (p >= PackConfig::PackCount()) return;
    // The state of level 0 stands for the whole box.
    if (Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(p), p, 0) == UNLOCKEDSTATE::LOCKED) {
        // The player learns why the box stays shut and how many stars it still wants, on the next
        // tick: opening a popup releases every pressed button, which must not happen inside the strip's
        // own touch handling that brought this press.
        lockedPackPressed = p;
        return;
    }
    PreLevelSelect();
    ShowView(LevelSelectionView);
}

// Acts only on a popup kept in openPopup and forgets it afterwards, so a second call does nothing.
// The update address goes with it, which keeps a later press from opening the page of a dismissed
// offer. Code that sets updatePage must do so after calling this, as TryShowUpdatePopup does.
void MenuController::ClosePopup() {
    if (!openPopup) return;
    openPopup->HidePopup();
    openPopup.reset();
    updatePage.clear();
}

// The one gate for opening links from menu buttons. An address that fails the check against its
// host is logged with the button's id and not opened; without a host app the press is dropped
// without a log entry.
void MenuController::OpenLink(int32_t id, const std::string& url, std::string_view host) {
    if (!PlatformServices::HostApp) return;
    if (!MenuLinks::IsAllowed(url, host)) {
        Log::Write(*Log::For("Menu"), MenuControllerLog::LinkRefused, id, url, std::string(host));
        return;
    }
    FrameworkTypes::OpenUrl(url);
}

// The order matters: the language is set first, then pictures and fonts are reloaded, and only
// then are the views rebuilt, because their builders fetch texts and textures once and keep them.
// An index outside the code list is ignored before anything changes.
void MenuController::ChangeLanguage(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(LanguageHelper::UiLanguageCodes.size())) return;
    const std::string code(LanguageHelper::UiLanguageCodes[static_cast<size_t>(index)]);
    LanguageHelper::CurrentLanguage = LanguageHelper::FromCode(code);
    Preferences::SetStringForKey(code, PreferenceKeys::Locale, true);

    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.ReportFreed(resources.FreePackResources(LanguagePack()));
    resources.ClearCachedFonts();
    resources.InitLoading();
    resources.LoadPack(LanguagePack());
    resources.LoadImmediately();

    for (const int32_t view : {PackSelectionView, MainMenuView, ResetView, LanguageView, AboutView}) {
        DropView(view);
        BuildView(view);
    }
    // This view is rebuilt only if it already exists; the others in the loop above are rebuilt in
    // any case.
    if (views.count(CandySelectionView)) {
        DropView(CandySelectionView);
        BuildView(CandySelectionView);
    }
    // The options view is rebuilt a moment later, while it already shows.
    std::weak_ptr<MenuControllerRelay> weakRelay = relay;
    // The callback holds a weak link because the menu may be gone when it fires: then either the
    // lock fails or the relay's menu is null, and nothing runs.
    menuDispatcher->CallObjectSelectorParamafterDelay(
        [weakRelay](const DelayedDispatcher::DispatchParam&) {
            if (const auto target = weakRelay.lock(); target && target->menu) target->menu->RecreateOptions();
        },
        {}, 0.01f);
    if (ScreenNavigator* root = Root()) root->RecreateLoadingController();
    // The rebuilt views have fresh groups and buttons that have not been fitted yet, so the layout
    // runs before the options are shown.
    Relayout(ScreenPresentation::Current());
    ShowView(OptionsView);
}

// Does its own Relayout because the pass in ChangeLanguage still worked on the old options view.
void MenuController::RecreateOptions() {
    DropView(OptionsView);
    BuildView(OptionsView);
    Relayout(ScreenPresentation::Current());
    // The rebuilt options view takes the place of the one on screen.
    if (activeViewID == OptionsView)
        if (const std::shared_ptr<View> view = ActiveView()) view->Show();
}

}  // namespace corvx
