// The menu's popups and the pre-release notice, each a template for the popup builder.
#include "menus/PopUpMenu.h"

#include <algorithm>
#include <cctype>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "menus/MenuButtonFactory.h"
#include "menus/MenuButtonId.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "screens/ScreenNavigator.h"
#include "screens/ViewController.h"

namespace corvx {

namespace {

// Turns the menu's messages into popup templates and hands them to the popup builder, whose popup
// goes back to the caller. The Show methods take one path: write a log entry, start a template of
// some size, append texts at numbered quads of the popup texture, append buttons with their ids,
// then build. Captions come from the localized strings unless the caller passes a finished text.
// The pre-release notice uses the same helpers, but it takes its builder from the caller and keeps
// the last announced version in the preferences.
std::string Localized(std::string_view key) {
    return ResourceLookup::GetString(key, false);
}

// A text of the menu's popups: centred, centre-anchored, at X 0.
PopupTextBlock Headline(const std::string& caption, const char* font, float width, int32_t quad, float y) {
    return PopupTextBlock::Centred(caption, font, width, quad, 0, y);
}

// With this mode the size enlarges only the background (1.2 times for size 1) and moves the quads'
// reference points with it; the texts and buttons keep their own size.
PopupTemplate MenuTemplate(int32_t size) {
    PopupTemplate popup(size);
    popup.ScaleMode = PopupTemplate::ScaleBackgroundOnly;
    return popup;
}

void Logged(const char* popup) {
    Log::Write(*Log::For("Menu"), PopUpMenuLog::PopupShown, std::string(popup));
}

// The search resumes behind the inserted text, so a replacement that itself holds the placeholder
// is not expanded again and the loop ends. The placeholder must not be empty: an empty one matches
// everywhere and would never run out.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

int32_t PopUpMenu::MissingStars(int32_t pack) {
    return PackConfig::GetUnlockStars(pack) - Preferences::GetTotalStars();
}

std::string PopUpMenu::UpdateText(std::string text, std::string_view currentVersion,
                                  std::string_view latestVersion) {
    // The order matters only if the current version held the text "%latestVersion%": the second
    // pass would then expand it too. The text is a copy, so the caller's string stays as it was.
    ReplaceAll(text, "%currentVersion%", currentVersion);
    ReplaceAll(text, "%latestVersion%", latestVersion);
    return text;
}

// Without a controller or a root the current pack counts as 0, so the popup is about pack 1.
std::shared_ptr<Popup> PopUpMenu::ShowCantUnlockPopup() {
    ViewController* controller = builder_->Controller();
    ScreenNavigator* root = controller ? controller->Root() : nullptr;
    return ShowCantUnlockPopupFor((root ? root->CurrentPack() : 0) + 1);
}

std::shared_ptr<Popup> PopUpMenu::ShowCantUnlockPopupFor(int32_t pack) {
    // For a pack that unlocks at 50 stars with 42 collected this is 8, the number both logged and
    // drawn beside the star.
    const int32_t missing = MissingStars(pack);
    Log::Write(*Log::For("Menu"), PopUpMenuLog::CantUnlockShown, pack, missing);
    PopupTemplate popup = MenuTemplate(1);
    // Width 0 sets no limit: the builder passes it to the text as -1. Only the third, smaller text
    // has a width of its own.
    popup.Texts.push_back(Headline(Localized("CANT_UNLOCK_TEXT1"), "big_font", 0, 1, -20));
    popup.Texts.push_back(Headline(Localized("CANT_UNLOCK_TEXT2"), "big_font", 0, 2, -20));
    popup.Texts.push_back(Headline(Localized("CANT_UNLOCK_TEXT3"), "small_font", 600, 3, 50));
    // The count is an element and not a text because it carries a star picture; the builder places
    // it like a text, here 20 units above the offset of quad 5.
    PopupElementBlock stars;
    stars.Element = MenuButtonFactory::CreateTextWithStar(std::to_string(missing));
    stars.Quad = 5;
    stars.Y = -20;
    stars.Anchor = Anchor::Center;
    popup.Elements.push_back(std::move(stars));
    popup.AddButton(Localized("OK"), MenuButtonId::PopupOk, false);
    return builder_->Show(popup);
}

std::shared_ptr<Popup> PopUpMenu::ShowGameFinishedPopup() {
    Logged("game finished");
    PopupTemplate popup = MenuTemplate(1);
    popup.Texts.push_back(Headline(Localized("GAME_FINISHED_TEXT"), "big_font", 600, 2, -250));
    popup.Texts.push_back(Headline(Localized("GAME_FINISHED_THANKS"), "small_font", 700, 3, -30));
    popup.AddButton(Localized("OK"), MenuButtonId::PopupOk, false);
    return builder_->Show(popup);
}

std::shared_ptr<Popup> PopUpMenu::ShowYesNoPopup(const std::string& text, int32_t yesId, int32_t noId) {
    Logged("question");
    // Size 0 means scale 1, so the reference points are the plain quad offsets.
    PopupTemplate popup = MenuTemplate(0);
    popup.Texts.push_back(Headline(text, "big_font", 680, 2, -120));
    popup.AddButton(Localized("YES"), yesId, false).AddButton(Localized("NO"), noId, false);
    return builder_->Show(popup);
}

std::shared_ptr<Popup> PopUpMenu::ShowUpdateAvailablePopup(const std::string& currentVersion,
                                                           const std::string& latestVersion,
                                                           int32_t downloadId, int32_t laterId) {
    Logged("update available");
    PopupTemplate popup = MenuTemplate(2);
    popup.Texts.push_back(Headline(Localized("UPDATE_AVAILABLE_TITLE"), "big_font", 900, 2, -300));
    // The versions go in before the template is built, because the builder measures the finished
    // text to choose the viewport's height.
    popup.AddScrollableText(UpdateText(Localized("UPDATE_AVAILABLE_TEXT"), currentVersion, latestVersion),
                            "small_font", 900, 3, 400, 0, -100);
    popup.AddButton(Localized("UPDATE_AVAILABLE_DOWNLOAD_BUTTON"), downloadId, false)
        .AddButton(Localized("UPDATE_AVAILABLE_LATER_BUTTON"), laterId, false);
    return builder_->Show(popup);
}

// The text is shown as given, so the caller localizes it first; only the button's caption is
// looked up here.
std::shared_ptr<Popup> PopUpMenu::ShowNoticePopup(const std::string& text, int32_t okId) {
    Logged("notice");
    PopupTemplate popup = MenuTemplate(1);
    // Room for seven lines of the small font above the button: a path broken over three lines and the
    // sentences around it are read without scrolling.
    popup.AddScrollableText(text, "small_font", 900, 3, 640, 0, -120);
    popup.AddButton(Localized("OK"), okId, false);
    return builder_->Show(popup);
}

bool PrereleaseNotice::IsDue(std::string_view version) {
    if (version.empty()) return false;
    std::string lower(version);
    // The cast through unsigned char is needed because tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("-prerelease") == std::string::npos) return false;
    // The comparison uses the version as given, not the lowered copy, so it matches what Show
    // stored. A change from "1.2-prerelease" to "1.3-prerelease" makes the notice due again.
    return Preferences::GetStringForKey(PreferenceKeys::PrereleaseNoticeVersion) != version;
}

// Does not ask IsDue itself; a caller that wants the notice once per version must check it before.
std::shared_ptr<Popup> PrereleaseNotice::Show(PopupBuilder& builder, const std::string& version) {
    Preferences::SetStringForKey(version, PreferenceKeys::PrereleaseNoticeVersion, true);
    Logged("pre-release notice");
    PopupTemplate popup = MenuTemplate(1);
    popup.Texts.push_back(Headline(Localized("PRERELEASE_TITLE"), "big_font", 900, 2, -200));
    popup.AddScrollableText(Localized("PRERELEASE_TEXT"), "small_font", 800, 3, 400, 0, -20);
    popup.AddButton(Localized("OK"), MenuButtonId::PopupOk, false);
    return builder.Show(popup);
}

}  // namespace corvx
