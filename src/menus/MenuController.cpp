// The menu's flow: building, activation, the tick, the level start, movies, the strip after a pack,
// the back key and the mouse wheel.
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
#include "core/RunVersion.h"
#include "levels/LevelsList.h"
#include "menus/AboutView.h"
#include "menus/MenuControllerRelay.h"
#include "menus/PopUpMenu.h"
#include "menus/Popup.h"
#include "menus/SkinSelectionView.h"
#include "platform/IHostApp.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "presentation/MusicTracks.h"
#include "presentation/SnowfallOverlay.h"
#include "presentation/SpecialEvents.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "save/SaveFolder.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"

namespace corvx {

namespace {

// Elements of the level view whose timeline 0 fades the view out when a level starts.
constexpr const char* kLevelFadeElements[] = {"levelsBox",  "levelsGrid", "shadow",
                                              "levelsBack", "starText",   "backButton"};

}  // namespace

std::string MenuController::MenuBackdrop::ToString() const {
    const auto text = [](const std::shared_ptr<BaseElement>& element) {
        return element ? "BaseElement { Name = " + element->name + " }" : std::string("null");
    };
    return "MenuBackdrop { Root = " + text(Root) + ", Backdrop = " + text(Backdrop) +
           ", Front = " + text(Front) + ", Shadow = " + text(Shadow) + " }";
}

MenuController::MenuController(ViewController* parentController)
    : ViewController(parentController),
      appVersion(RunVersion::Current()),
      relay(std::make_shared<MenuControllerRelay>(this)) {
    // After the relay, which hears the popups' buttons.
    popUpMenu = std::make_shared<PopUpMenu>(std::make_shared<PopupBuilder>(this, relay));
    CreateMainMenu();
    CreateOptions();
    CreateReset();
    CreateLanguageSelection();
    CreateAbout();
    // The skin view is built when it opens: its pictures are large and few players open it.
    CreateMovieView();
    CreatePackSelect();
    if (auto old = GetChild(MapPickerChild)) old->Dispose();
    childs[MapPickerChild] = std::make_shared<MapPickerController>(this);
}

MenuController::~MenuController() {
    Dispose(true);
}

void MenuController::Dispose(bool disposing) {
    if (disposing) {
        if (relay) {
            // Only the manager this menu listened to; the root may already be going.
            if (const auto movies = movieListenedTo.lock(); movies && movies->Delegate() == relay.get())
                movies->Delegate(nullptr);
            relay->menu = nullptr;
        }
        menuDispatcher->Dispose();
        packDispatcher->Dispose();
        DisposeReplacedViews();
        if (openPopup) openPopup.reset();
        // Waits for the skins' pre-parse, which must not outlive the menu.
        skinSelection.reset();
        ReleaseCandySelection();
    }
    ViewController::Dispose(disposing);
}

// ---- Views in the table

std::shared_ptr<MenuView> MenuController::NewView() {
    return std::make_shared<MenuView>();
}

void MenuController::StoreView(int32_t viewId, std::shared_ptr<View> view) {
    // Every view ends with its snow (at Christmas).
    if (view) AttachSnowfallOverlay(*view);
    auto found = views.find(viewId);
    if (found != views.end() && found->second && found->second != view)
        replacedViews.push_back(found->second);
    views[viewId] = std::move(view);
}

void MenuController::AttachSnowfallOverlay(BaseElement& view) {
    if (!SpecialEvents::IsXmas()) return;
    auto snow = std::make_shared<SnowfallOverlay>();
    snow->anchor = snow->parentAnchor = Anchor::TopLeft;
    snow->name = "snowfall";
    snow->Start();
    view.AddChild(snow);
}

void MenuController::StoreViewWithBackButton(int32_t viewId, const std::shared_ptr<MenuView>& view,
                                             int32_t backId) {
    auto back = CreateBackButtonWithDelegateID(backId);
    back->name = "backb";
    view->AddChild(back);
    StoreView(viewId, view);
}

void MenuController::DropView(int32_t viewId) {
    auto found = views.find(viewId);
    if (found == views.end()) return;
    if (found->second) replacedViews.push_back(found->second);
    views.erase(found);
}

void MenuController::DisposeReplacedViews() {
    std::vector<std::shared_ptr<View>> retired;
    retired.swap(replacedViews);
    for (auto& view : retired)
        if (view && view != ActiveView()) view->Dispose();
}

// What a view holds only while it shows: the skin view's pictures are loaded when it opens and freed
// when it closes; the strip's box cover is decoded ahead while the strip shows and taken by the level
// view that opens from it.
void MenuController::ShowView(int32_t viewId) {
    if (viewId == CandySelectionView && !views.count(CandySelectionView)) CreateCandySelection();
    const bool leavingSkins = activeViewID == CandySelectionView && viewId != CandySelectionView;
    ViewController::ShowView(viewId);
    if (leavingSkins) ReleaseCandySelection();
    if (viewId == PackSelectionView)
        PrepareCoverFor(stripPack);
    else if (viewId != LevelSelectionView)
        ReleasePreparedCover();
}

// ---- Activation and the tick

void MenuController::Activate() {
    ViewController::Activate();
    unlockCheckPending = false;
    introVideo = PackConfig::IntroVideo;
    if (ScreenNavigator* root = Root()) selectedPack = root->CurrentPack();
    if (PackConfig::PackCount() == 1 && firstView == PackSelectionView) {
        selectedPack = 0;
        stripPack = 0;
        PreLevelSelect();
        firstView = LevelSelectionView;
    }
    if (firstView == LevelSelectionView) {
        stripPack = selectedPack;
        PreLevelSelect();
    }
    ShowView(firstView);
    // Progress that moved to another folder at start must not seem lost: the player is told once where
    // it is kept now (the OK button closes the notice like the quit question's NO).
    if (const std::optional<std::string> moved = TakeSaveFolderMovedNotice()) {
        ClosePopup();
        openPopup = popUpMenu->ShowNoticePopup(*moved, MenuButtonId::DismissPopup);
    }
    SoundMgr::StopMusic();
    PlayMenuMusic();
}

void MenuController::Update(float delta) {
    DisposeReplacedViews();
    ViewController::Update(delta);
    if (const auto movies = Movies()) {
        const auto& player = movies->Player();
        if (player && !std::dynamic_pointer_cast<VideoPlayerNone>(player) && player->IsPlaying()) {
            player->Update();
            return;
        }
    }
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
        packDispatcher->Update(delta);
        if (MenuTheme::IsVantrel()) UpdateVantrelPackSelect();
        ReadPackKeys();
        return;
    }
    if (activeViewID == MainMenuView || activeViewID == OptionsView) menuDispatcher->Update(delta);
}

