// The menu's flow: building and keeping the views, activation, the tick, the relayout, the level start,
// movies, the strip's settling and the strip after a pack, the back key and the mouse wheel.
#include "menus/MenuController.h"

#include <algorithm>
#include <optional>

#include "audio/MovieMgr.h"
#include "audio/SoundMgr.h"
#include "audio/VideoPlayerNone.h"
#include "content/ContentPaths.h"
#include "content/PackConfig.h"
#include "content/ResourceMgr.h"
#include "core/LanguageHelper.h"
#include "core/LayoutMath.h"
#include "core/RunVersion.h"
#include "levels/LevelsList.h"
#include "menus/AboutView.h"
#include "menus/LanguageView.h"
#include "menus/LevelSelectionView.h"
#include "menus/MainMenuView.h"
#include "menus/MenuControllerRelay.h"
#include "menus/OptionsView.h"
#include "menus/PackSelectionView.h"
#include "menus/PopUpMenu.h"
#include "menus/Popup.h"
#include "menus/ResetView.h"
#include "menus/SkinSelectionView.h"
#include "platform/IHostApp.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "presentation/MusicTracks.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "save/SaveFolder.h"
#include "visual/ScrollableContainer.h"

namespace corvx {

namespace {

// Elements of the level view whose timeline 0 fades the view out when a level starts.
constexpr const char* kLevelFadeElements[] = {"levelsBox",  "levelsGrid", "shadow",
                                              "levelsBack", "starText",   "backButton"};

}  // namespace

// The relay has to exist before any view is built, because Kit hands it to each builder as the
// button, strip and timeline listener. Building the pack view can already run
// ScrollableContainerchangedTargetScrollPoint, so stripPack, selectedPack and the stored last box
// may be set before the menu is first activated.
MenuController::MenuController(ViewController* parentController)
    : ViewController(parentController),
      appVersion(RunVersion::Current()),
      relay(std::make_shared<MenuControllerRelay>(this)) {
    // After the relay, which hears the popups' buttons.
    popUpMenu = std::make_shared<PopUpMenu>(std::make_shared<PopupBuilder>(this, relay));
    // The skin view is built when it opens: its pictures are large and few players open it; the level
    // view when a pack is opened.
    for (const int32_t view :
         {MainMenuView, OptionsView, ResetView, LanguageView, AboutView, MovieView, PackSelectionView})
        BuildView(view);
    // Slot 0 belongs to the map picker alone, so a child already there is disposed before the new
    // one takes its place.
    if (auto old = GetChild(MapPickerChild)) old->Dispose();
    childs[MapPickerChild] = std::make_shared<MapPickerController>(this);
}

MenuController::~MenuController() {
    // Within a destructor a virtual call runs this class's own version. The menu may have been
    // disposed before, so the steps there must bear a second pass.
    Dispose(true);
}

void MenuController::Dispose(bool disposing) {
    if (disposing) {
        // PlayMovie gives the movie manager a bare pointer to the relay, which would dangle once
        // the menu is gone. It is withdrawn only while it is still the one registered, so that a
        // listener set by someone else stays.
        if (relay) {
            // Only the manager this menu listened to; the root may already be going.
            if (const auto movies = movieListenedTo.lock(); movies && movies->Delegate() == relay.get())
                movies->Delegate(nullptr);
            // The relay was handed to the views and the popup builder and can outlast this object,
            // so its pointer back to the menu is cleared.
            relay->menu = nullptr;
        }
        menuDispatcher->Dispose();
        packDispatcher->Dispose();
        DisposeReplacedViews();
        if (openPopup) openPopup.reset();
        // Waits for the skins' pre-parse, which must not outlive the menu.
        skinSelection.reset();
        // Runs after the reset above on purpose: with the skin selection still there, it would let
        // the pre-parse go on running instead of waiting for it.
        ReleaseCandySelection();
    }
    ViewController::Dispose(disposing);
}

// ---- Views in the table

MenuViewKit MenuController::Kit() {
    // Filled afresh for each build, because the movie manager and the current pack can differ from
    // one build to the next. Without a root there are no movies and the pack counts as 0.
    MenuViewKit kit;
    kit.delegate = relay;
    kit.stripDelegate = relay;
    kit.timelineDelegate = relay;
    kit.movies = Movies();
    ScreenNavigator* root = Root();
    kit.currentPack = root ? root->CurrentPack() : 0;
    return kit;
}

// Inside this class the bare view names are the integer ids, so the view classes of the same name
// must be written with corvx:: in front. An id without a case builds nothing and leaves the table
// as it was.
void MenuController::BuildView(int32_t viewId) {
    const MenuViewKit kit = Kit();
    switch (viewId) {
        case MainMenuView:
            StoreView(viewId, corvx::MainMenuView::CreateMainMenu(kit));
            return;
        case OptionsView:
            StoreView(viewId, corvx::OptionsView::CreateOptions(kit));
            return;
        case ResetView:
            StoreView(viewId, corvx::ResetView::CreateReset(kit));
            return;
        case LanguageView:
            StoreView(viewId, corvx::LanguageView::CreateLanguageSelection(kit));
            return;
        case MovieView:
            StoreView(viewId, corvx::MovieView::CreateMovieView(kit));
            return;
        case LevelSelectionView:
            StoreView(viewId, corvx::LevelSelectionView::CreateLevelSelect(kit, selectedPack));
            return;
        case AboutView: {
            // The controller keeps the builder: the menu's update scrolls it and its layout resizes or
            // rebuilds it.
            aboutView = std::make_shared<corvx::AboutView>();
            const MenuBackdrop backdrop = MenuBackdrop::CreateBackgroundWithLogowithShadow(
                false, true, AboutView, nullptr, kit.delegate);
            auto view =
                aboutView->CreateAbout(backdrop.Root, kit.delegate, ContentFit::Scale(),
                                       kit.CreateBackButtonWithDelegateID(MenuButtonId::AboutOrResetBack));
            view->backdrop = backdrop;
            StoreView(viewId, view);
            return;
        }
        case CandySelectionView: {
            auto view = std::make_shared<MenuView>();
            // An existing skin selection is used again, so building the view anew does not start a
            // second one.
            if (!skinSelection) skinSelection = std::make_shared<corvx::CandySelectionView>();
            skinSelection->CreateCandySelection(
                *view, kit.delegate, kit.CreateBackButtonWithDelegateID(MenuButtonId::SkinSelectBack));
            StoreView(viewId, view);
            return;
        }
        case PackSelectionView: {
            auto view = corvx::PackSelectionView::CreatePackSelect(kit);
            // Stored before the strip is placed: the target-changed handler below finds the view
            // through the table, and without it would return before updating the arrows.
            StoreView(viewId, view);
            if (const std::optional<int32_t> box = view->PlaceAtBox(Preferences::GetLastBox()))
                ScrollableContainerchangedTargetScrollPoint(*box);
            if (MenuTheme::IsVantrel()) view->UpdateVantrelPackSelect();
            return;
        }
        default:
            return;
    }
}

void MenuController::StoreView(int32_t viewId, std::shared_ptr<View> view) {
    // Every view ends with its snow (at Christmas).
    if (view) MenuView::AttachSnowfallOverlay(*view);
    // The old view is only queued here, not disposed, since its own touch handling may be what led
    // to this call. Storing the same view again must not queue it, or the next update would take
    // the live view for a retired one.
    auto found = views.find(viewId);
    if (found != views.end() && found->second && found->second != view)
        replacedViews.push_back(found->second);
    views[viewId] = std::move(view);
}

// The new view is shown directly and not through ShowView, so the prepared cover and the skin
// pictures that go with the active view are left alone.
void MenuController::RebuildView(int32_t viewId) {
    const bool wasActive = activeViewID == viewId;
    DropView(viewId);
    BuildView(viewId);
    if (wasActive)
        if (const std::shared_ptr<View> view = ActiveView()) view->Show();
}

std::shared_ptr<corvx::PackSelectionView> MenuController::PackView() const {
    return ViewAs<corvx::PackSelectionView>(PackSelectionView);
}

// The entry leaves the table at once, while the view itself lives on in the queue until the next
// update. An id with no entry is ignored.
void MenuController::DropView(int32_t viewId) {
    auto found = views.find(viewId);
    if (found == views.end()) return;
    if (found->second) replacedViews.push_back(found->second);
    views.erase(found);
}

void MenuController::DisposeReplacedViews() {
    // The queue is emptied into a local list first. A view queued while another is being disposed
    // then waits for the next call instead of changing the list being walked.
    std::vector<std::shared_ptr<View>> retired;
    retired.swap(replacedViews);
    for (auto& view : retired)
        if (view && view != ActiveView()) view->Dispose();
}

// What a view holds only while it shows: the skin view's pictures are loaded when it opens and freed
// when it closes; the strip's box cover is decoded ahead while the strip shows and taken by the level
// view that opens from it.
void MenuController::ShowView(int32_t viewId) {
    // The skin view must be in the table before the base class shows it. If it is there already,
    // it is kept.
    if (viewId == CandySelectionView && !views.count(CandySelectionView)) BuildView(CandySelectionView);
    // Read before the base call, which moves activeViewID on to the new view.
    const bool leavingSkins = activeViewID == CandySelectionView && viewId != CandySelectionView;
    ViewController::ShowView(viewId);
    if (leavingSkins) ReleaseCandySelection();
    // Must follow the base call, because PrepareCoverFor does nothing unless the pack view is
    // already the active one. The level view is left out of the release, as it is the one that
    // uses the prepared cover.
    if (viewId == PackSelectionView)
        PrepareCoverFor(stripPack);
    else if (viewId != LevelSelectionView)
        ReleasePreparedCover();
}

// ---- Activation and the tick

void MenuController::Activate() {
    ViewController::Activate();
    // An unlock check left from an earlier visit must not raise a popup when the strip settles
    // this time.
    unlockCheckPending = false;
    introVideo = PackConfig::IntroVideo;
    if (ScreenNavigator* root = Root()) selectedPack = root->CurrentPack();
    // With a single pack there is nothing to choose on the strip, so the menu goes straight to the
    // levels of pack 0. firstView keeps the changed value for later activations.
    if (PackConfig::PackCount() == 1 && firstView == PackSelectionView) {
        selectedPack = 0;
        stripPack = 0;
        PreLevelSelect();
        firstView = LevelSelectionView;
    }
    // The level view belongs to one pack, so it is built for selectedPack before it is shown, and
    // the strip is set to the same pack for when the player goes back.
    if (firstView == LevelSelectionView) {
        stripPack = selectedPack;
        PreLevelSelect();
    }
    ShowView(firstView);
    // Progress that moved to another folder at start must not seem lost: the player is told once where
    // it is kept now (the OK button closes the notice like the quit question's NO).
    if (const std::optional<std::string> moved = TakeSaveFolderMovedNotice()) {
        // openPopup holds one popup at a time, so an open one is closed before the notice takes
        // its place.
        ClosePopup();
        openPopup = popUpMenu->ShowNoticePopup(*moved, MenuButtonId::DismissPopup);
    }
    SoundMgr::StopMusic();
    PlayMenuMusic();
}

void MenuController::Update(float delta) {
    // Done first, when no touch or button handler of a replaced view is still running.
    DisposeReplacedViews();
    ViewController::Update(delta);
    if (const auto movies = Movies()) {
        const auto& player = movies->Player();
        // While a real player shows a movie, it takes the whole tick: popups, keys and dispatchers
        // wait. The placeholder player is left out so that it cannot hold up the menu.
        if (player && !std::dynamic_pointer_cast<VideoPlayerNone>(player) && player->IsPlaying()) {
            player->Update();
            return;
        }
    }
    // The popup checks come before the view branches, which return early and would otherwise skip
    // them.
    TryShowCantUnlockPopup();
    TryShowSaveFailedPopup();
    TryShowPrereleasePopup();
    TryShowUpdatePopup();
    if (activeViewID == AboutView && aboutView && aboutView->UpdateAutoScroll()) return;
    if (activeViewID == CandySelectionView) {
        if (skinSelection) skinSelection->Update(delta);
        return;
    }
    if (activeViewID == PackSelectionView) {
        // This dispatcher advances only while the pack view shows, so delays queued on it stand
        // still on other views.
        packDispatcher->Update(delta);
        if (MenuTheme::IsVantrel())
            if (const auto view = PackView()) view->UpdateVantrelPackSelect();
        ReadPackKeys();
        return;
    }
    // The main menu and the options share this dispatcher. Its delays do not run down while
    // another view is active.
    if (activeViewID == MainMenuView || activeViewID == OptionsView) menuDispatcher->Update(delta);
}

void MenuController::ReadPackKeys() {
    if (!PlatformServices::HostApp) return;
    std::set<KeyCode>& keys = PlatformServices::HostApp->PressedKeys();
    // Taking a key removes it from the pressed set, so one press acts once and not on each tick.
    // At most one branch runs per tick: with Left and Right both in the set, Left acts now and
    // Right is still there for the next tick.
    const auto take = [&keys](KeyCode key) { return keys.erase(key) > 0; };
    if (take(KeyCode::Left)) {
        OnButtonPressed(MenuButtonId::PackPrevious);
    } else if (take(KeyCode::Right)) {
        OnButtonPressed(MenuButtonId::PackNext);
    } else if (take(KeyCode::Space) || take(KeyCode::Enter)) {
        // During an arrow glide Space or Enter is used up without effect, so the press cannot open
        // a box the strip is only passing, nor open one later when the glide ends.
        if (!arrowScroll) OnButtonPressed(MenuButtonId::ForPack(stripPack));
    }
}

std::shared_ptr<MovieMgr> MenuController::Movies() {
    ScreenNavigator* root = Root();
    return root ? root->MovieManager() : nullptr;
}

void MenuController::PlayMenuMusic() {
    SoundMgr::PlayMusic(MusicTracks::Menu());
}

// ---- Level start

bool MenuController::IntroPlaysBeforeLevel(int32_t pack, int32_t level, int32_t storedScore,
                                           bool introConfigured) {
    // With an intro configured, pack 0, level 0 and a stored score of 500 give true. A stored
    // score of 0 gives false, as does level 1 or pack 1 with any score.
    return pack == 0 && level == 0 && storedScore != 0 && introConfigured;
}

void MenuController::StartLevel(int32_t level) {
    // Set before the timelines start, because LevelFadeFinished ignores a fade that ends without a
    // pending start.
    levelStartPending = true;
    selectedLevel = level;
    bool shadowPlays = false;
    if (const std::shared_ptr<View> view = ActiveView()) {
        for (const char* name : kLevelFadeElements) {
            const auto element = view->GetChildWithName(name);
            // A view may lack some of these elements, or have them without timeline 0. Those are
            // passed over, and the rest still fade.
            if (!element || !element->timelines.contains(0)) continue;
            element->PlayTimeline(0);
            // Only the shadow decides whether there is a fade to wait for. If the other elements
            // play without it, the level starts at once.
            if (std::string_view(name) == "shadow") shadowPlays = true;
        }
    }
    // A level view without its shadow has nothing to wait for.
    if (!shadowPlays) LevelFadeFinished();
}

void MenuController::LevelFadeFinished() {
    // PreLevelSelect clears the flag, so a fade that ends after the level view was built again
    // starts nothing.
    if (!levelStartPending) return;
    SoundMgr::StopMusic();
    const int32_t saveSlot = PackConfig::GetSaveSlot(selectedPack);
    auto picker = std::dynamic_pointer_cast<MapPickerController>(GetChild(MapPickerChild));
    if (ScreenNavigator* root = Root()) root->SetTransitionType(ScreenNavigator::NoTransition);
    // The picker reads these fields when it is activated, so they are filled before ActivateChild,
    // whether that call comes below or after the intro. Without autoLoad the picker would do
    // nothing.
    if (picker) {
        picker->saveSlot = saveSlot;
        picker->pack = selectedPack;
        picker->level = selectedLevel;
        picker->mapName = LevelsList::Get(selectedPack, selectedLevel);
        picker->autoLoad = true;
    }
    // The score is read for level 0 of pack 0 whichever level was chosen, since
    // IntroPlaysBeforeLevel can be true for that level alone.
    const int32_t score = Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0),
                                                       Preferences::GetPackLevelKey("SCORE_", 0, 0));
    if (IntroPlaysBeforeLevel(selectedPack, selectedLevel, score, introVideo.has_value())) {
        // Set before PlayMovie, which calls MoviePlaybackFinished itself when there is no movie
        // manager. The flag sends that call on to the map picker instead of back to a menu view.
        movieBeforeLevel = true;
        PlayMovie(*introVideo);
        return;
    }
    ActivateChild(MapPickerChild);
}

