// The menu's popups (cannot unlock, game finished, yes or no, update available) and the pre-release
// notice that is shown once per pre-release version.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Log.h"
#include "menus/Popup.h"

namespace corvx {

class PopUpMenuLog {
public:
    static constexpr LogEvent CantUnlockShown{1296, "CantUnlockShown", LogLevel::Information,
                                              "Pack {Pack} is locked: {Missing} more stars wanted."};
    static constexpr LogEvent PopupShown{1297, "PopupShown", LogLevel::Information, "Popup shown: {Popup}."};
};

class PopUpMenu {
public:
    explicit PopUpMenu(std::shared_ptr<PopupBuilder> builder) : builder_(std::move(builder)) {}

    // The stars the pack after the root's current pack still needs.
    std::shared_ptr<Popup> ShowCantUnlockPopup();
    // The same for a given pack (a locked box pressed on the strip).
    std::shared_ptr<Popup> ShowCantUnlockPopupFor(int32_t pack);
    std::shared_ptr<Popup> ShowGameFinishedPopup();
    std::shared_ptr<Popup> ShowYesNoPopup(const std::string& text, int32_t yesId, int32_t noId);
    std::shared_ptr<Popup> ShowUpdateAvailablePopup(const std::string& currentVersion,
                                                    const std::string& latestVersion, int32_t downloadId,
                                                    int32_t laterId);
    // A message with an OK button reporting `okId`, its text scrolled when it is long.
    std::shared_ptr<Popup> ShowNoticePopup(const std::string& text, int32_t okId);

    // The stars pack `pack` needs beyond those collected; 0 or negative once there are enough.
    static int32_t MissingStars(int32_t pack);
    // The update text with both versions put in.
    static std::string UpdateText(std::string text, std::string_view currentVersion,
                                  std::string_view latestVersion);

    const std::shared_ptr<PopupBuilder>& Builder() const { return builder_; }

private:
    std::shared_ptr<PopupBuilder> builder_;
};

class PrereleaseNotice {
public:
    // A version holding "-prerelease" (any case) whose notice was not shown for exactly that text.
    static bool IsDue(std::string_view version);
    // Remembers the version first (a notice closed by quitting is not shown again), then shows it.
    static std::shared_ptr<Popup> Show(PopupBuilder& builder, const std::string& version);
};

}  // namespace corvx
