// The top of the controller tree: drives the four top-level screens (start-up, menu, loading, game)
// every tick and frame, routes input to the one active controller, fades between views through black,
// and carries out the screen flow with the resource loads of each screen, the current pack, level and
// level document, and the background prefetch of the current pack's resources.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentPaths.h"
#include "core/Log.h"
#include "game/LevelSession.h"
#include "screens/ViewController.h"

namespace corvx {

class CustomLevelWatcher;
class Texture2D;
class LoadingController;
class MenuController;

class RootControllerLog {
public:
    static constexpr LogEvent ControllerBuilt{
        1021, "ControllerBuilt", LogLevel::Information,
        "Built the {Controller} controller behind the loading screen in "
        "{ElapsedMs:F1} ms"};
    static constexpr LogEvent ShowingMenu{1022, "ShowingMenu", LogLevel::Debug,
                                          "Loading finished; showing the menu."};
    static constexpr LogEvent LevelLoadStarted{1023, "LevelLoadStarted", LogLevel::Information,
                                               "Loading level pack {Pack} level {Level} '{MapName}': "
                                               "{ResourceCount} resources"};
    static constexpr LogEvent LevelReady{
        1024, "LevelReady", LogLevel::Information,
        "Level pack {Pack} level {Level} '{MapName}' ready in {ElapsedMs:F1} ms; "
        "{Memory}"};
    static constexpr LogEvent UnknownLoadingMode{
        1025, "UnknownLoadingMode", LogLevel::Warning,
        "Loading finished in unknown mode {Mode}; showing the main menu."};
};

class RootController : public ViewController, public ScreenNavigator, public ILevelSession {
public:
    using FrameworkTypes::Dispose;

    // Child ids of the top-level screens.
    static constexpr int32_t StartupChild = 0;
    static constexpr int32_t MenuChild = 1;
    static constexpr int32_t LoadingChild = 2;
    static constexpr int32_t GameChild = 3;

    // The result of a background scan: the names, or none when the scan failed.
    using ScanResult = std::optional<std::set<std::string>>;

    RootController();
    ~RootController() override;

    // ---- Resource packs, each ending with an empty entry. All but the game pack keep the season and
    // theme of their first use; the game pack's candy follows the skin chosen at the time of asking.
    // The start-up screen's pictures: the loader bar and the splash.
    static const std::vector<std::string>& PackStartup();
    // What the first frame shows, loaded before it: the loader bar alone (the splash follows with the
    // start-up screen's other packs, behind the bar).
    static const std::vector<std::string>& PackFirstFrame();
    static const std::vector<std::string>& PackMenuClassic();
    static const std::vector<std::string>& PackMenuWide();
    static std::vector<std::string> PackGame();
    // The wide menu pack in the vantrel theme, the menu pack otherwise.
    static const std::vector<std::string>& PackMenu();

    // ---- Fields shared with the screens
    View* lastHiddenView = nullptr;  // never owned; only compared and tested for presence
    std::shared_ptr<Texture2D> outgoingGrab;
    std::shared_ptr<Texture2D> incomingGrab;
    // The view shown by the fade is grabbed at the fade's middle, when the outgoing picture goes: two
    // full-window pictures are never held at once.
    bool incomingGrabPending = false;
    ViewController* activeController = nullptr;  // never the root itself; never owned
    XmlContent currentMap;
    std::optional<std::string> currentMapName;
    std::shared_ptr<LoadingController> prebuiltLoading;
    std::shared_ptr<MenuController> prebuiltMenu;
    std::set<std::string> sessionResources;
    std::optional<std::shared_future<ScanResult>> boxScanTask;
    int32_t transitionType = NoTransition;
    float transitionEndTime = -1;  // seconds on transitionClock; -1 while no fade runs
    float transitionDuration = 0.4f;
    float transitionClock = 0;  // accumulated tick time, seconds
    int32_t selectedPack = 0;
    int32_t selectedSaveSlot = 0;
    int32_t selectedLevel = 0;
    int32_t boxScanPack = -1;
    int32_t boxScanPollTimer = -1;
    int32_t prefetchDrainTimer = -1;
    bool deactivationRequested = false;
    bool transitionFrameDrawn = false;
    // A view was shown since the heap was last trimmed (see PerformTick).
    bool heapTrimPending = false;
    bool suspended = false;
    bool mapPickerMode = false;
    bool greetingPending = false;

    // ---- Driving
    void PerformTick(float delta);
    void PerformDraw();

    // ---- Input: swallowed while a fade runs, ignored while suspended
    bool TouchesBeganwithEvent(const TouchList& touches) override;
    bool TouchesEndedwithEvent(const TouchList& touches) override;
    bool TouchesMovedwithEvent(const TouchList& touches) override;
    bool BackButtonPressed() override;
    bool EnsurePaused() override;
    bool MouseMoved(float x, float y) override;
    bool HandleMouseWheel(int32_t delta) override;