void MenuController::LevelLoadFailed(const std::string& mapName) {
    Log::Write(*Log::For("Menu"), MenuControllerLog::LevelLoadFailed, mapName, selectedPack, selectedLevel);
    // Back from the picker without leaving: the grid is built again, unfaded, and reacts again.
    pausedViewID = -1;
    Unpause();
    if (ScreenNavigator* root = Root()) root->SetTransitionType(ScreenNavigator::NoTransition);
    PreLevelSelect();
    ShowView(LevelSelectionView);
    // LevelFadeFinished stopped the music for the level, so staying in the menu means starting it
    // again.
    PlayMenuMusic();
}

// The picker is the menu's only child here, and its end means a level was handed over, so the menu
// ends with it.
void MenuController::OnChildDeactivated(int32_t) {
    Unpause();
    Deactivate();
}

// selectedPack must be set before this call: both the covers and the new view are chosen by it.
// The covers are loaded in full first, so the view is built with its pictures ready. Clearing
// levelStartPending cancels any start whose fade has not ended.
void MenuController::PreLevelSelect() {
    levelStartPending = false;
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.InitLoading();
    resources.LoadPack(PackConfig::GetBoxCovers(selectedPack));
    resources.LoadImmediately();
    DropView(LevelSelectionView);
    BuildView(LevelSelectionView);
}