void MenuController::ReadPackKeys() {
    if (!PlatformServices::HostApp) return;
    std::set<KeyCode>& keys = PlatformServices::HostApp->PressedKeys();
    const auto take = [&keys](KeyCode key) { return keys.erase(key) > 0; };
    if (take(KeyCode::Left)) {
        OnButtonPressed(MenuButtonId::PackPrevious);
    } else if (take(KeyCode::Right)) {
        OnButtonPressed(MenuButtonId::PackNext);
    } else if (take(KeyCode::Space) || take(KeyCode::Enter)) {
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
    return pack == 0 && level == 0 && storedScore != 0 && introConfigured;
}

void MenuController::StartLevel(int32_t level) {
    levelStartPending = true;
    selectedLevel = level;
    bool shadowPlays = false;
    if (const std::shared_ptr<View> view = ActiveView()) {
        for (const char* name : kLevelFadeElements) {
            const auto element = view->GetChildWithName(name);
            if (!element || !element->timelines.contains(0)) continue;
            element->PlayTimeline(0);
            if (std::string_view(name) == "shadow") shadowPlays = true;
        }
    }
    // A level view without its shadow has nothing to wait for.
    if (!shadowPlays) LevelFadeFinished();
}

void MenuController::LevelFadeFinished() {
    if (!levelStartPending) return;
    SoundMgr::StopMusic();
    const int32_t saveSlot = PackConfig::GetSaveSlot(selectedPack);
    auto picker = std::dynamic_pointer_cast<MapPickerController>(GetChild(MapPickerChild));
    if (ScreenNavigator* root = Root()) root->SetTransitionType(ScreenNavigator::NoTransition);
    if (picker) {
        picker->saveSlot = saveSlot;
        picker->pack = selectedPack;
        picker->level = selectedLevel;
        picker->mapName = LevelsList::Get(selectedPack, selectedLevel);
        picker->autoLoad = true;
    }
    const int32_t score = Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0),
                                                       Preferences::GetPackLevelKey("SCORE_", 0, 0));
    if (IntroPlaysBeforeLevel(selectedPack, selectedLevel, score, introVideo.has_value())) {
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
    PlayMenuMusic();
}

void MenuController::OnChildDeactivated(int32_t) {
    Unpause();
    Deactivate();
}

void MenuController::PreLevelSelect() {
    levelStartPending = false;
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.InitLoading();
    resources.LoadPack(PackConfig::GetBoxCovers(selectedPack));
    resources.LoadImmediately();
    DropView(LevelSelectionView);
    CreateLevelSelect();
}

// ---- Movies

void MenuController::PlayMovie(const std::string& name) {
    // The movie covers the whole window from its first frame, so a fade into it would not show; without
    // one, no picture of the menu (a full-window texture) is held while the cut-scene's decoder loads.
    ScreenNavigator* root = Root();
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
    movies->Delegate(relay.get());
    movieListenedTo = movies;
    const bool mute = !Preferences::GetBooleanForKey(PreferenceKeys::MusicOn) &&
                      !Preferences::GetBooleanForKey(PreferenceKeys::SoundOn);
    movies->PlayURL(name, mute);
}