    // ---- What the screens ask of the root
    ViewController* ActiveController() const override { return activeController; }
    void SetActiveController(ViewController* controller) override { activeController = controller; }
    void RequestDeactivation() override { deactivationRequested = true; }
    void SetTransitionType(int32_t type) override { transitionType = type; }
    int32_t TransitionType() const override { return transitionType; }
    const std::vector<std::string>& MenuResourcePack() const override { return PackMenu(); }
    void SelectLevelToPlay(int32_t saveSlot, int32_t pack, int32_t level, std::string mapName,
                           XmlContent map) override;
    std::shared_ptr<MovieMgr> MovieManager() const override;

    // ---- The level being played (RootControllerSession.cpp)
    int32_t CurrentSaveSlot() const override { return selectedSaveSlot; }
    int32_t CurrentPack() const override { return selectedPack; }
    int32_t CurrentLevel() const override { return selectedLevel; }
    bool MapPickerMode() const override { return mapPickerMode; }
    void MoveToLevel(int32_t level, const std::string& mapName) override;
    const XmlContent& CurrentLevelDocument() const override { return currentMap; }
    std::optional<std::string> CurrentMapName() const override { return currentMapName; }
    void ReplaceLevelDocument(XmlContent document) override { currentMap = std::move(document); }
    bool PlaytestActive() const override;
    bool TryLoadPlaytestLevel(XmlContent& document) override;
    void StartPlaytestWatch() override;
    void StopPlaytestWatch() override;
    PlaytestChange TakePlaytestChange() override;
    void PlaytestLevelBuilt(const std::string& refusal) override;
    bool TakeGreetingRequest() override { return std::exchange(greetingPending, false); }
    // The watch of the playtest file while a level screen shows it.
    std::shared_ptr<CustomLevelWatcher> playtestWatcher;
    // A build of the playtest level has succeeded in this run.
    bool playtestLevelPlayed = false;

    // ---- Fades
    void OnControllerViewShow(View* view) override;
    void OnControllerViewHide(View* view) override;
    void DrawViewTransition();
    float TransitionProgress() const;
    bool TransitionRunning() const { return transitionEndTime != -1; }
    // Releases both grabs' device textures and forgets them; answers how many there were.
    int DropTransitionCaptures();

    // ---- Screen flow
    void LoadStartup();
    void Activate() override;
    void OnChildDeactivated(int32_t childId) override;
    void BeginCustomLevelLoad();
    void ReloadCustomLevelThroughLoadingScreen();
    void EnsureCurrentMapLoaded();
    void TrackSessionResources(const std::vector<std::string>& names);
    void PrepareMapAndEnsureResources(const XmlContent& document,
                                      const std::optional<std::string>& name) override;
    void RecreateLoadingController() override;
    void DeleteMenu();
    void PrebuildMenuControllers() override;

    // Installs a child under an id; a child it replaces is disposed at the end of the tick.
    void InstallChild(int32_t childId, std::shared_ptr<ViewController> child);
    // Takes a child out of the tree; it is disposed at the end of the tick, since one of its own
    // methods may still be running.
    void RetireChild(int32_t childId);
    // Disposes the controllers retired so far.
    void DisposeRetiredControllers();
    size_t RetiredCount() const { return retiredControllers.size(); }

    // ---- Background prefetch of the current pack
    void StartBoxResourceScanIfNeeded();
    void QueueOrPollBoxPrefetch();
    void PollBoxResourceScan();
    void QueueRemainingBoxResourcesForPrefetch(const std::set<std::string>& names);
    void DrainPrefetchQueue();
    void StopGameplayPrefetch();

protected:
    void Dispose(bool disposing) override;

private:
    std::shared_ptr<LoadingController> Loading() const;
    std::shared_ptr<MenuController> Menu() const;
    void MakeLoadingTheResourceDelegate();
    // A fresh session for a new level: its document, and the game pack, the pack's backgrounds and the
    // level's own resources loaded incrementally behind the loading screen. Answers the level's names.
    std::vector<std::string> LoadLevelBehindLoadingScreen(bool scanThePack);
    // Forgets the running scan without waiting for it; it is waited for only when the root is disposed.
    void AbandonBoxScan();
    void ShowMenuAfterStartup();
    void StartLevelFromMenu();
    void BuildScreenAfterLoading();
    void LeaveLevel(int32_t exitCode);
    void ShowMenuFromLoading(int32_t mode);
    int32_t FadeIfRenderable() const;
    // Clears to black, draws the view and grabs the frame into `grab`.
    void GrabView(View* view, std::shared_ptr<Texture2D>& grab);
    static void ReleaseGrab(std::shared_ptr<Texture2D>& grab);
    void StopTimer(int32_t& timerId);
    // Whether the scan finished, and its result when it succeeded.
    bool ScanFinished() const;
    ScanResult ScanResultNow() const;

    std::vector<std::shared_ptr<ViewController>> retiredControllers;
    std::vector<std::shared_future<ScanResult>> abandonedScans;
};

}  // namespace corvx