// ---- Movies

void MenuController::PlayMovie(const std::string& name) {
    // The movie covers the whole window from its first frame, so a fade into it would not show; without
    // one, no picture of the menu (a full-window texture) is held while the cut-scene's decoder loads.
    ScreenNavigator* root = Root();
    // The transition is switched off for this one change of view and then put back, so later
    // changes look as they did before. Without a root there is nothing to restore.
    const int32_t transition = root ? root->TransitionType() : ScreenNavigator::NoTransition;
    if (root) root->SetTransitionType(ScreenNavigator::NoTransition);
    ShowView(MovieView);
    if (root) root->SetTransitionType(transition);
    SoundMgr::StopMusic();
    const auto movies = Movies();
    if (!movies) {
        // Nothing can play it: go on as if it had ended.
        MoviePlaybackFinished(name);
        return;
    }
    // The relay is registered before playback starts, so the end of even a very short movie is
    // reported. The manager is remembered weakly, so that Dispose can withdraw the relay without
    // keeping the manager alive.
    movies->Delegate(relay.get());
    movieListenedTo = movies;
    // Muted only when music and sound are both off. With music off and sound on, the movie is
    // heard.
    const bool mute = !Preferences::GetBooleanForKey(PreferenceKeys::MusicOn) &&
                      !Preferences::GetBooleanForKey(PreferenceKeys::SoundOn);
    movies->PlayURL(name, mute);
}

