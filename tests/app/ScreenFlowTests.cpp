// The root's screen flow with the stand-in screens: start-up to menu, menu to loading to game, and the
// way back by each exit code, with what each step loads and frees.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/GameLifecycle.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/HeadlessHost.h"
#include "app/RootController.h"
#include "app/SceneFlashEffects.h"
#include "app/playtest/CustomLevelSession.h"
#include "content/PackConfig.h"
#include "content/ResourceMgr.h"
#include "core/SystemEnvironment.h"
#include "game/GameController.h"
#include "game/GameScene.h"
#include "game/ResultsBox.h"
#include "host/posix/PosixSystemEnvironment.h"
#include "levels/LevelResourceScanner.h"
#include "levels/LevelsList.h"
#include "menus/LoadingController.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/SkinSelectionView.h"
#include "menus/StartupController.h"
#include "platform/PlatformServices.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/CapturingLog.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"
#include "support/MenuViews.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Boots the whole game without a window for each test, with two packs and platform services that
// count their calls, then moves it on by ticks alone. ToMenu and ToGame carry a test from the
// startup screen to the state it begins in, and Screen gives access to the controller then shown.
// Screens are freed as the root moves on, so a test looks a controller up when it needs it and
// watches the end of one through a weak pointer.
class ScreenFlow : public FrameTest {
protected:
    // The packs and both services are put in place before Initialize because the boot already uses
    // them: the first test finds one setup call and one start call with no tick in between. A
    // subclass that wants other packs has to change the member before this runs.
    void SetUp() override {
        FrameTest::SetUp();
        PackConfig::ReplacePacks(packs);
        PlatformServices::RichPresence = presence;
        PlatformServices::UpdateService = updates;
        // The menus are built from the generated content's pictures, as in the headless run.
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), nullptr, 2560, 1440,
                                  Language::LANGEN, 1);
    }

    static std::shared_ptr<RootController> Root() { return Application::CurrentRootController(); }
    // Gives null when the slot is empty and also when it holds a controller of another type. Most
    // callers dereference the result directly, so the screen must be known to be up. The result
    // also owns the screen: kept in a variable, it holds the controller alive past the point where
    // the root lets it go.
    template <typename T>
    static std::shared_ptr<T> Screen(int32_t id) {
        return std::dynamic_pointer_cast<T>(Root()->GetChild(id));
    }
    static void Tick(int count = 1) { TickFrames(count); }
    // Ticks until the named screen is active (at most ten seconds of ticks).
    static void TickUntil(const std::string& screen) { TickUntilScreen(screen, 600); }
    // Ticks until the loader bar is full and the splash plays.
    static void TickUntilSplash() {
        TickUntilMenuLoaded();
        const auto startup = Screen<StartupController>(RootController::StartupChild);
        for (int i = 0; i < 600 && startup->phase != StartupController::SplashPhase; ++i) Tick();
        // A fatal assertion in a helper returns from the helper only. The calling test goes on, so
        // a failure here can be followed by others that merely result from it.
        ASSERT_EQ(startup->phase, StartupController::SplashPhase);
    }
    // Works once per test: the startup slot is emptied when the menu opens, so a second call would
    // dereference a null controller. The splash does not run to its end here; the flag that marks
    // it finished is set by hand.
    static void ToMenu() {
        TickUntilSplash();
        Screen<StartupController>(RootController::StartupChild)->splashFinished = true;
        TickUntil("menu");
    }
    // Pack and level are indexes from zero, so (0, 0) is the level in 1_1.xml. Starts from the
    // startup screen, like ToMenu, and so can also be used only once in a test.
    static void ToGame(int32_t pack, int32_t level) {
        ToMenu();
        PressLevel(pack, level);
        TickUntil("game");
    }
    // Looks only at names still waiting in the load queue. A name that was never asked for and one
    // that has already left the queue both give false.
    static bool Queued(const std::string& name) {
        const auto& queue = ResourceMgr::Shared()->loadQueue;
        return std::find(queue.begin(), queue.end(), name) != queue.end();
    }

    // The pack list the run starts with.
    std::vector<PackDefinition> packs{{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                                      {10, 6, 1, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}}};
    // The fixture shares both recorders with PlatformServices, so a test can read the counts while
    // the game calls the same objects.
    std::shared_ptr<RecordingRichPresence> presence = std::make_shared<RecordingRichPresence>();
    std::shared_ptr<RecordingUpdateService> updates = std::make_shared<RecordingUpdateService>();
};

