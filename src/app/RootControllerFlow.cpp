// The root controller's screen flow: the resource packs of each screen, start-up, level loading, and
// what follows when each top-level screen finishes.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>

#include "app/Application.h"
#include "app/MechanismCatalogInstall.h"
#include "app/RootController.h"
#include "app/SceneFlashEffects.h"
#include "app/playtest/CustomLevelFile.h"
#include "app/playtest/CustomLevelSession.h"
#include "app/playtest/PlaytestLog.h"
#include "audio/MovieMgr.h"
#include "content/PackConfig.h"
#include "content/ResourceMgr.h"
#include "core/ProcessSlots.h"
#include "game/CandySkinHelper.h"
#include "game/GameController.h"
#include "game/LevelBackgrounds.h"
#include "levels/LevelResourceScanner.h"
#include "levels/LevelsList.h"
#include "menus/LoadingController.h"
#include "menus/MenuController.h"
#include "menus/StartupController.h"
#include "platform/IRichPresence.h"
#include "platform/PlatformServices.h"
#include "presentation/HalloweenBatSwarm.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The names of a pack without its terminating empty entry.
std::vector<std::string> WithoutTerminator(const std::vector<std::string>& pack) {
    std::vector<std::string> names;
    for (const std::string& name : pack) {
        if (name.empty()) break;
        names.push_back(name);
    }
    return names;
}

// Where the candy skin's texture sits in the game pack.
constexpr size_t kGamePackCandyIndex = 2;

// The classic strip's box sheets the pack list draws from: the first always (the strip's box size and the
// fallback picture come from pack 0's look), the second only when a pack names it. Each is a large atlas
// (about 17 MiB at 1080p). A sheet left out of the pack still loads when a box first asks for it.
std::vector<std::string> BoxSheetsInUse() {
    std::vector<std::string> sheets{"menu_pack_selection"};
    try {
        for (const PackDefinition& pack : PackConfig::Packs())
            if (std::find(sheets.begin(), sheets.end(), pack.PackSpritesheet) == sheets.end())
                sheets.push_back(pack.PackSpritesheet);
    } catch (const std::exception&) {
        // An unreadable pack list is reported where the packs are shown; the menu keeps both sheets.
        sheets = {"menu_pack_selection", "menu_pack_selection2"};
    }
    return sheets;
}

// The menu's resource packs, worked out once (the season, the look and the pack list decide them) and
// kept while they may be loaded; emptied with the process's other slots.
struct MenuPackNames {
    std::optional<std::vector<std::string>> classic;
    std::optional<std::vector<std::string>> wide;
};

MenuPackNames& MenuPacks() {
    static MenuPackNames packs;
    return packs;
}

[[maybe_unused]] const bool menuPacksRegistered =
    ProcessSlots::Register("MenuResourcePacks", ProcessSlots::Phase::State, [] { MenuPacks() = {}; });

}  // namespace

// ---- Resource packs

const std::vector<std::string>& RootController::PackStartup() {
    static const std::vector<std::string> pack{"brenn_loaderbar", "brennix_logo_anim", ""};
    return pack;
}

const std::vector<std::string>& RootController::PackFirstFrame() {
    static const std::vector<std::string> pack{"brenn_loaderbar", ""};
    return pack;
}

const std::vector<std::string>& RootController::PackMenuClassic() {
    std::optional<std::vector<std::string>>& pack = MenuPacks().classic;
    if (!pack)
        pack = [] {
            // Only the season's backdrop: the others are full-window atlases no view of this run shows (a
            // season that turns while the game runs has its backdrop loaded when first shown).
            std::vector<std::string> names{MenuBackdrop::ClassicBackdrop(),
                                           "menu_popup",
                                           "menu_logo",
                                           "menu_logo_new",
                                           "CorvantaLogo",
                                           "menu_level_ui",
                                           "menu_pack_ui",
                                           "menu_extra_buttons",
                                           "menu_bgr_shadow"};
            for (const std::string& sheet : BoxSheetsInUse()) names.push_back(sheet);
            if (SpecialEvents::IsHalloween()) names.push_back("menu_bgr_halloween_decorations");
            // The skin view's own pictures load when it opens (CandySelectionView::SkinViewPictures).
            for (const char* name : {"candy_selection_fx", ""}) names.push_back(name);
            return names;
        }();
    return *pack;
}