void MenuController::MoviePlaybackFinished(const std::optional<std::string>& name) {
    // gameFinishedPending counts as well as the name, because a game without an outro comes here
    // with no name. It is read before the next statement clears it.
    const bool outro =
        (name && PackConfig::OutroVideo && *name == *PackConfig::OutroVideo) || gameFinishedPending;
    gameFinishedPending = false;
    // An intro leads on into the level, so the menu music and views below are skipped. The flag is
    // cleared first, so that the next movie does not start a level.
    if (movieBeforeLevel) {
        movieBeforeLevel = false;
        ActivateChild(MapPickerChild);
        return;
    }
    // No name means no movie was played and nothing stopped the music on the way here, so it is
    // not started again.
    if (name) PlayMenuMusic();
    if (PackConfig::PackCount() == 1) {
        // With one pack the strip is passed by, so the last box and the last played save slot,
        // otherwise recorded as the strip moves, are written here.
        selectedPack = 0;
        stripPack = 0;
        Preferences::SetIntForKey(0, PreferenceKeys::LastBox, true);
        Preferences::SetIntForKey(PackConfig::GetSaveSlot(0), PreferenceKeys::LastGamePack, true);
        PreLevelSelect();
        ShowView(LevelSelectionView);
        if (outro) popUpMenu->ShowGameFinishedPopup();
        return;
    }
    // After the outro the strip rests on the last pack, for example point 4 of 5 packs. After any
    // other movie it goes to the remembered box.
    const int32_t point = FixScrollPoint(outro ? PackConfig::PackCount() - 1 : Preferences::GetLastBox());
    if (const auto view = PackView(); view && view->packStrip) view->packStrip->PlaceToScrollPoint(point);
    // Set before ShowView, which prepares the cover of stripPack.
    stripPack = point;
    selectedPack = point;
    ShowView(PackSelectionView);
    if (outro) popUpMenu->ShowGameFinishedPopup();
}