TEST_F(ScreenFlow, LaunchShowsTheStartupScreenWhichPrebuildsTheMenuOnceItsResourcesAreLoaded) {
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "startup");
    EXPECT_EQ(Root()->activeController, Root()->GetChild(RootController::StartupChild).get());
    EXPECT_EQ(presence->setupCalls, 1);
    EXPECT_EQ(updates->startCalls, 1);
    // Null at this point and set after the ticks below, which ties the building of the menu to the
    // end of loading and not to the launch.
    EXPECT_EQ(Root()->prebuiltMenu, nullptr);

    TickUntilMenuLoaded();
    EXPECT_TRUE(Screen<StartupController>(RootController::StartupChild)->resourcesLoaded);
    EXPECT_NE(Root()->prebuiltMenu, nullptr);
    EXPECT_NE(Root()->prebuiltLoading, nullptr);
    Tick(10);
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "startup");  // until the splash is over
}

TEST_F(ScreenFlow, TheEndOfStartupShowsThePrebuiltMainMenuAndFreesTheStartupScreen) {
    TickUntilSplash();
    // The test measures the difference from here, so calls made during startup do not matter.
    const int menuCallsBefore = presence->menuCalls;
    // A strong reference taken before the change, because the root clears prebuiltMenu when it
    // shows the menu. Comparing the child with it afterwards proves that the prebuilt object
    // itself is shown and not a second one.
    const auto prebuilt = Root()->prebuiltMenu;
    // Weak, so that the test does not keep the startup screen alive. That it has expired after the
    // tick shows that no other owner is left, which an empty child slot alone would not prove.
    std::weak_ptr<ViewController> startup = Root()->GetChild(RootController::StartupChild);
    Screen<StartupController>(RootController::StartupChild)->splashFinished = true;
    Tick();

    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "menu");
    EXPECT_EQ(Root()->GetChild(RootController::MenuChild), prebuilt);
    EXPECT_EQ(prebuilt->activeViewID, MenuController::MainMenuView);
    EXPECT_NE(Screen<LoadingController>(RootController::LoadingChild), nullptr);
    EXPECT_EQ(Root()->GetChild(RootController::StartupChild), nullptr);
    EXPECT_TRUE(startup.expired());
    EXPECT_EQ(Root()->prebuiltMenu, nullptr);
    EXPECT_EQ(presence->menuCalls, menuCallsBefore + 1);
    EXPECT_EQ(Root()->transitionType, RootController::NoTransition);  // no renderer, no fade
}

