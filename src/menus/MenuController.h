// The menu (root child 1): keeps every menu view by id and shows one at a time, decides what every menu
// button does, plays the intro and outro movies, steps the pack strip on after a finished pack and
// starts a level through its map picker (child 0), which loads the level file into the root. Each view
// is its own class (MenuView.h) holding its elements and its layout; the controller only builds,
// stores, shows and relayouts them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DelayedDispatcher.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuControllerLog.h"
#include "menus/MenuView.h"
#include "platform/IUpdateService.h"
#include "screens/ViewController.h"

namespace corvx {

class AboutView;
class CandySelectionView;
class MovieMgr;
class PackSelectionView;
class Popup;
class PopUpMenu;
class MenuControllerRelay;

class MenuController : public ViewController {
public:
    using FrameworkTypes::Dispose;
    using MenuBackdrop = corvx::MenuBackdrop;

    // View ids.
    static constexpr int32_t MainMenuView = MenuViewId::MainMenu;
    static constexpr int32_t OptionsView = MenuViewId::Options;
    static constexpr int32_t AboutView = MenuViewId::About;
    static constexpr int32_t ResetView = MenuViewId::Reset;
    static constexpr int32_t PackSelectionView = MenuViewId::PackSelection;
    static constexpr int32_t LevelSelectionView = MenuViewId::LevelSelection;
    static constexpr int32_t MovieView = MenuViewId::Movie;
    static constexpr int32_t CandySelectionView = MenuViewId::CandySelection;
    static constexpr int32_t LanguageView = MenuViewId::Language;
    static constexpr int32_t MapPickerChild = 0;

    explicit MenuController(ViewController* parentController);
    ~MenuController() override;

    void Activate() override;
    void Update(float delta) override;
    // Views whose shape follows the window are built anew, then every view fits itself.
    void Relayout(const ViewportLayoutSnapshot& snapshot) override;
    void OnChildDeactivated(int32_t childId) override;
    bool TouchesBeganwithEvent(const TouchList& touches) override;
    bool BackButtonPressed() override;
    bool HandleMouseWheel(int32_t delta) override;
    // The skin view is built when it opens and let go, with its pictures, when another view shows.
    void ShowView(int32_t viewId) override;

    // ---- Flow
    // What every menu button, the back key and the pack view's keys come to.
    void OnButtonPressed(int32_t id);
    // After a finished pack: the strip glides on to the next pack, or the outro plays after the last.
    void ShowNextPack();
    // Rebuilds the level view for the selected pack and lets level buttons act again.
    void PreLevelSelect();
    void RecreateOptions();
    // A strip point clamped to the strip's scroll points.
    int32_t FixScrollPoint(int32_t point) const;
    // The end of a movie (none: called directly, as after a movie that did not restart the music).
    void MoviePlaybackFinished(const std::optional<std::string>& name);
    // The level view's fade-out ended: the root learns the level, then the intro or the map picker.
    void LevelFadeFinished();
    // The map picker could not load the level file: the level view comes back, usable.
    void LevelLoadFailed(const std::string& mapName);
    // The strip settled on a box: arrows back to their up look, the box bounces, a lock fades once.
    void ScrollableContainerreachedScrollPoint(int32_t index);
    // The strip heads for a box: remembered as PreferenceKeys::LastBox, its save slot as LastGamePack.
    void ScrollableContainerchangedTargetScrollPoint(int32_t index);
    // Whether the intro plays before this level: the first level of the first pack, once it has a score.
    static bool IntroPlaysBeforeLevel(int32_t pack, int32_t level, int32_t storedScore, bool introConfigured);

    // The view kept under the id as its class; none when there is none or it is another class.
    template <class T>
    std::shared_ptr<T> ViewAs(int32_t viewId) const {
        const auto found = views.find(viewId);
        return found == views.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }
    // The builder behind view 3 (it scrolls the credits) and behind view 10 while it is open.
    const std::shared_ptr<corvx::AboutView>& About() const { return aboutView; }
    const std::shared_ptr<corvx::CandySelectionView>& Skins() const { return skinSelection; }
    // The cover decoded ahead for the box the strip shows; empty when none is.
    const std::string& PreparedCover() const { return preparedCover; }