// ---- The pack strip

int32_t MenuController::FixScrollPoint(int32_t point) const {
    if (const auto view = PackView()) return view->FixScrollPoint(point);
    // Without a pack view the point is held to the packs themselves: with 5 packs, 7 becomes 4 and
    // -1 becomes 0. The inner max keeps the upper bound at 0 when there are no packs, since
    // std::clamp needs its low bound not to exceed its high one.
    return std::clamp(point, 0, std::max(0, PackConfig::PackCount() - 1));
}

// Without a pack view no glide can report its end, so the arrival is reported at once and the pack
// fields still follow.
void MenuController::MoveStripTo(int32_t point, float speed) {
    if (const auto view = PackView())
        view->MoveStripTo(point, speed);
    else
        ScrollableContainerreachedScrollPoint(FixScrollPoint(point));
}

void MenuController::ScrollableContainerreachedScrollPoint(int32_t index) {
    stripPack = index;
    selectedPack = index;
    // The glide is over, so Space and Enter may open the box again.
    arrowScroll = false;
    // The strip can rest one point past the last pack, where there is no cover to prepare.
    if (index != PackConfig::PackCount()) PrepareCoverFor(index);
    const auto view = PackView();
    const std::optional<UNLOCKEDSTATE> state = view ? view->SettleOn(index) : std::nullopt;
    if (!state) return;
    ScreenNavigator* root = Root();
    // The check is meant for the pack after the one just played. If pack 2 was finished, only
    // settling on 3 uses it up, and the popup appears only if 3 is still locked. Settling
    // elsewhere leaves the check pending.
    if (unlockCheckPending && index == (root ? root->CurrentPack() : 0) + 1) {
        unlockCheckPending = false;
        if (*state == UNLOCKEDSTATE::LOCKED) popUpMenu->ShowCantUnlockPopup();
    }
}