TEST_F(ScreenFlow, AChosenLevelLoadsBehindTheLoadingScreenAndThenBuildsTheGame) {
    ToMenu();
    // The menu must be gone while the level loads, not only hidden, so its lifetime is watched
    // without owning it.
    std::weak_ptr<ViewController> menu = Root()->GetChild(RootController::MenuChild);
    PressLevel(1, 2);
    TickUntil("loading");

    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
    EXPECT_TRUE(menu.expired());
    EXPECT_EQ(Screen<LoadingController>(RootController::LoadingChild)->mode, LoadingController::BuildGame);
    EXPECT_EQ(Root()->selectedPack, 1);
    EXPECT_EQ(Root()->selectedLevel, 2);
    EXPECT_EQ(Root()->selectedSaveSlot, 1);
    // File names count from one where the indexes count from zero: pack 1 and level 2 give
    // "2_3.xml".
    EXPECT_EQ(Root()->currentMapName, "2_3.xml");
    EXPECT_TRUE(Root()->currentMap);
    // The game pack, the pack's background and the level's own resources are loading.
    EXPECT_TRUE(Queued("hud_ui") || Root()->sessionResources.contains("hud_ui"));
    // The background named by the second entry of the fixture's pack list, which is pack index 1.
    EXPECT_TRUE(Queued("bgr_02_p1"));
    // The session set names what this level has claimed. It is emptied when the level is left, as
    // the exit code tests check.
    EXPECT_TRUE(Root()->sessionResources.contains("obj_star_idle"));

    TickUntil("game");
    // The root handed the greeting to the level's scene: its first monster greets 1.3 s after the start
    // (the other pending call is the candy's blink 1.0 s after the start).
    EXPECT_FALSE(Root()->greetingPending);
    const auto game = Screen<GameController>(RootController::GameChild);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->Scene(), nullptr);
    EXPECT_FALSE(game->Scene()->Monsters().greetingRequested);
    EXPECT_EQ(game->Scene()->dispatcher->PendingCount(), 2);
    // Explosions and chain cuts play as the game's Flash-XML effects.
    EXPECT_NE(std::dynamic_pointer_cast<SceneFlashEffects>(game->Scene()->effects), nullptr);
    EXPECT_EQ(Root()->activeController, Root()->GetChild(RootController::GameChild).get());
}

// One row of the exit table. The rows below are filled by position, so a field that is moved or
// inserted here must be moved in each row too.
struct ExitCase {
    int32_t exitCode;
    int32_t pack;
    // Sets PackConfig::OutroVideo before the level starts. It changes the outcome only when the
    // finished pack is the last one.
    bool outroVideo;
    int32_t loadingMode;
    // The view the menu is asked to open first, compared with firstView. It differs from shownView
    // only in the row where the movie view comes first.
    int32_t menuView;
    int nextPackShown;
    // The view on screen once the menu is up (the outro ends at once without a video player).
    int32_t shownView;
};

// Each row runs as a test of its own with a fresh boot, so no row sees the screens or resources of
// another.
class LeavingALevel : public ScreenFlow, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(LeavingALevel, OpensTheMenuAtTheViewTheExitCodeAsksFor) {
    const ExitCase& c = GetParam();
    if (c.outroVideo) PackConfig::OutroVideo = "outro";
    ToGame(c.pack, 0);
    std::weak_ptr<ViewController> game = Root()->GetChild(RootController::GameChild);
    const int menuCallsBefore = presence->menuCalls;
    // The controller is held only by the temporary in this statement. In a named variable it would
    // stay alive, and the check below that the game has expired would fail.
    Screen<GameController>(RootController::GameChild)->LeaveLevel(c.exitCode);
    // One tick is enough for the root to free the game, empty the session's resources and put the
    // loading screen up. The menu comes later, once loading has finished.
    Tick();

    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
    EXPECT_TRUE(game.expired());
    EXPECT_TRUE(Root()->sessionResources.empty());
    EXPECT_EQ(Screen<LoadingController>(RootController::LoadingChild)->mode, c.loadingMode);
    EXPECT_EQ(presence->menuCalls, menuCallsBefore + 1);
    // Only the level selection keeps the pack's box covers.
    EXPECT_EQ(Queued(c.pack == 0 ? "bgr_01_cover" : "bgr_02_cover"),
              c.exitCode == GameController::ExitToLevelSelection);

    TickUntil("menu");
    const auto menu = Screen<MenuController>(RootController::MenuChild);
    // The view asked for and the view on screen are checked apart. For the last pack with an
    // outro, firstView stays MovieView while activeViewID has already moved on to the pack
    // selection.
    EXPECT_EQ(menu->firstView, c.menuView);
    EXPECT_EQ(menu->activeViewID, c.shownView);
    EXPECT_EQ(menu->nextPackShown, c.nextPackShown);
}

