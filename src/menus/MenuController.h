// The menu (root child 1): owns every menu view by id, shows one at a time, decides what every menu
// button does, plays the intro and outro movies, steps the pack strip on after a finished pack and
// starts a level through its map picker (child 0), which loads the level file into the root.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DelayedDispatcher.h"
#include "core/Log.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuView.h"
#include "menus/PackSelectionView.h"
#include "platform/IUpdateService.h"
#include "screens/ViewController.h"

namespace corvx {

class CandySelectionView;
class FittedGroup;
struct LevelGridRule;
class AboutView;
class IButtonDelegation;
class Image;
class MovieMgr;
class Popup;
class PopUpMenu;
class RectangleElement;
class ScrollableContainer;
class Text;
class ToggleButton;
class VantrelButterfly;
class MenuControllerRelay;

class MenuControllerLog {
public:
    static constexpr LogEvent LevelLoadFailed{
        1291, "LevelLoadFailed", LogLevel::Error,
        "Level file '{MapName}' of pack {Pack} level {Level} did not load; back to the level grid."};
    static constexpr LogEvent UpdateOffered{1298, "UpdateOffered", LogLevel::Information,
                                            "A newer release is out: {Current} -> {Latest}."};
    static constexpr LogEvent LinkRefused{
        1292, "LinkRefused", LogLevel::Warning,
        "Button {ButtonId} did not open '{Url}': not an https link on {Host}."};
    static constexpr LogEvent CoverUnavailable{
        1294, "CoverUnavailable", LogLevel::Warning,
        "Cover '{Cover}' of pack {Pack} did not load ({Reason}); the level "
        "grid is shown without it."};
    static constexpr LogEvent ValueClamped{1293, "ValueClamped", LogLevel::Warning,
                                           "Preference {Key} = {Value} is outside 0..{Max}; using {Used}."};
};

class MenuController : public ViewController {
public:
    using FrameworkTypes::Dispose;

    // View ids.
    static constexpr int32_t MainMenuView = 0;
    static constexpr int32_t OptionsView = 1;
    static constexpr int32_t AboutView = 3;
    static constexpr int32_t ResetView = 4;
    static constexpr int32_t PackSelectionView = 5;
    static constexpr int32_t LevelSelectionView = 6;
    static constexpr int32_t MovieView = 7;
    static constexpr int32_t CandySelectionView = 10;
    static constexpr int32_t LanguageView = 11;
    static constexpr int32_t MapPickerChild = 0;

    // Candy pictures on the logo: "menu_logo_new" quads 0 to 51.
    static constexpr int32_t CandyCount = 52;

    // Per view: the backdrop's root, its picture, the second layer and the turning shadow.
    struct MenuBackdrop {
        std::shared_ptr<BaseElement> Root;
        std::shared_ptr<Image> Backdrop;
        std::shared_ptr<Image> Front;
        std::shared_ptr<Image> Shadow;

        bool operator==(const MenuBackdrop&) const = default;
        std::string ToString() const;
    };

    explicit MenuController(ViewController* parentController);
    ~MenuController() override;

    void Activate() override;
    void Update(float delta) override;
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
    // The selected candy clamped to the pictures there are (a hand-edited save can hold anything).
    static int32_t SelectedCandy();