void MenuController::ScrollableContainerchangedTargetScrollPoint(int32_t index) {
    stripPack = index;
    selectedPack = index;
    // Saved as soon as the strip heads for the box, so leaving the menu in the middle of a glide
    // still remembers where it was going. This is done even when there is no pack view to update.
    Preferences::SetIntForKey(index, PreferenceKeys::LastBox, true);
    Preferences::SetIntForKey(PackConfig::GetSaveSlot(index), PreferenceKeys::LastGamePack, true);
    const auto view = PackView();
    if (!view) return;
    view->ShowArrowsFor(index);
    if (MenuTheme::IsVantrel()) view->SteerVantrelButterfly(index);
}

void MenuController::PrepareCoverFor(int32_t pack) {
    // Only while the strip shows: a decoded cover is about 5 MiB at 1080p, held for a box the player can
    // open from here; the main menu, a movie or the options would carry it for nothing.
    if (activeViewID != PackSelectionView || pack < 0 || pack >= PackConfig::PackCount()) return;
    const std::string cover = corvx::PackSelectionView::PackCoverOrDefault(pack);
    const auto& manager = ResourceMgr::Shared();
    if (!manager) return;
    // One prepared cover is held at a time. Two packs may resolve to the same cover, and then it
    // is kept rather than dropped and decoded again.
    if (preparedCover != cover) ReleasePreparedCover();
    preparedCover = cover;
    manager->PrepareImageResource(cover);
}