// The three finished-pack rows separate the two conditions for the outro. Pack 0 with a video is
// not the last of the two packs and goes to the pack selection; pack 1 without a video does the
// same; only pack 1 with a video opens the movie view. All three expect nextPackShown to be 1, and
// the other exits expect 0.
INSTANTIATE_TEST_SUITE_P(
    ExitCodes, LeavingALevel,
    ::testing::Values(ExitCase{GameController::ExitToMainMenu, 0, false, LoadingController::MainMenu,
                               MenuController::MainMenuView, 0, MenuController::MainMenuView},
                      ExitCase{GameController::ExitToLevelSelection, 1, false,
                               LoadingController::LevelSelection, MenuController::LevelSelectionView, 0,
                               MenuController::LevelSelectionView},
                      ExitCase{GameController::ExitPackFinished, 0, true, LoadingController::PackFinished,
                               MenuController::PackSelectionView, 1, MenuController::PackSelectionView},
                      ExitCase{GameController::ExitPackFinished, 1, false, LoadingController::PackFinished,
                               MenuController::PackSelectionView, 1, MenuController::PackSelectionView},
                      ExitCase{GameController::ExitPackFinished, 1, true, LoadingController::PackFinished,
                               MenuController::MovieView, 1, MenuController::PackSelectionView}));

TEST_F(ScreenFlow, APackAfterAComingSoonPackIsTheLastPackWhenFinished) {
    // A coming-soon pack in the middle: the pack after it is the last one with levels.
    PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                              {0, 0, 0, true},
                              {10, 6, 1, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}}});
    // SetUp has already booted the game with two packs, so the levels list is reset to follow the
    // three set here.
    LevelsList::Reset();
    PackConfig::OutroVideo = "outro";
    // The shipped content has no third pack's files: the first level's document stands in for it.
    ToMenu();
    // The 2 and the 0 are the pack and level indexes, matching the name 3_1.xml. Handing the
    // document over directly takes the place of pressing a level button, which would need that
    // file in the content.
    Root()->SelectLevelToPlay(1, 2, 0, "3_1.xml", ContentPaths::LoadXml("maps/1_1.xml"));
    // No button was pressed, so the test ends the menu itself. That is what lets the root go on to
    // the loading screen.
    Screen<MenuController>(RootController::MenuChild)->Deactivate();
    TickUntil("game");
    Screen<GameController>(RootController::GameChild)->LeaveLevel(GameController::ExitPackFinished);
    TickUntil("menu");
    // MovieView is asked for only after the last pack, so this shows that index 2 counts as the
    // last one although the entry before it has no levels.
    EXPECT_EQ(Screen<MenuController>(RootController::MenuChild)->firstView, MenuController::MovieView);
}

TEST_F(ScreenFlow, APlaytestReloadReplacesTheGameBehindTheLoadingScreen) {
    ToGame(0, 0);
    std::weak_ptr<ViewController> first = Root()->GetChild(RootController::GameChild);
    // The new document is put into the root before the level is left. The reload goes through the
    // loading screen and back to the game without any level being chosen in a menu.
    Root()->currentMap = ContentPaths::LoadXml("maps/1_2.xml");
    Screen<GameController>(RootController::GameChild)->LeaveLevel(GameController::ExitPlaytestReload);
    Tick();
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
    EXPECT_EQ(Root()->GetChild(RootController::GameChild), nullptr);

    TickUntil("game");
    // Checked as well as the filled slot below: the old controller has to be destroyed, so the
    // game now on screen must be a new object.
    EXPECT_TRUE(first.expired());
    EXPECT_NE(Root()->GetChild(RootController::GameChild), nullptr);
    // An empty menu slot shows that the reload returned straight to the game.
    EXPECT_EQ(Root()->GetChild(RootController::MenuChild), nullptr);
}

TEST_F(ScreenFlow, ALoadingModeTheRootDoesNotKnowShowsTheMainMenuAndIsLogged) {
    ToGame(0, 0);
    Screen<GameController>(RootController::GameChild)->LeaveLevel(GameController::ExitToMainMenu);
    Tick();
    // Set after the root has opened the loading screen with a valid mode and before loading ends.
    // The root reads the mode when loading finishes, so it meets 9 there and falls back to the
    // main menu.
    Screen<LoadingController>(RootController::LoadingChild)->mode = 9;
    ScopedLogCapture log;
    TickUntil("menu");
    EXPECT_EQ(Screen<MenuController>(RootController::MenuChild)->activeViewID, MenuController::MainMenuView);
    EXPECT_TRUE(
        log->Contains("Loading finished in unknown mode 9; showing the main menu.", "UnknownLoadingMode"));
}