    // ---- State
    int32_t firstView = MainMenuView;  // the view Activate shows
    int32_t selectedPack = 0;
    int32_t selectedLevel = 0;
    int32_t stripPack = 0;  // the pack the strip rests on or glides to
    bool unlockCheckPending = false;
    bool movieBeforeLevel = false;
    bool arrowScroll = false;
    bool levelStartPending = false;
    int32_t nextPackShown = 0;  // how often ShowNextPack ran
    // The movie played before the first level; none until the pack list names one.
    std::optional<std::string> introVideo;
    // The quit question, the update notice or a notice while it is open.
    std::shared_ptr<Popup> openPopup;
    // The menu's popups, built for this controller and reporting their buttons to it.
    std::shared_ptr<PopUpMenu> popUpMenu;
    bool prereleaseNoticeDone = false;
    // The version the pre-release notice is shown for (the program's own).
    std::string appVersion;
    std::string updatePage;
    // The newer release the update check found, taken once while the main menu shows.
    std::optional<UpdateInfo> availableUpdate;
    bool updateNoticeShown = false;

protected:
    void Dispose(bool disposing) override;

private:
    friend class MenuControllerRelay;

    // The popups the tick opens: the pre-release and update notices (on the main menu), the
    // cannot-unlock popup of a pressed locked box, and the notice of saves that keep failing.
    void TryShowPrereleasePopup();
    void TryShowUpdatePopup();
    void TryShowCantUnlockPopup();
    void TryShowSaveFailedPopup();

    // What a view's builder is handed: the factories bound to the relay, the listeners, the movies.
    MenuViewKit Kit();
    // Builds the view of the id and stores it (each replaces, and later disposes, the one before).
    void BuildView(int32_t viewId);
    // Stores the view under the id; the view it replaces is disposed at the next update.
    void StoreView(int32_t viewId, std::shared_ptr<View> view);
    void DropView(int32_t viewId);
    // Builds the view anew in place; shown again when it was showing.
    void RebuildView(int32_t viewId);
    void DisposeReplacedViews();
    std::shared_ptr<corvx::PackSelectionView> PackView() const;
    // About view 3 is built anew when the content scale changed, where it was scrolled to.
    void LayOutAbout(const ViewportLayoutSnapshot& layout);
    void StartLevel(int32_t level);
    // The buttons with plain ids; false for an id none of them carries.
    bool OnFixedButton(int32_t id);
    void Play();
    void LeaveLevelSelect();
    void ResetProgress();
    // Hides the pre-release, cannot-unlock or game-finished popup attached to the active view.
    void HideActiveViewPopup();
    void OpenFixedLink(int32_t id);
    void StepStrip(bool forward);
    // Glides the strip to a box (speed factor of the glide) and reports the new target.
    void MoveStripTo(int32_t point, float speed);
    // A skin tab or slot; false when the action is neither.
    bool OnSkinSelection(const MenuSkinSelectionAction& action);
    void OnPackBox(int32_t pack);
    void ChangeLanguage(int32_t index);
    void OpenLink(int32_t id, const std::string& url, std::string_view host);
    void PlayMenuMusic();
    void PlayMovie(const std::string& name);
    void ClosePopup();
    void ReadPackKeys();
    std::shared_ptr<MovieMgr> Movies();
    // Decodes the cover of `pack`'s box ahead while the strip shows (opening the box is then quick).
    void PrepareCoverFor(int32_t pack);
    void ReleasePreparedCover();
    // Drops the skin view and frees the pictures only it shows.
    void ReleaseCandySelection();

    std::shared_ptr<DelayedDispatcher> menuDispatcher = std::make_shared<DelayedDispatcher>();
    std::shared_ptr<DelayedDispatcher> packDispatcher = std::make_shared<DelayedDispatcher>();
    // The last pack was finished: the game-finished popup follows the outro (or comes at once without one).
    bool gameFinishedPending = false;
    // A locked box pressed in the middle of the strip: its cannot-unlock popup comes on the next tick.
    std::optional<int32_t> lockedPackPressed;
    std::shared_ptr<corvx::AboutView> aboutView;
    std::shared_ptr<corvx::CandySelectionView> skinSelection;
    std::string preparedCover;
    // The views replaced since the last update; disposed at the next one (a replaced view may be the
    // one whose touch handling is running).
    std::vector<std::shared_ptr<View>> replacedViews;
    std::shared_ptr<MenuControllerRelay> relay;
    std::weak_ptr<MovieMgr> movieListenedTo;
};

// Child 0 of the menu: loads the chosen level file into the root and asks the root to leave the menu.
class MapPickerController : public ViewController {
public:
    using FrameworkTypes::Dispose;

    explicit MapPickerController(MenuController* menu);

    void Activate() override;
    void Deactivate() override;

    std::string mapName;
    bool autoLoad = false;
    int32_t saveSlot = 0;
    int32_t pack = 0;
    int32_t level = 0;

private:
    MenuController* menu;
};

}  // namespace corvx