void MenuController::ReleasePreparedCover() {
    // An empty name stands for no prepared cover, so repeated calls do nothing.
    if (preparedCover.empty()) return;
    if (const auto& manager = ResourceMgr::Shared()) manager->DiscardPreparedImageResource(preparedCover);
    preparedCover.clear();
}

void MenuController::ShowNextPack() {
    ++nextPackShown;
    ScreenNavigator* root = Root();
    // The root knows the pack that was played. selectedPack follows the strip and serves only when
    // there is no root.
    const int32_t p = root ? root->CurrentPack() : selectedPack;
    // With 5 packs, finishing pack 3 glides the strip to 4, while finishing pack 4 goes on to the
    // outro below.
    if (p < PackConfig::PackCount() - 1) {
        MoveStripTo(p + 1, 0.8f);
        unlockCheckPending = true;
        return;
    }
    // Otherwise the end of the outro would be taken for the end of an intro and start a level.
    movieBeforeLevel = false;
    gameFinishedPending = true;
    if (!PackConfig::OutroVideo) {
        // With no outro to play, its end is reported directly. gameFinishedPending, set above,
        // still brings up the game-finished popup.
        MoviePlaybackFinished(std::nullopt);
        return;
    }
    if (const auto view = PackView(); view && view->packStrip)
        view->packStrip->PlaceToScrollPoint(FixScrollPoint(p + 1));
    SoundMgr::StopMusic();
    PlayMovie(*PackConfig::OutroVideo);
}

// ---- Layout

void MenuController::Relayout(const ViewportLayoutSnapshot& snapshot) {
    ViewController::Relayout(snapshot);
    // Rebuilding erases and adds entries in the view table, so it is finished before the loop
    // below walks that table. The same loop then lays out the newly built views too.
    for (const int32_t id : {LanguageView, PackSelectionView}) {
        const auto view = ViewAs<MenuView>(id);
        if (view && view->NeedsRebuild(snapshot)) RebuildView(id);
    }
    LayOutAbout(snapshot);
    if (skinSelection) skinSelection->Relayout(snapshot);
    for (auto& [id, view] : views)
        if (const auto menuView = std::dynamic_pointer_cast<MenuView>(view)) menuView->LayOut(snapshot);
}

void MenuController::LayOutAbout(const ViewportLayoutSnapshot& layout) {
    if (!aboutView) return;
    // Texts are wrapped for the scale they were built at: a new scale builds the screen anew, where it was.
    if (aboutView->ContentScale() != ContentFit::Scale()) {
        // This copy keeps the old builder alive, because RebuildView puts a new one into aboutView
        // and the scroll position has still to be carried over from the old.
        const std::shared_ptr<corvx::AboutView> previous = aboutView;
        RebuildView(AboutView);
        aboutView->CarryOver(*previous);
    }
    aboutView->ResizeWindow(layout);
}

void MenuController::ReleaseCandySelection() {
    // The table entry marks whether there is anything to release, so a repeated call does nothing.
    if (!views.count(CandySelectionView)) return;
    DropView(CandySelectionView);
    // A pre-parse still running only fills the importer's cache; it finishes on its own.
    if (skinSelection) skinSelection->LeavePreparseRunning();
    skinSelection.reset();
    ResourceMgr& resources = *ResourceMgr::Shared();
    // The pictures are freed only after the view was taken out of the table and its builder let
    // go.
    resources.ReportFreed(resources.FreePackResources(corvx::CandySelectionView::SkinViewPictures()));
}

