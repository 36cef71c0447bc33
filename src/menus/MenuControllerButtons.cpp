// What each menu button does.
#include <algorithm>

#include "audio/SoundMgr.h"
#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/LanguageHelper.h"
#include "menus/MenuController.h"
#include "menus/MenuControllerRelay.h"
#include "menus/Popup.h"
#include "platform/IHostApp.h"
#include "platform/PlatformServices.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// The pack of language-dependent menu pictures.
const std::vector<std::string>& LanguagePack() {
    static const std::vector<std::string> pack{"menu_extra_buttons_en", ""};
    return pack;
}

bool Toggle(const std::string& key) {
    const bool value = !Preferences::GetBooleanForKey(key);
    Preferences::SetBooleanForKey(value, key, true);
    return value;
}

}  // namespace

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
    switch (id) {
        case 0: {
            movieBeforeLevel = false;
            const int32_t score = Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0),
                                                               Preferences::GetPackLevelKey("SCORE_", 0, 0));
            if (score == 0 && introVideo)
                PlayMovie(*introVideo);
            else
                MoviePlaybackFinished(std::nullopt);
            return;
        }
        case 1:
            ShowView(OptionsView);
            return;
        case 5:
            if (Toggle("SOUND_ON"))
                SoundMgr::Shared()->RestoreSoundEffectsCore();
            else
                SoundMgr::Shared()->SuspendSoundEffectsCore();
            return;
        case 6:
            if (Toggle("MUSIC_ON"))
                PlayMenuMusic();
            else
                SoundMgr::StopMusic();
            return;
        case 7:
            ShowView(AboutView);
            return;
        case 8:
            ShowView(ResetView);
            return;
        case 10:
        case 14:
        case 37:
            ShowView(OptionsView);
            return;
        case 11:
            Toggle("PREFS_CLICK_TO_CUT");
            return;
        case 12:
            if (PackConfig::PackCount() == 1) {
                ShowView(MainMenuView);
            } else {
                ShowView(PackSelectionView);
                MoveStripTo(selectedPack, 0.8f);
            }
            return;
        case 13:
            Preferences::ResetToDefaults();
            Preferences::RequestSave();
            DropView(PackSelectionView);
            CreatePackSelect();
            ShowView(OptionsView);
            return;
        case 15:
            if (const std::shared_ptr<View> view = ActiveView())
                if (const auto popup =
                        std::dynamic_pointer_cast<Popup>(view->GetChildWithName(Popup::ChildName)))
                    popup->HidePopup();
            return;
        case 16:
            OpenLink(id, std::string(MenuLinks::MakerPage), MenuLinks::GameHost);
            return;
        case 17:
            OpenLink(id, std::string(MenuLinks::GamePage), MenuLinks::GameHost);
            return;
        case 18:
            OpenLink(id, ResourceLookup::GetString("ABOUT_FANWORK_PROJECT_WEBSITE", false),
                     MenuLinks::GameHost);
            return;
        case 19:
            OpenLink(id, ResourceLookup::GetString("ABOUT_FANWORK_QVRH_WEBSITE", false), MenuLinks::GameHost);
            return;
        case 20:
        case 21: {
            if (id == 20)
                ++forwardSteps;
            else
                ++backwardSteps;
            const int32_t target = FixScrollPoint(stripPack + forwardSteps - backwardSteps);
            arrowScroll = true;
            MoveStripTo(target, 0.8f);
            return;
        }
        case 23:
        case 24:
        case 25:
        case 26:
            ShowView(MainMenuView);
            return;
        case 27:
            if (PlatformServices::HostApp) PlatformServices::HostApp->Exit();
            return;
        case 28:
            ClosePopup();
            return;
        case 29:
            ClosePopup();
            openPopup = PopUpMenu::ShowYesNoPopup(ActiveView(), ResourceLookup::GetString("QUIT", false), 27,
                                                  28, relay);
            return;
        case 32:
            DropView(MainMenuView);
            CreateMainMenu();
            ShowView(MainMenuView);
            return;
        case 33:
            if (!updatePage.empty()) OpenLink(id, updatePage, MenuLinks::ReleaseHost);
            ClosePopup();
            return;
        case 36:
            ShowView(LanguageView);
            return;
        default:
            break;
    }
    const MenuSkinSelectionAction action = MenuSkinSelectionActionResolver::Resolve(id);
    if (action.Kind == MenuSkinSelectionAction::OpenTab) {
        if (activeViewID != CandySelectionView && action.Mode == SkinSelectionMode::Candy) {
            Preferences::SetBooleanForKey(true, "PREFS_CANDY_WAS_CHANGED", true);
            ShowView(CandySelectionView);
        }
        return;
    }
    if (action.Kind == MenuSkinSelectionAction::ChooseSlot && action.PreferenceKey && action.HasSlot) {
        Preferences::SetIntForKey(action.Slot, *action.PreferenceKey, true);
        return;
    }
    if (kind == MenuButtonId::PackKind) {
        const int32_t p = MenuButtonId::IndexOf(id);
        if (p != selectedPack) {
            MoveStripTo(p, 0.8f);
            return;
        }
        Preferences::SetIntForKey(p, "PREFS_LAST_BOX", true);
        Preferences::SetIntForKey(PackConfig::GetSaveSlot(p), "PREFS_LAST_GAMEPACK", true);
        if (p >= PackConfig::PackCount() || IsPackLocked(p)) return;
        PreLevelSelect();
        ShowView(LevelSelectionView);
    }
}