void MenuController::MoviePlaybackFinished(const std::optional<std::string>& name) {
    const bool outro =
        (name && PackConfig::OutroVideo && *name == *PackConfig::OutroVideo) || gameFinishedPending;
    gameFinishedPending = false;
    if (movieBeforeLevel) {
        movieBeforeLevel = false;
        ActivateChild(MapPickerChild);
        return;
    }
    if (name) PlayMenuMusic();
    if (PackConfig::PackCount() == 1) {
        selectedPack = 0;
        stripPack = 0;
        Preferences::SetIntForKey(0, PreferenceKeys::LastBox, true);
        Preferences::SetIntForKey(PackConfig::GetSaveSlot(0), PreferenceKeys::LastGamePack, true);
        PreLevelSelect();
        ShowView(LevelSelectionView);
        if (outro) popUpMenu->ShowGameFinishedPopup();
        return;
    }
    const int32_t point = FixScrollPoint(outro ? PackConfig::PackCount() - 1 : Preferences::GetLastBox());
    if (packStrip) packStrip->PlaceToScrollPoint(point);
    stripPack = point;
    selectedPack = point;
    ShowView(PackSelectionView);
    if (outro) popUpMenu->ShowGameFinishedPopup();
}

// ---- The pack strip

int32_t MenuController::FixScrollPoint(int32_t point) const {
    const int32_t last = packStrip && packStrip->scrollPointsCount > 0
                             ? packStrip->scrollPointsCount - 1
                             : std::max(0, PackConfig::PackCount() - 1);
    return std::clamp(point, 0, last);
}

void MenuController::MoveStripTo(int32_t point, float speed) {
    if (packStrip && packStrip->scrollPointsCount > 0) {
        packStrip->delegate = relay;
        packStrip->MoveToScrollPoint(FixScrollPoint(point), speed);
        // The container reports target changes of drags only; a glide set from here is reported too.
        ScrollableContainerchangedTargetScrollPoint(FixScrollPoint(point));
    } else {
        ScrollableContainerreachedScrollPoint(FixScrollPoint(point));
    }
}

bool MenuController::IsPackLocked(int32_t pack) const {
    return Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(pack), pack, 0) ==
           UNLOCKEDSTATE::LOCKED;
}

void MenuController::ShowNextPack() {
    ++nextPackShown;
    ScreenNavigator* root = Root();
    const int32_t p = root ? root->CurrentPack() : selectedPack;
    if (p < PackConfig::PackCount() - 1) {
        MoveStripTo(p + 1, 0.8f);
        unlockCheckPending = true;
        return;
    }
    movieBeforeLevel = false;
    gameFinishedPending = true;
    if (!PackConfig::OutroVideo) {
        MoviePlaybackFinished(std::nullopt);
        return;
    }
    if (packStrip) packStrip->PlaceToScrollPoint(FixScrollPoint(p + 1));
    SoundMgr::StopMusic();
    PlayMovie(*PackConfig::OutroVideo);
}

// ---- Keys, wheel and touches

bool MenuController::BackButtonPressed() {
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
    return true;
}

bool MenuController::HandleMouseWheel(int32_t delta) {
    const std::shared_ptr<View> view = ActiveView();
    if (view) {
        if (const auto popup = std::dynamic_pointer_cast<Popup>(view->GetChildWithName(Popup::ChildName)))
            if (popup->HandleMouseWheel(delta)) return true;
    }
    if (activeViewID == LevelSelectionView && levelGrid) {
        levelGrid->HandleMouseWheel(static_cast<float>(delta));
        return true;
    }
    if (activeViewID == CandySelectionView && candyGrid) {
        candyGrid->HandleMouseWheel(static_cast<float>(delta));
        return true;
    }
    if (activeViewID == AboutView && aboutView) return aboutView->HandleMouseWheel(static_cast<float>(delta));
    return false;
}

bool MenuController::TouchesBeganwithEvent(const TouchList& touches) {
    const bool handled = ViewController::TouchesBeganwithEvent(touches);
    // A touch stops the credits scrolling by themselves.
    if (activeViewID == AboutView && aboutView) aboutView->StopAutoScroll();
    return handled;
}

// ---- Map picker

MapPickerController::MapPickerController(MenuController* owner) : ViewController(owner), menu(owner) {}

void MapPickerController::Activate() {
    ViewController::Activate();
    if (!autoLoad) return;
    XmlContent map = ContentPaths::LoadXml(ContentPaths::Join({"maps", mapName}));
    if (!map) {
        controllerState = Inactive;
        autoLoad = false;
        if (menu) menu->LevelLoadFailed(mapName);
        return;
    }
    if (ScreenNavigator* root = Root())
        root->SelectLevelToPlay(saveSlot, pack, level, mapName, std::move(map));
    Deactivate();
}

void MapPickerController::Deactivate() {
    if (ScreenNavigator* root = Root()) root->RequestDeactivation();
}

}  // namespace corvx