    // ---- Button factories
    std::shared_ptr<Button> CreateButtonWithTextIDDelegate(const std::string& text, int32_t id);
    std::shared_ptr<Button> CreateShortButtonWithTextIDDelegate(const std::string& text, int32_t id,
                                                                bool selected);
    // The short button for any delegate (the level box reports to the game controller).
    static std::shared_ptr<Button> MakeShortButton(const std::string& text, int32_t id, bool selected,
                                                   std::weak_ptr<IButtonDelegation> delegate);
    std::shared_ptr<Button> CreateBackButtonWithDelegateID(int32_t id);
    std::shared_ptr<Button> CreateButtonWithImageQuad1Quad2IDDelegate(const std::string& texture,
                                                                      int32_t quad1, int32_t quad2,
                                                                      int32_t id);
    std::shared_ptr<Button> CreateButton2WithImageQuad1Quad2IDDelegate(const std::string& texture,
                                                                       int32_t quad1, int32_t quad2,
                                                                       int32_t id);
    std::shared_ptr<ToggleButton> CreateAudioButtonWithQuadDelegateIDiconOffset(int32_t iconQuad, int32_t id);
    static std::shared_ptr<BaseElement> CreateAudioElementForQuadwithCrosspressediconOffset(int32_t iconQuad,
                                                                                            bool crossed,
                                                                                            bool pressed);
    static std::shared_ptr<BaseElement> CreateElementWithResIdquad(const std::string& texture, int32_t quad);
    std::shared_ptr<ToggleButton> CreateToggleButtonWithResquadquad2buttonIDdelegate(
        const std::string& texture, int32_t quad, int32_t quad2, int32_t id);
    std::shared_ptr<BaseElement> CreateControlButtontitleAnchortextbuttonIDdelegate(int32_t panelQuad,
                                                                                    const std::string& title,
                                                                                    int32_t id);

    // The Halloween pictures of a backdrop: one of "menu_bgr_halloween_decorations", anchored and
    // placed against its parent by the one anchor.
    struct HalloweenDecoration {
        int32_t Quad = 0;
        int8_t Anchor = 0;
        float X = 0;
        float Y = 0;
        std::shared_ptr<Image> Create() const;
        bool operator==(const HalloweenDecoration&) const = default;
    };
    static const std::vector<HalloweenDecoration>& HalloweenDecorationsWithoutLogo();
    static const std::vector<HalloweenDecoration>& HalloweenDecorationsWithLogo();
    static constexpr HalloweenDecoration HalloweenLogoHat{9, 9, 75, -35};
    static constexpr HalloweenDecoration HalloweenLogoDecoration{10, 9, 77, -110};
    // In October with the classic theme, on a backdrop with or without the logo.
    static void AddHalloweenDecorations(BaseElement& root, bool withLogo);
    // The hat and decoration the logo wears in October.
    static void AddHalloweenLogoHat(BaseElement& logo);

    // ---- View builders; each replaces (and disposes) the view stored under its id.
    std::shared_ptr<BaseElement> CreateBackgroundWithLogowithShadow(
        bool logo, bool shadow, int32_t viewId, const std::shared_ptr<BaseElement>& holder);
    void CreateMainMenu();
    void CreateOptions();
    void CreateAbout();
    void CreateReset();
    void CreatePackSelect();
    void CreateLevelSelect();
    void AddLevelCover(BaseElement& view, int32_t pack, const Rectangle& visible);
    void AddLevelShadow(BaseElement& view);
    std::shared_ptr<BaseElement> BuildLevelGrid(int32_t pack, int32_t levels, const LevelGridRule& rule,
                                                const Rectangle& visible);
    std::shared_ptr<TouchBaseElement> CreatePackElementforContainer(
        int32_t pack, const std::shared_ptr<ScrollableContainer>& strip);
    std::shared_ptr<TouchBaseElement> CreateButtonForLevelPack(int32_t level, int32_t pack);
    // A text followed by the star picture.
    static std::shared_ptr<BaseElement> CreateTextWithStar(const std::string& text);
    float GetBoxWidth() const;
    PackStripLayout PackStrip() const;
    PackBoxLook PackLook(int32_t pack) const;
    // The last pack without levels, -1 when every pack has levels.
    static int32_t ComingSoonPackIndex();
    static std::string PackCoverOrDefault(int32_t pack);
    // Decodes the cover of `pack`'s box ahead while the strip shows (opening the box is then quick).
    void PrepareCoverFor(int32_t pack);
    void ReleasePreparedCover();
    static void PlacePackEdge(BaseElement& element, float edgeX, float scale, bool flipX, bool flipY);

    // The classic look's backdrop atlas for the season: Christmas's, Halloween's or the everyday one.
    static std::string ClassicBackdrop();
    // The pictures only the skin view shows: loaded when it opens, freed when it closes.
    static const std::vector<std::string>& SkinViewPictures();