// ---- Keys, wheel and touches

bool MenuController::BackButtonPressed() {
    // Each case presses the matching on-screen button, so the key and the button cannot drift
    // apart. On the main menu an open popup is closed first, and only the next press asks to quit.
    switch (activeViewID) {
        case MainMenuView:
            if (openPopup)
                OnButtonPressed(MenuButtonId::DismissPopup);
            else if (PlatformServices::HostApp)
                OnButtonPressed(MenuButtonId::Quit);
            break;
        case OptionsView:
            OnButtonPressed(MenuButtonId::OptionsBack);
            break;
        case AboutView:
        case ResetView:
            OnButtonPressed(MenuButtonId::AboutOrResetBack);
            break;
        case PackSelectionView:
            OnButtonPressed(MenuButtonId::PackSelectBack);
            break;
        case LevelSelectionView:
            OnButtonPressed(MenuButtonId::LevelSelectBack);
            break;
        case CandySelectionView:
            OnButtonPressed(MenuButtonId::SkinSelectBack);
            break;
        case LanguageView:
            OnButtonPressed(MenuButtonId::LanguageBack);
            break;
        default:
            break;
    }
    // The key counts as handled on every view, including those such as the movie view where it
    // does nothing.
    return true;
}

bool MenuController::HandleMouseWheel(int32_t delta) {
    const std::shared_ptr<View> view = ActiveView();
    if (view) {
        // A popup lies over the view, so it is offered the wheel first. If it has no use for it,
        // the view beneath may scroll.
        if (const auto popup = std::dynamic_pointer_cast<Popup>(view->GetChildWithName(Popup::ChildName)))
            if (popup->HandleMouseWheel(delta)) return true;
    }
    if (activeViewID == LevelSelectionView)
        if (const auto levels = ViewAs<corvx::LevelSelectionView>(LevelSelectionView);
            levels && levels->levelGrid) {
            levels->levelGrid->HandleMouseWheel(static_cast<float>(delta));
            return true;
        }
    if (activeViewID == CandySelectionView && skinSelection && skinSelection->scroll) {
        skinSelection->scroll->HandleMouseWheel(static_cast<float>(delta));
        return true;
    }
    if (activeViewID == AboutView && aboutView) return aboutView->HandleMouseWheel(static_cast<float>(delta));
    return false;
}

bool MenuController::TouchesBeganwithEvent(const TouchList& touches) {
    // The base class handles the touch first, and its answer is returned unchanged. Stopping the
    // credits does not make a touch count as handled.
    const bool handled = ViewController::TouchesBeganwithEvent(touches);
    // A touch stops the credits scrolling by themselves.
    if (activeViewID == AboutView && aboutView) aboutView->StopAutoScroll();
    return handled;
}

// ---- Map picker

MapPickerController::MapPickerController(MenuController* owner) : ViewController(owner), menu(owner) {}

void MapPickerController::Activate() {
    ViewController::Activate();
    // Activated without a level to load, the picker just stays active and the menu is not left.
    if (!autoLoad) return;
    XmlContent map = ContentPaths::LoadXml(ContentPaths::Join({"maps", mapName}));
    if (!map) {
        // The state is set by hand because this class's Deactivate would ask the root to leave the
        // menu. Being inactive again, with autoLoad off, the picker is ready for the next level
        // start. The menu is told last, as it then shows the level view.
        controllerState = Inactive;
        autoLoad = false;
        if (menu) menu->LevelLoadFailed(mapName);
        return;
    }
    // The level content is moved into the root's call, so map must not be used after this.
    if (ScreenNavigator* root = Root())
        root->SelectLevelToPlay(saveSlot, pack, level, mapName, std::move(map));
    Deactivate();
}

void MapPickerController::Deactivate() {
    // The base version is not called: ending the picker means asking the root to leave the menu as
    // a whole.
    if (ScreenNavigator* root = Root()) root->RequestDeactivation();
}

}  // namespace corvx