void MenuController::ClosePopup() {
    if (!openPopup) return;
    openPopup->HidePopup();
    openPopup.reset();
    updatePage.clear();
}

void MenuController::OpenLink(int32_t id, const std::string& url, std::string_view host) {
    if (!PlatformServices::HostApp) return;
    if (!MenuLinks::IsAllowed(url, host)) {
        Log::Write(*Log::For("Menu"), MenuControllerLog::LinkRefused, id, url, std::string(host));
        return;
    }
    FrameworkTypes::OpenUrl(url);
}

void MenuController::ChangeLanguage(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(LanguageHelper::UiLanguageCodes.size())) return;
    const std::string code(LanguageHelper::UiLanguageCodes[static_cast<size_t>(index)]);
    LanguageHelper::CurrentLanguage = LanguageHelper::FromCode(code);
    Preferences::SetStringForKey(code, "PREFS_LOCALE", true);

    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.ReportFreed(resources.FreePackResources(LanguagePack()));
    resources.ClearCachedFonts();
    resources.InitLoading();
    resources.LoadPack(LanguagePack());
    resources.LoadImmediately();

    DropView(PackSelectionView);
    CreatePackSelect();
    DropView(MainMenuView);
    CreateMainMenu();
    DropView(ResetView);
    CreateReset();
    DropView(LanguageView);
    CreateLanguageSelection();
    DropView(AboutView);
    CreateAbout();
    DropView(CandySelectionView);
    CreateCandySelection();
    // The options view is rebuilt a moment later, while it already shows.
    std::weak_ptr<MenuControllerRelay> weakRelay = relay;
    menuDispatcher->CallObjectSelectorParamafterDelay(
        [weakRelay](const DelayedDispatcher::DispatchParam&) {
            if (const auto target = weakRelay.lock(); target && target->menu) target->menu->RecreateOptions();
        },
        {}, 0.01f);
    if (ScreenNavigator* root = Root()) root->RecreateLoadingController();
    Relayout(ScreenPresentation::Current());
    ShowView(OptionsView);
}

void MenuController::RecreateOptions() {
    DropView(OptionsView);
    CreateOptions();
    Relayout(ScreenPresentation::Current());
    // The rebuilt options view takes the place of the one on screen.
    if (activeViewID == OptionsView)
        if (const std::shared_ptr<View> view = ActiveView()) view->Show();
}

}  // namespace corvx
