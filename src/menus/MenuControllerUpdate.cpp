// The menu's share of the update check: the newer release it found, taken while the main menu shows.
#include "menus/MenuController.h"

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
    updatePage = info.ReleaseUrl;
    availableUpdate = info;
    Log::Write(*Log::For("Menu"), MenuControllerLog::UpdateOffered, info.CurrentVersion, info.LatestVersion);
}

}  // namespace corvx