const std::vector<std::string>& RootController::PackMenuWide() {
    std::optional<std::vector<std::string>>& pack = MenuPacks().wide;
    if (!pack)
        pack = [] {
            // The classic look's backdrop (and its Halloween decorations) and box sheets never show in this
            // look: its strip draws its own boxes.
            std::vector<std::string> names = WithoutTerminator(PackMenuClassic());
            std::erase_if(names, [](const std::string& name) {
                return name == MenuBackdrop::ClassicBackdrop() || name == "menu_bgr_halloween_decorations" ||
                       name.starts_with("menu_pack_selection");
            });
            for (const char* name :
                 {"menu_main_bgr_horiz", "menu_bgr_default_horiz", "menu_campaign_bgr_horiz",
                  "menu_pack_selection_vtl", "menu_lock_vtl", ""})
                names.push_back(name);
            return names;
        }();
    return *pack;
}

std::vector<std::string> RootController::PackGame() {
    static const std::vector<std::string> fixed = [] {
        const bool bats = HalloweenBatSwarm::ReplacesConfetti();
        const bool vantrel = MenuTheme::IsVantrel();
        std::vector<std::string> names{"menu_buttons", "hud_ui", "", "candies/obj_candy_fx", "obj_spider"};
        names.push_back(bats ? "fx_halloween" : vantrel ? "confetti_particles_vtl" : "confetti_particles");
        if (bats) names.push_back("menu_result_screen_halloween");
        names.push_back(vantrel ? "menu_pause_top_horiz" : "menu_pause");
        names.push_back("menu_results");
        names.push_back("font_numbers_big");
        if (vantrel) names.push_back("quennet_hand");
        names.push_back("");
        return names;
    }();
    // The candy is looked up at every use: the player may have chosen another skin since start-up, and
    // the level must load (and later free) the texture it actually shows.
    std::vector<std::string> pack = fixed;
    pack[kGamePackCandyIndex] =
        CandySkinHelper::GetCandyResource(Preferences::GetIntForKey(PreferenceKeys::SelectedCandy));
    return pack;
}

const std::vector<std::string>& RootController::PackMenu() {
    return MenuTheme::IsVantrel() ? PackMenuWide() : PackMenuClassic();
}

// ---- Start-up

void RootController::LoadStartup() {
    currentMap = XmlContent();
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.InitLoading();
    // Only the bar: the first frame shows nothing else, and the splash's large picture would hold it up.
    resources.LoadPack(PackFirstFrame());
    resources.LoadImmediately();
    if (!CustomLevelSession::IsActive()) {
        InstallChild(StartupChild, std::make_shared<StartupController>(this));
    } else {
        selectedPack = 0;
        selectedLevel = 0;
        InstallChild(LoadingChild, std::make_shared<LoadingController>(this));
    }
    transitionType = NoTransition;
}

void RootController::Activate() {
    controllerState = Active;
    activeController = nullptr;
    if (!CustomLevelSession::IsActive())
        ActivateChild(StartupChild);
    else
        BeginCustomLevelLoad();
    // Nothing is drawn here: the host's first frame draws the screen shown now, and a drawing before it
    // would only be drawn over, a whole window's worth of work before the player sees anything.
}

// ---- Level loading

void RootController::MakeLoadingTheResourceDelegate() {
    ResourceMgr::Shared()->resourcesDelegate = Loading().get();
}

std::vector<std::string> RootController::LoadLevelBehindLoadingScreen(bool scanThePack) {
    MakeLoadingTheResourceDelegate();
    StopGameplayPrefetch();
    sessionResources.clear();
    AbandonBoxScan();
    boxScanPack = -1;
    EnsureCurrentMapLoaded();
    std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(
        currentMap.Root(), selectedPack, currentMapName.value_or(""));
    TrackSessionResources(required);
    if (scanThePack) StartBoxResourceScanIfNeeded();
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.InitLoading();
    resources.LoadPack(PackGame());
    // Of the pack's backgrounds only those the level draws: a level of one screen has no lower panel.
    resources.LoadPack(LevelBackgrounds::Needed(currentMap.Root(), selectedPack));
    resources.LoadPack(required);
    resources.StartLoading();
    return required;
}

void RootController::BeginCustomLevelLoad() {
    // A playtest run shows no start-up screen: its pictures would only stay in memory beside the level's.
    ResourceMgr& startup = *ResourceMgr::Shared();
    startup.ReportFreed(startup.FreePackResources(PackStartup()));
    const std::vector<std::string> required = LoadLevelBehindLoadingScreen(false);
    Log::Write(*Log::For("Content.Xml"), RootControllerLog::LevelLoadStarted, selectedPack, selectedLevel,
               currentMapName.value_or(""), static_cast<int>(required.size()));
    if (auto loading = Loading()) loading->mode = LoadingController::BuildGame;
    ActivateChild(LoadingChild);
}