TEST_F(ScreenFlow, AnExitCodeTheRootDoesNotKnowOnlyResumesTheRoot) {
    ToGame(0, 0);
    // 7 stands for a code the root has no case for. No loading screen follows, so no child is
    // active, yet the root itself stays active.
    Screen<GameController>(RootController::GameChild)->LeaveLevel(7);
    Tick();
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "none");
    EXPECT_EQ(Root()->controllerState, ViewController::Active);
}

TEST_F(ScreenFlow, TheGamePackLoadsTheCandyChosenNowNotTheOneAtStartup) {
    // Read before the preference changes, to fix what the list held at startup. The candy sits at
    // index 2 of the list, so a change in the list's order has to be followed here.
    EXPECT_EQ(RootController::PackGame()[2], "candies/obj_candy_01_new");
    // Changed after the boot and before the level loads, so the right candy appears only if the
    // list is worked out at load time. The stored index counts from zero: 4 selects obj_candy_05.
    Preferences::SetIntForKey(4, PreferenceKeys::SelectedCandy, false);
    // Capturing starts before the menu and the level load, so the check that the old candy is
    // absent covers the whole way into the game.
    ScopedLogCapture log;
    ToGame(0, 0);
    EXPECT_TRUE(log->Contains("Loading resource 'candies/obj_candy_05'", "ResourceLoading"));
    EXPECT_FALSE(log->Contains("Loading resource 'candies/obj_candy_01_new'", "ResourceLoading"));
}

TEST_F(ScreenFlow, TheMenuLoadsOnlyTheBackdropOfTheSeasonItShows) {
    // Each backdrop is a full-window atlas: one not shown is memory for nothing.
    ScopedLogCapture log;
    ToMenu();
    int loaded = 0;
    // The closing quote belongs to the text searched for. Without it, the search for "menu_bgr"
    // would also match the lines for "menu_bgr_xmas" and "menu_bgr_halloween", and the count could
    // be wrong.
    for (const std::string name : {"menu_bgr", "menu_bgr_xmas", "menu_bgr_halloween"})
        loaded += log->Contains("Loading resource '" + name + "'", "ResourceLoading") ? 1 : 0;
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(
        log->Contains("Loading resource '" + MenuBackdrop::ClassicBackdrop() + "'", "ResourceLoading"));
}

// Each box sheet is a large atlas: the second is loaded only when a pack's box is on it.
class MenuBoxSheets : public ScreenFlow, public ::testing::WithParamInterface<bool> {
protected:
    // Done in the constructor because SetUp passes the list to PackConfig and boots with it. A
    // change in the test body would come after that.
    MenuBoxSheets() {
        if (GetParam()) packs[1].PackSpritesheet = "menu_pack_selection2";
    }
};

TEST_P(MenuBoxSheets, TheMenuLoadsTheSheetsItsPacksDraw) {
    const std::vector<std::string>& menuPack = RootController::PackMenuClassic();
    EXPECT_EQ(std::count(menuPack.begin(), menuPack.end(), "menu_pack_selection"), 1);
    // First the list of names is checked, then, after the menu is up, the cache. The list shows
    // what would be requested, the cache what was really loaded and kept.
    EXPECT_EQ(std::count(menuPack.begin(), menuPack.end(), "menu_pack_selection2"), GetParam() ? 1 : 0);
    ToMenu();
    // The strip is built with the menu: each box's sheet is loaded, and no other.
    ASSERT_NE(PackViewOf(*Screen<MenuController>(RootController::MenuChild))->packStrip, nullptr);
    const auto& cached = ResourceMgr::Shared()->resources;
    EXPECT_EQ(cached.count("menu_pack_selection"), 1u);
    EXPECT_EQ(cached.count("menu_pack_selection2"), GetParam() ? 1u : 0u);
}

