// The popups the menu opens from its tick: the pre-release notice and the newer release the update
// check found (once per visit, on the main menu), the cannot-unlock popup of a pressed locked box, and
// the notice of saves that keep failing.
#include "menus/MenuController.h"
#include "menus/PopUpMenu.h"

#include "platform/PlatformServices.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

void MenuController::TryShowUpdatePopup() {
    if (updateNoticeShown || activeViewID != MainMenuView || !PlatformServices::UpdateService) return;
    if (!Preferences::GetBooleanForKey(PreferenceKeys::UpdateCheck)) return;
    UpdateInfo info;
    if (!PlatformServices::UpdateService->TryConsumeUpdate(info)) return;
    updateNoticeShown = true;
    availableUpdate = info;
    Log::Write(*Log::For("Menu"), MenuControllerLog::UpdateOffered, info.CurrentVersion, info.LatestVersion);
    ClosePopup();
    openPopup = popUpMenu->ShowUpdateAvailablePopup(info.CurrentVersion, info.LatestVersion,
                                                    MenuButtonId::UpdateDownload, MenuButtonId::DismissPopup);
    updatePage = info.ReleaseUrl;
}

void MenuController::TryShowPrereleasePopup() {
    if (prereleaseNoticeDone || activeViewID != MainMenuView) return;
    if (!PrereleaseNotice::IsDue(appVersion)) {
        prereleaseNoticeDone = true;
        return;
    }
    // Another popup first; the notice waits for the next tick after it.
    const std::shared_ptr<View> view = ActiveView();
    if (!view || view->GetChildWithName(Popup::ChildName)) return;
    prereleaseNoticeDone = true;
    PrereleaseNotice::Show(*popUpMenu->Builder(), appVersion);
}

void MenuController::TryShowSaveFailedPopup() {
    // Another popup first; the notice waits for the tick after it closes. It is there while saves fail,
    // or once they moved to another folder.
    const std::shared_ptr<View> view = ActiveView();
    if (!view || view->GetChildWithName(Popup::ChildName)) return;
    if (const std::optional<std::string> notice = Preferences::TakeSaveFailedNotice())
        openPopup = popUpMenu->ShowNoticePopup(*notice, MenuButtonId::DismissPopup);
}

void MenuController::TryShowCantUnlockPopup() {
    if (!lockedPackPressed) return;
    const int32_t pack = *lockedPackPressed;
    lockedPackPressed.reset();
    const std::shared_ptr<View> view = ActiveView();
    if (activeViewID != PackSelectionView || !view || view->GetChildWithName(Popup::ChildName)) return;
    popUpMenu->ShowCantUnlockPopupFor(pack);
}

}  // namespace corvx