    // ---- The vantrel look of the pack view
    static std::string VantrelBackdropFor(bool logo, int32_t viewId);
    // The centre of the box picture in the 937-unit box frame.
    static Vector VantrelBoxArtCenter();
    static int32_t VantrelPackPicture(int32_t pack);
    static std::shared_ptr<Image> CreateVantrelBoxLayer(int32_t quad, const std::string& name);
    static bool IsVantrelCagedPack(int32_t pack);
    // The highest caged pack, -1 without one: the butterfly's.
    static int32_t VantrelButterflyPack();
    static std::shared_ptr<Image> CreateVantrelLock(int32_t pack);
    static std::shared_ptr<BaseElement> CreateVantrelTextWithStar(const std::string& text);
    // False once the player has touched the butterfly in this run.
    static bool VantrelButterflyUntouched();
    void CreateVantrelPackSelect();
    std::shared_ptr<TouchBaseElement> CreateVantrelPackElement(int32_t pack, float boxSize, float scale,
                                                               float hintRoom);
    // The box in the middle lights up, the others dim; the floor brightens under a box at rest.
    void UpdateVantrelPackSelect();
    void AddVantrelButterfly(BaseElement& content, const Rectangle& visible, float scale, float boxSize);
    void SteerVantrelButterfly(int32_t pack);
    // Glides the strip to a box (speed factor of the glide) and reports the new target.
    void MoveStripTo(int32_t point, float speed);
    // The visible area's left edge in strip content coordinates when the strip rests on box `index`.
    float VantrelViewLeftAt(int32_t index) const;
    void PlaceLevelSpines(const Rectangle& visible);
    // The vantrel look's level background: the loading screen's sheet, covering the window.
    void AddLevelSheet(BaseElement& view, const Rectangle& visible);
    void PlaceLevelsSheet(const Rectangle& visible);
    void CreateMovieView();
    void CreateCandySelection();
    // Drops the skin view and frees the pictures only it shows (SkinViewPictures).
    void ReleaseCandySelection();
    void CreateLanguageSelection();
    int32_t LanguageColumns() const;

    // ---- Layout
    void LayOutBackdrop(const MenuBackdrop& backdrop, const Rectangle& visible);
    void LayOutCenteredScenes(const Rectangle& visible);
    void LayOutLevelSelect(const ViewportLayoutSnapshot& layout);
    void LayOutPackSelect(const Rectangle& visible);
    void LayOutLanguageSelect();
    void LayOutAbout(const ViewportLayoutSnapshot& layout);
    void WrapResetText();
    static std::shared_ptr<Button> BackButton(const std::shared_ptr<BaseElement>& view);
    // A star counter anchored top-right: scaled by the content fit, its scaled top-right corner 30 x fit
    // left of and 40 x fit below its parent's. Nothing without a counter.
    static void PlaceStarTotal(BaseElement* counter);
    // Where that counter stands in a view `visible` wide (nothing without a counter).
    static Rectangle StarTotalRect(const BaseElement* counter, const Rectangle& visible);
    static Rectangle CornerChromeRect(const std::shared_ptr<Button>& button,
                                      const ViewportLayoutSnapshot& layout);
    static void PlaceCornerChrome(const std::shared_ptr<Button>& button,
                                  const ViewportLayoutSnapshot& layout);

    // ---- State
    int32_t firstView = MainMenuView;  // the view Activate shows
    int32_t selectedPack = 0;
    int32_t selectedLevel = 0;
    int32_t stripPack = 0;  // the pack the strip rests on or glides to
    int32_t forwardSteps = 0;
    int32_t backwardSteps = 0;
    bool unlockCheckPending = false;
    bool movieBeforeLevel = false;
    bool arrowScroll = false;
    bool levelStartPending = false;
    int32_t nextPackShown = 0;  // how often ShowNextPack ran
    // The movie played before the first level; none until the pack list names one.
    std::optional<std::string> introVideo;
    std::shared_ptr<Popup> openPopup;
    // The menu's popups, built for this controller and reporting their buttons to it.
    std::shared_ptr<PopUpMenu> popUpMenu;
    bool prereleaseNoticeDone = false;
    // The version the pre-release notice is shown for (the program's own).
    std::string appVersion;
    // The last pack was finished: the game-finished popup follows the outro (or comes at once without one).
    bool gameFinishedPending = false;
    // A locked box pressed in the middle of the strip: its cannot-unlock popup comes on the next tick.
    std::optional<int32_t> lockedPackPressed;
    void TryShowPrereleasePopup();
    void TryShowCantUnlockPopup();
    std::string updatePage;
    // The newer release the update check found, taken once while the main menu shows.
    std::optional<UpdateInfo> availableUpdate;
    bool updateNoticeShown = false;
    void TryShowUpdatePopup();
    // Saves that keep failing (a full disk): the player is told once where, over whatever view is up.
    void TryShowSaveFailedPopup();