// Runs the test with false, where both packs use the first sheet, and with true, where the second
// pack names the second sheet.
INSTANTIATE_TEST_SUITE_P(SecondSheetUsed, MenuBoxSheets, ::testing::Bool());

// Needs no fixture: only the lists of names are read, and nothing is booted or loaded.
TEST(MenuPacks, TheVantrelLookLoadsNoneOfTheClassicBackdropsOrBoxSheets) {
    for (const std::string name : {"menu_pack_selection", "menu_pack_selection2"})
        EXPECT_EQ(
            std::count(RootController::PackMenuWide().begin(), RootController::PackMenuWide().end(), name), 0)
            << name;

    for (const std::string name :
         {"menu_bgr", "menu_bgr_xmas", "menu_bgr_halloween", "menu_bgr_halloween_decorations"})
        EXPECT_EQ(
            std::count(RootController::PackMenuWide().begin(), RootController::PackMenuWide().end(), name), 0)
            << name;
    // The counterpart to the zeros above: the classic list does name its backdrop, and exactly
    // once.
    EXPECT_EQ(std::count(RootController::PackMenuClassic().begin(), RootController::PackMenuClassic().end(),
                         MenuBackdrop::ClassicBackdrop()),
              1);
}

TEST_F(ScreenFlow, TheSkinViewsPicturesLoadWhenItOpensAndAreFreedWhenItCloses) {
    const auto cached = [](const std::string& name) {
        return ResourceMgr::Shared()->resources.count(name) > 0;
    };
    ToMenu();
    Tick(5);
    const auto menu = Screen<MenuController>(RootController::MenuChild);
    // Without this check, pictures that the menu had already loaded would make the later check
    // pass whether or not the view loads anything.
    for (const std::string& name : CandySelectionView::SkinViewPictures()) EXPECT_FALSE(cached(name)) << name;

    menu->OnButtonPressed(MenuButtonId::CandyTab);  // the candy on the logo
    Tick();
    // The list covers the pictures of both tabs, so both have to be opened before every name can
    // be expected in the cache.
    menu->OnButtonPressed(MenuButtonId::TraceTab);  // the finger traces' pictures show on their tab
    Tick();
    ASSERT_EQ(menu->activeViewID, MenuController::CandySelectionView);
    for (const std::string& name : CandySelectionView::SkinViewPictures()) EXPECT_TRUE(cached(name)) << name;

    menu->OnButtonPressed(MenuButtonId::SkinSelectBack);
    Tick();
    EXPECT_EQ(menu->activeViewID, MenuController::MainMenuView);
    for (const std::string& name : CandySelectionView::SkinViewPictures()) EXPECT_FALSE(cached(name)) << name;
    // The view itself is gone too, not only its pictures.
    EXPECT_EQ(menu->Skins(), nullptr);
}

// Counts the heap trims the game asks for; everything else goes to the real environment.
class TrimCountingEnvironment final : public ISystemEnvironment {
public:
    std::string GetVariable(std::string_view name) const override { return real.GetVariable(name); }
    std::filesystem::path ExecutablePath() const override { return real.ExecutablePath(); }
    std::string LoginName() const override { return real.LoginName(); }
    std::string HomeFolder() const override { return real.HomeFolder(); }
    int64_t HeapBytes() const override { return real.HeapBytes(); }
    int64_t ResidentBytes() const override { return real.ResidentBytes(); }
    void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) const override {
        real.ReplaceFile(target, bytes);
    }
    // Only counts: the real trim is not called. The method is const, so the counter sits behind a
    // pointer, whose target may still be changed.
    void ReturnFreedHeap() const override { ++*trims; }
    PosixSystemEnvironment real;
    std::shared_ptr<int> trims = std::make_shared<int>(0);
};