void RootController::EnsureCurrentMapLoaded() {
    if (currentMap) return;
    if (!CustomLevelSession::IsActive()) {
        std::string name = currentMapName.value_or("");
        if (name.empty() && selectedPack >= 0 &&
            selectedPack < static_cast<int32_t>(PackConfig::Packs().size()) && selectedLevel >= 0 &&
            selectedLevel < PackConfig::GetLevelCount(selectedPack)) {
            name = LevelsList::Get(selectedPack, selectedLevel);
            currentMapName = name;
        }
        if (!name.empty()) currentMap = ContentPaths::LoadXml(ContentPaths::Join({"maps", name}));
        return;
    }
    XmlContent root;
    std::string error;
    if (CustomLevelFile::TryLoad(CustomLevelSession::LevelPath(), root, error)) {
        currentMap = std::move(root);
        currentMapName = CustomLevelSession::LevelPath();
        return;
    }
    std::cerr << error << std::endl;
    Log::Write(*Log::For("Playtest"), PlaytestLog::LevelRejected, error);
}

void RootController::TrackSessionResources(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!name.empty()) sessionResources.insert(name);
}

void RootController::PrepareMapAndEnsureResources(const XmlContent& document,
                                                  const std::optional<std::string>& name) {
    if (!document) return;
    StopGameplayPrefetch();
    const auto start = Clock::now();
    const std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(
        document.Root(), selectedPack, name.value_or(currentMapName.value_or("")));
    TrackSessionResources(required);
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.InitLoading();
    resources.LoadPack(required);
    resources.LoadPack(LevelBackgrounds::ExtensionPanelPack(document.Root(), selectedPack));
    resources.LoadImmediately();
    currentMap = document;
    if (name && !name->empty()) currentMapName = name;
    Log::Write(*Log::For("Content.Xml"), RootControllerLog::LevelReady, selectedPack, selectedLevel,
               name.value_or(""), MillisecondsSince(start), MemoryReport::Describe());
    StartBoxResourceScanIfNeeded();
    QueueOrPollBoxPrefetch();
}

void RootController::ReloadCustomLevelThroughLoadingScreen() {
    RetireChild(GameChild);
    const std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(
        currentMap.Root(), selectedPack, currentMapName.value_or(""));
    ResourceMgr& resources = *ResourceMgr::Shared();
    const std::vector<std::string> loaded(sessionResources.begin(), sessionResources.end());
    resources.ReportFreed(resources.FreePackResources(loaded));
    sessionResources.clear();
    TrackSessionResources(required);
    MakeLoadingTheResourceDelegate();
    resources.InitLoading();
    resources.LoadPack(required);
    resources.LoadPack(LevelBackgrounds::ExtensionPanelPack(currentMap.Root(), selectedPack));
    resources.StartLoading();
    Log::Write(*Log::For("Content.Xml"), RootControllerLog::LevelLoadStarted, selectedPack, selectedLevel,
               currentMapName.value_or(""), static_cast<int>(required.size()));
    if (auto loading = Loading()) loading->mode = LoadingController::BuildGame;
    ActivateChild(LoadingChild);
}

// ---- Menu lifetime

void RootController::SelectLevelToPlay(int32_t saveSlot, int32_t pack, int32_t level, std::string mapName,
                                       XmlContent map) {
    selectedSaveSlot = saveSlot;
    selectedPack = pack;
    selectedLevel = level;
    mapPickerMode = false;
    currentMapName = std::move(mapName);
    currentMap = std::move(map);
}

void RootController::PrebuildMenuControllers() {
    if (!prebuiltLoading) prebuiltLoading = std::make_shared<LoadingController>(this);
    if (!prebuiltMenu) prebuiltMenu = std::make_shared<MenuController>(this);
}

std::shared_ptr<MovieMgr> RootController::MovieManager() const {
    return Application::SharedMovieMgr();
}

void RootController::RecreateLoadingController() {
    InstallChild(LoadingChild, std::make_shared<LoadingController>(this));
}

void RootController::DeleteMenu() {
    RetireChild(MenuChild);
    Application::SharedMovieMgr()->Delegate(nullptr);
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.ReportFreed(resources.FreePackResources(PackMenu()));
}

// ---- Screen flow

void RootController::OnChildDeactivated(int32_t childId) {
    ViewController::OnChildDeactivated(childId);
    switch (childId) {
        case StartupChild:
            ShowMenuAfterStartup();
            break;
        case MenuChild:
            StartLevelFromMenu();
            break;
        case LoadingChild:
            BuildScreenAfterLoading();
            break;
        case GameChild: {
            const auto game = std::dynamic_pointer_cast<GameController>(GetChild(GameChild));
            if (!game) break;
            if (game->exitCode == GameController::ExitPlaytestReload)
                ReloadCustomLevelThroughLoadingScreen();
            else if (game->exitCode >= GameController::ExitToMainMenu &&
                     game->exitCode <= GameController::ExitPackFinished)
                LeaveLevel(game->exitCode);
            break;
        }
        default:
            break;
    }
}