    std::shared_ptr<DelayedDispatcher> menuDispatcher = std::make_shared<DelayedDispatcher>();
    std::shared_ptr<DelayedDispatcher> packDispatcher = std::make_shared<DelayedDispatcher>();
    std::map<int32_t, MenuBackdrop> backdrops;

    // Elements the layout reads.
    std::shared_ptr<FittedGroup> mainMenuGroup;
    std::shared_ptr<BaseElement> socialContainer;
    std::shared_ptr<FittedGroup> optionsGroup;
    std::shared_ptr<Image> optionsShadow;
    std::shared_ptr<FittedGroup> languageGroup;
    int32_t languageColumns = 0;
    std::shared_ptr<FittedGroup> resetGroup;
    std::shared_ptr<Text> resetText;
    std::shared_ptr<RectangleElement> movieRect;
    // View 3's builder, kept for its scrolling and relayout.
    std::shared_ptr<corvx::AboutView> aboutView;
    // View 10's builder and its tabs' grids; the scroll container the wheel moves.
    std::shared_ptr<corvx::CandySelectionView> skinSelection;
    std::shared_ptr<ScrollableContainer> candyGrid;
    std::shared_ptr<FittedGroup> packGroup;
    std::shared_ptr<ScrollableContainer> packStrip;
    Rectangle packViewBuiltFor;
    // What each pack's box shows; unset, the pack configuration's look (PackBoxLook::For).
    std::function<PackBoxLook(int32_t)> packLook;
    std::vector<std::shared_ptr<TouchBaseElement>> packElements;
    std::shared_ptr<Button> packPrevious;
    std::shared_ptr<Button> packNext;
    std::shared_ptr<VantrelButterfly> vantrelButterfly;
    std::shared_ptr<Image> vantrelFloorHighlight;
    std::string preparedCover;
    std::shared_ptr<FittedGroup> levelGroup;
    std::shared_ptr<BaseElement> levelsBox;
    std::shared_ptr<Image> levelCoverLeft;
    std::shared_ptr<Image> levelCoverRight;
    std::shared_ptr<Image> levelSpineLeft;
    std::shared_ptr<Image> levelSpineRight;
    std::shared_ptr<BaseElement> levelSheet;
    std::shared_ptr<ScrollableContainer> levelGrid;
    std::shared_ptr<Image> levelShadow;
    std::shared_ptr<BaseElement> levelStarText;
    float widestLevelRow = 0;

    // The views replaced since the last update; disposed at the next one (a replaced view may be the
    // one whose touch handling is running).
    std::vector<std::shared_ptr<View>> replacedViews;

protected:
    void Dispose(bool disposing) override;

private:
    friend class MenuControllerRelay;

    std::shared_ptr<MenuView> NewView();
    // Stores the view under the id; the view it replaces is disposed at the next update.
    void StoreView(int32_t viewId, std::shared_ptr<View> view);
    // At Christmas a started snowfall as the view's last child; nothing otherwise.
    static void AttachSnowfallOverlay(BaseElement& view);
    // Adds the way back (a back button with the id, named "backb") to a settings-like view and stores it.
    void StoreViewWithBackButton(int32_t viewId, const std::shared_ptr<MenuView>& view, int32_t backId);
    void DropView(int32_t viewId);
    void DisposeReplacedViews();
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
    bool IsPackLocked(int32_t pack) const;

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