TEST_F(ScreenFlow, TheHeapIsTrimmedOnceAfterEachScreenChangeAndNeverWhileAScreenRuns) {
    const auto environment = std::make_shared<TrimCountingEnvironment>();
    // Installed after SetUp has booted the game, so a trim made during the boot itself is not in
    // the count.
    SystemEnvironment::Install(environment);
    ToMenu();
    Tick(120);  // past the fade into the menu
    const int atMenu = *environment->trims;
    EXPECT_GE(atMenu, 1);
    // Another two seconds or so on the same screen. The count must stay exactly the same, since a
    // trim while a screen runs could cost a frame.
    Tick(120);
    EXPECT_EQ(*environment->trims, atMenu);

    PressLevel(0, 0);
    TickUntil("game");
    Tick(120);
    const int inGame = *environment->trims;
    EXPECT_GT(inGame, atMenu);
    Tick(120);
    EXPECT_EQ(*environment->trims, inGame);
    // The installed environment is shared by the whole process. The checks above are EXPECTs,
    // which do not end the test, so the real one is put back even when one of them fails.
    SystemEnvironment::Install(std::make_shared<PosixSystemEnvironment>());
}

TEST_F(ScreenFlow, WhileALevelIsPlayedTheRestOfThePacksResourcesArePrefetchedOneATick) {
    ToMenu();  // the menu's pictures come from the real content
    TempContentFolder content;
    content.Write("maps/1_1.xml", "<map/>");
    // Each map names objects the first level lacks, so there is something left to prefetch.
    // 1_3.xml is left out, which gives the box a gap in its level files.
    content.Write("maps/1_2.xml", "<map><pump/><bomb/></map>");
    content.Write("maps/1_4.xml", "<map><rocket/></map>");
    // The folder holds maps only: the game screen keeps the stand-in box, which needs no pictures.
    ResultsBox::Create = nullptr;
    PressLevel(0, 0);
    TickUntil("game");
    const size_t atStart = Root()->sessionResources.size();
    // Names are resolved first and those that do not resolve are dropped, so the test waits only
    // for resources that can be loaded.
    std::set<std::string> wanted;
    for (const std::string& name : LevelResourceScanner::GetBoxResources(0)) {
        std::string resolved;
        if (ResourceMgr::TryResolveResource(name, resolved)) wanted.insert(resolved);
    }
    ASSERT_GT(wanted.size(), atStart);  // the other levels need more than the first one
    ASSERT_TRUE(Root()->boxScanTask);
    Root()->boxScanTask->wait();  // the scan runs on a pool thread, in real time
    // The finished scan is noticed on a later tick, which then starts the drain timer. -1 means
    // that no timer is running.
    for (int i = 0; i < 600 && Root()->prefetchDrainTimer == -1; ++i) Tick();
    ASSERT_NE(Root()->prefetchDrainTimer, -1);
    const size_t beforeOneTick = Root()->sessionResources.size();
    Tick();
    // At most one more name, not exactly one, because a tick need not add any. Loading several at
    // once would hold up the running level.
    EXPECT_LE(Root()->sessionResources.size(), beforeOneTick + 1);
    for (int i = 0; i < 600 && Root()->prefetchDrainTimer != -1; ++i) Tick();
    EXPECT_EQ(Root()->prefetchDrainTimer, -1);
    // Either place counts: a resource may already be in the cache without having been added to the
    // level's own set.
    for (const std::string& name : wanted)
        EXPECT_TRUE(Root()->sessionResources.contains(name) ||
                    ResourceMgr::Shared()->resources.contains(name))
            << name;
}

TEST_F(ScreenFlow, LeavingALevelStopsThePrefetch) {
    ToGame(0, 0);
    // Filling the queue by hand starts the drain timer at once, so the test does not depend on
    // when the background scan ends.
    Root()->QueueRemainingBoxResourcesForPrefetch({"obj_bomb", "obj_pump"});
    ASSERT_NE(Root()->prefetchDrainTimer, -1);
    Screen<GameController>(RootController::GameChild)->LeaveLevel(GameController::ExitToMainMenu);
    // Both timers and the queue have to be cleared. A drain that kept running would load the old
    // level's resources behind the menu.
    Tick();
    EXPECT_EQ(Root()->prefetchDrainTimer, -1);
    EXPECT_EQ(Root()->boxScanPollTimer, -1);
    EXPECT_TRUE(ResourceMgr::Shared()->prefetchQueue.empty());
}