void RootController::ShowMenuAfterStartup() {
    transitionType = FadeIfRenderable();
    PrebuildMenuControllers();
    InstallChild(LoadingChild, std::move(prebuiltLoading));
    InstallChild(MenuChild, std::move(prebuiltMenu));
    prebuiltLoading.reset();
    prebuiltMenu.reset();
    RetireChild(StartupChild);
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.ReportFreed(resources.FreePackResources(PackStartup()));
    if (auto menu = Menu()) menu->firstView = MenuController::MainMenuView;
    Log::Write(*Log::For("Application"), RootControllerLog::ShowingMenu);
    ActivateChild(MenuChild);
    if (PlatformServices::RichPresence) PlatformServices::RichPresence->MenuPresence();
}

void RootController::StartLevelFromMenu() {
    DeleteMenu();
    LoadLevelBehindLoadingScreen(true);
    if (auto loading = Loading()) loading->mode = LoadingController::BuildGame;
    ActivateChild(LoadingChild);
}

void RootController::BuildScreenAfterLoading() {
    const auto start = Clock::now();
    const auto loading = Loading();
    int32_t mode = loading ? loading->mode : LoadingController::MainMenu;
    if (mode == LoadingController::BuildGame) {
        greetingPending = true;
        auto game = std::make_shared<GameController>(this);
        game->mechanismServices = MechanismServices();
        game->CreateGameView();
        InstallSceneFlashEffects(*game);
        InstallChild(GameChild, std::move(game));
        ActivateChild(GameChild);
        Log::Write(*Log::For("Application"), RootControllerLog::ControllerBuilt, "game",
                   MillisecondsSince(start));
        QueueOrPollBoxPrefetch();
        return;
    }
    if (mode < LoadingController::MainMenu || mode > LoadingController::PackFinished) {
        // Nothing would be active afterwards and the game would stand on a blank screen for good.
        Log::Write(*Log::For("Application"), RootControllerLog::UnknownLoadingMode, mode);
        mode = LoadingController::MainMenu;
    }
    ShowMenuFromLoading(mode);
    Log::Write(*Log::For("Application"), RootControllerLog::ControllerBuilt, "menu",
               MillisecondsSince(start));
}

void RootController::ShowMenuFromLoading(int32_t mode) {
    InstallChild(MenuChild, std::make_shared<MenuController>(this));
    std::vector<std::vector<std::string>> covers;
    for (int32_t pack = 0; pack < static_cast<int32_t>(PackConfig::Packs().size()); ++pack)
        if (!(mode == LoadingController::LevelSelection && pack == selectedPack))
            covers.push_back(PackConfig::GetBoxCovers(pack));
    ResourceMgr::Shared()->FreePacks(covers);
    if (IS_WVGA()) transitionType = FadeIfRenderable();
    const auto menu = Menu();
    if (mode == LoadingController::MainMenu) {
        menu->firstView = MenuController::MainMenuView;
    } else if (mode == LoadingController::LevelSelection) {
        menu->firstView = MenuController::LevelSelectionView;
    } else {
        // The last pack with levels, wherever coming-soon packs stand in the list.
        const bool lastPack = selectedPack >= PackConfig::LastPackWithLevels();
        menu->firstView = lastPack && PackConfig::OutroVideo ? MenuController::MovieView
                                                             : MenuController::PackSelectionView;
    }
    ActivateChild(MenuChild);
    if (mode == LoadingController::PackFinished) menu->ShowNextPack();
}

void RootController::LeaveLevel(int32_t exitCode) {
    StopGameplayPrefetch();
    RetireChild(GameChild);
    std::vector<std::vector<std::string>> packs{PackGame()};
    std::vector<std::string> session(sessionResources.begin(), sessionResources.end());
    session.emplace_back();
    packs.push_back(std::move(session));
    for (int32_t pack = 0; pack < static_cast<int32_t>(PackConfig::Packs().size()); ++pack)
        packs.push_back(PackConfig::GetBoxBackgrounds(pack));
    ResourceMgr& resources = *ResourceMgr::Shared();
    resources.FreePacks(packs);
    sessionResources.clear();
    MakeLoadingTheResourceDelegate();
    const int32_t mode = exitCode == GameController::ExitToMainMenu ? LoadingController::MainMenu
                         : exitCode == GameController::ExitToLevelSelection
                             ? LoadingController::LevelSelection
                             : LoadingController::PackFinished;
    resources.InitLoading();
    resources.LoadPack(PackMenu());
    if (mode == LoadingController::LevelSelection) resources.LoadPack(PackConfig::GetBoxCovers(selectedPack));
    resources.StartLoading();
    if (auto loading = Loading()) loading->mode = mode;
    ActivateChild(LoadingChild);
    if (PlatformServices::RichPresence) PlatformServices::RichPresence->MenuPresence();
}

}  // namespace corvx