TEST_F(ScreenFlow, TheNextLevelFromTheSceneLoadsOnlyItsOwnResourcesAtOnce) {
    ToGame(0, 0);
    ScopedLogCapture log;
    // The caller sets the level index before preparing the map. The "ready" line below reports
    // "pack 0 level 1" from it.
    Root()->selectedLevel = 1;
    Root()->PrepareMapAndEnsureResources(ContentPaths::LoadXml("maps/1_2.xml"), std::string("1_2.xml"));
    EXPECT_EQ(Root()->currentMapName, "1_2.xml");
    EXPECT_TRUE(ResourceMgr::Shared()->loadQueue.empty());  // loaded at once
    EXPECT_FALSE(log->Contains("Loading resource 'menu_buttons'", "ResourceLoading"));
    // Capturing began with the game already up, so this line comes from the call above: it
    // requests the game's resources again and leaves the menu's alone.
    EXPECT_TRUE(log->Contains("Loading resource 'hud_ui'", "ResourceLoading"));
    EXPECT_TRUE(log->Contains("Level pack 0 level 1 '1_2.xml' ready in ", "LevelReady"));
    // No tick has run since the call, and the game is still the active screen: this way to the
    // next level does not use the loading screen.
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "game");
}

// Does not build on ScreenFlow, whose SetUp would boot the normal start. Here the level path must
// be activated before Initialize, so each test boots the game itself.
class PlaytestStart : public FrameTest {};

TEST_F(PlaytestStart, ALevelFileGoesStraightBehindTheLoadingScreenIntoTheGame) {
    const std::string path = std::string(CORVX_CONTENT_DIR) + "/maps/1_3.xml";
    CustomLevelSession::Activate(path);
    GameBootstrap::Initialize(nullptr, nullptr, 2560, 1440, Language::LANGEN, 1);
    ResultsBox::Create = nullptr;  // no pictures without an asset platform: the stand-in box
    const auto root = Application::CurrentRootController();
    // True straight after the boot, without a tick.
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "loading");
    EXPECT_EQ(root->GetChild(RootController::StartupChild), nullptr);
    // A playtest keeps the full path as the map's name, not a short form such as "1_3.xml".
    EXPECT_EQ(root->currentMapName, path);
    // At most 600 ticks of 16 ms, or 9.6 seconds of game time. The loop ends either way, and the
    // check after it decides.
    for (int i = 0; i < 600 && HeadlessHost::ActiveControllerName() != "game"; ++i) GameLifecycle::Tick(16);
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "game");
}

TEST_F(PlaytestStart, ALevelFileThatCannotBeReadIsReportedAndTheGameStillBuilt) {
    // The folder exists but no such file is written, so the path is well formed and only the file
    // is absent.
    const std::string path = SaveFolder().string() + "/gone.xml";
    CustomLevelSession::Activate(path);
    ScopedLogCapture log;
    ::testing::internal::CaptureStderr();
    GameBootstrap::Initialize(nullptr, nullptr, 2560, 1440, Language::LANGEN, 1);
    ResultsBox::Create = nullptr;  // no pictures without an asset platform: the stand-in box
    // The whole output is compared, so the message must be printed exactly once and with nothing
    // else. Reading it also ends the capture before the ticks begin.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Level file not found: " + path + "\n");
    EXPECT_TRUE(log->Contains("Playtest level rejected: Level file not found: " + path, "LevelRejected"));
    const auto root = Application::CurrentRootController();
    // The root holds no map, yet the ticks below must still reach the game instead of stopping at
    // the loading screen.
    EXPECT_FALSE(root->currentMap);
    for (int i = 0; i < 600 && HeadlessHost::ActiveControllerName() != "game"; ++i) GameLifecycle::Tick(16);
    EXPECT_EQ(HeadlessHost::ActiveControllerName(), "game");
}

}  // namespace
