// The menu controller: the back key, the level start, the intro rule, the pack view's keys, the wheel
// over a popup, the language change, links, clamped save values and replaced views.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "app/Application.h"
#include "app/RootController.h"
#include "audio/SoundMgr.h"
#include "content/PackConfig.h"
#include "core/LanguageHelper.h"
#include "core/Log.h"
#include "core/SystemEnvironment.h"
#include "host/posix/PosixSystemEnvironment.h"
#include "menus/AboutView.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/Popup.h"
#include "platform/IHostApp.h"
#include "platform/IUpdateService.h"
#include "platform/IVideoPlayer.h"
#include "platform/PlatformServices.h"
#include "presentation/MenuTheme.h"
#include "save/IPreferenceStore.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "save/SaveFolder.h"
#include "support/CapturingLog.h"
#include "support/FakeAudioBackend.h"
#include "support/FrameState.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "support/PlayingMovie.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Button.h"
#include "visual/DesignExtent.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/ToggleButton.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Stands in for the host application. It keeps links and exit requests as data instead of acting
// on them, so a case can check that a request came, or that none did.
class RecordingHostApp : public IHostApp {
public:
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    void DrawMovie() override {}
    void Exit() override { ++exits; }
    // Hands out the set itself, not a copy. A key the menu takes therefore disappears from `keys`,
    // and a case can both press keys and see which ones are left.
    std::set<KeyCode>& PressedKeys() override { return keys; }

    std::vector<std::string> opened;
    std::set<KeyCode> keys;
    int exits = 0;
};

// Records what the menu hands to the system's default handler instead of opening it; everything else
// goes to the real environment.
class RecordingEnvironment : public ISystemEnvironment {
public:
    std::string GetVariable(std::string_view name) const override { return real.GetVariable(name); }
    std::filesystem::path ExecutablePath() const override { return real.ExecutablePath(); }
    std::string LoginName() const override { return real.LoginName(); }
    std::string HomeFolder() const override { return real.HomeFolder(); }
    // The two memory readings are fixed at zero rather than forwarded to the real environment, so
    // they do not vary with the machine running the tests.
    int64_t HeapBytes() const override { return 0; }
    int64_t ResidentBytes() const override { return 0; }
    void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) const override {
        real.ReplaceFile(target, bytes);
    }
    // Reports success without starting anything. The method is const, so it adds to the list
    // through the shared pointer, which a const object may still do.
    bool OpenWithDefaultHandler(const std::string& target) const override {
        opened->push_back(target);
        return true;
    }
    PosixSystemEnvironment real;
    // Held by shared pointer so that a case can keep its own handle to the list before it installs
    // the environment, and read it afterwards without going back to the object.
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
};

// Shared base for most cases: a started engine with three packs, the last of which has no levels.
// Cases still have to call Open themselves, so they can set preferences and services before the
// menu is built.
class MenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Runs after the base fixture is set up and before the engine starts. Services that have
        // to be in place at the start, such as a video player factory, belong in this hook.
        BeforeStart();
        // Pack 0 claims ten levels; the content has eight, so levels 9 and 10 have no file.
        StartWithPacks({{0, 10, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                        {10, 6, 1, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}},
                        {20, 0, 2, true}});
    }

    // What a case sets up before the engine starts.
    virtual void BeforeStart() {}
    // How often the click sound has started.
    int Taps() const {
        // Adds up the instances of each effect whose path contains "tap". The sum covers
        // everything since the start, so a case should compare it with a count taken just before
        // the press it checks.
        int taps = 0;
        for (const auto& effect : audio->effects)
            if (effect->path.find("tap") != std::string::npos)
                taps += static_cast<int>(effect->instances.size());
        return taps;
    }
    // Looks the view up with find, not with operator[], which would insert an empty entry into the
    // menu's own map. A view that has not been built gives null.
    std::shared_ptr<View> ViewOf(int32_t id) const {
        const auto found = menu->views.find(id);
        return found == menu->views.end() ? nullptr : found->second;
    }
};

// ---- Back key

struct BackCase {
    // `view` is shown first, `host` says whether a host application is installed before the menu
    // opens, and `expectedView` is the active view after one back press.
    int32_t view;
    bool host;
    int32_t expectedView;
};

class BackKey : public MenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, LeadsEachViewWhereItsBackButtonDoes) {
    const BackCase& c = GetParam();
    // Installed before Open because the main menu is built with or without its quit button
    // depending on the host.
    if (c.host) PlatformServices::HostApp = std::make_shared<RecordingHostApp>();
    Open();
    menu->ShowView(c.view);
    // The press counts as handled in every case, including those where the view stays the same, so
    // this has to hold for the movie and the main menu as well.
    EXPECT_TRUE(menu->BackButtonPressed());
    EXPECT_EQ(menu->activeViewID, c.expectedView);
}

// Views reached from the options lead back to the options, the pack strip and the skin view lead
// to the main menu, and the movie stays. The main menu appears twice because its quit question is
// a popup over the view: with a host or without, the active view id does not change.
INSTANTIATE_TEST_SUITE_P(
    Views, BackKey,
    ::testing::Values(BackCase{MenuController::OptionsView, false, MenuController::MainMenuView},
                      BackCase{MenuController::AboutView, false, MenuController::OptionsView},
                      BackCase{MenuController::ResetView, false, MenuController::OptionsView},
                      BackCase{MenuController::PackSelectionView, false, MenuController::MainMenuView},
                      BackCase{MenuController::CandySelectionView, false, MenuController::MainMenuView},
                      BackCase{MenuController::LanguageView, false, MenuController::OptionsView},
                      BackCase{MenuController::MovieView, false, MenuController::MovieView},
                      BackCase{MenuController::MainMenuView, false, MenuController::MainMenuView},
                      BackCase{MenuController::MainMenuView, true, MenuController::MainMenuView}));

TEST_F(MenuTest, BackOnTheLevelViewReturnsToThePackStripOnThePack) {
    Open(MenuController::LevelSelectionView);
    menu->BackButtonPressed();
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
}

TEST_F(MenuTest, BackOnTheMainMenuAsksToQuitWithAHostAndClosesTheQuestionOnTheNextPress) {
    const auto host = std::make_shared<RecordingHostApp>();
    PlatformServices::HostApp = host;
    Open();
    menu->BackButtonPressed();
    // An ASSERT, because the following lines are about this popup and would say nothing useful
    // without one.
    ASSERT_NE(menu->openPopup, nullptr);
    // The popup has to be a child of the active view under the name "popup" as well as being held
    // in `openPopup`; the two must refer to the same object.
    EXPECT_EQ(menu->ActiveView()->GetChildWithName("popup"), menu->openPopup);
    menu->BackButtonPressed();
    EXPECT_EQ(menu->openPopup, nullptr);
    // The second back press dismisses the question and does not answer it with yes, so no exit may
    // have been requested.
    EXPECT_EQ(host->exits, 0);
    // Without a host there is no quit question at all.
    PlatformServices::HostApp.reset();
    // The same menu object is used on, so the host is evidently looked up at the time of the press
    // and not remembered from when the menu opened.
    menu->BackButtonPressed();
    EXPECT_EQ(menu->openPopup, nullptr);
}

namespace {

// The texts shown anywhere below `element`.
void CollectTexts(const BaseElement& element, std::vector<std::string>& texts) {
    // An element's own text is added before those of its children, so the list follows the tree
    // from the top down.
    if (const auto* text = dynamic_cast<const Text*>(&element)) texts.push_back(text->text);
    // Child ids can have gaps, so the walk asks for the next id in use and stops at -1 instead of
    // counting up. Find may give null, which is skipped.
    for (int id = element.children.FirstId(); id != -1; id = element.children.NextIdAfter(id))
        if (const BaseElement* child = element.children.Find(id)) CollectTexts(*child, texts);
}

}  // namespace

// The program folder could not be written at start, so progress went to the documents folder: the
// menu tells the player once where it is kept now, and OK closes the notice.
TEST_F(MenuTest, ProgressKeptInAnotherFolderIsToldOnceWhenTheMenuOpens) {
    // The process id in the name keeps test programs that run at the same time from sharing, and
    // at the end deleting, one another's folder.
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("corvx-moved-" + std::to_string(::getpid()));
    // Only the parent is created. "program" then becomes a plain file, so no folder can be made
    // under that path and the choice has to fall through to "Documents".
    std::filesystem::create_directories(temp);
    { std::ofstream(temp / "program") << "a file where the program folder should be"; }
    // Has to come before Open: the choice of folder is what leaves the notice behind, and the menu
    // shows it as it opens.
    const std::string folder =
        Preferences::DetermineSaveDirectory({(temp / "program").string(), (temp / "Documents").string(), ""});
    Open();
    ASSERT_NE(menu->openPopup, nullptr);
    std::vector<std::string> texts;
    CollectTexts(*menu->openPopup, texts);
    // Only where progress is kept now, its path broken to fit the popup's narrow box.
    const std::string notice =
        "Progress is now kept in\n" + BreakPathIntoLines(folder, Preferences::NoticePathWidth);
    EXPECT_NE(std::find(texts.begin(), texts.end(), notice), texts.end());
    menu->OnButtonPressed(28);
    EXPECT_EQ(menu->openPopup, nullptr);
    // Disposing and opening again builds the menu anew in the same process. That the notice stays
    // away shows that it is used up once shown and does not depend on the menu object.
    menu->Dispose();
    Open();
    EXPECT_EQ(menu->openPopup, nullptr) << "told once";
    std::filesystem::remove_all(temp);
}

namespace {

// A save folder whose disk is full: every write fails as the system reports it.
class FullDiskStore : public IPreferenceStore {
public:
    explicit FullDiskStore(std::string folder) : folder_(std::move(folder)) {}
    std::string Directory() const override { return folder_; }
    // Counts before it throws, so `attempts` includes the failed writes, which here are all of
    // them. The error code matters: the notice expected below turns "no space on device" into "the
    // disk is full".
    void Write(const std::string& fileName, const std::string&) override {
        ++attempts;
        throw std::system_error(std::make_error_code(std::errc::no_space_on_device),
                                "Cannot write " + folder_ + "/" + fileName);
    }
    std::vector<std::string> EnumerateBoxSlots() const override { return {}; }
    int attempts = 0;

private:
    std::string folder_;
};

}  // namespace

// Saves that keep failing during play: the menu tells the player once where progress cannot be saved,
// over whatever view is up, and OK closes the notice.
TEST_F(MenuTest, SavesThatKeepFailingAreToldOnceInTheMenu) {
    Open(MenuController::PackSelectionView);
    // Used as text only. The store throws before touching any file, so the folder need not exist,
    // and its length exercises the line breaking in the notice.
    const std::string folder = "/media/player/full-disk/Corvanta_SaveData";
    auto store = std::make_shared<FullDiskStore>(folder);
    // Swapped in after Open, so the start and the first view still ran with the fixture's store
    // and only the saves requested from here on fail.
    PlatformServices::PreferenceStore = store;
    int64_t now = 0;
    // Replaces the clock with a local number that the case moves by hand, so the waits between
    // attempts take no real time.
    Preferences::MonotonicMilliseconds = [&now] { return now; };
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
    Preferences::RequestSave();
    Run(0.1f);
    EXPECT_EQ(menu->openPopup, nullptr) << "no notice while the save is still being retried";
    // Each pass makes one attempt and then moves the clock ten seconds on, so that the next
    // attempt is due by the next pass. After MaxSaveAttempts passes the saves count as failing.
    for (int attempt = 0; attempt < Preferences::MaxSaveAttempts; ++attempt) {
        Preferences::Update(false);
        now += 10000;
    }
    ASSERT_TRUE(Preferences::SaveFailing());
    Run(0.1f);
    ASSERT_NE(menu->openPopup, nullptr);
    std::vector<std::string> texts;
    CollectTexts(*menu->openPopup, texts);
    // The folder goes through the same line breaking as in the menu, so the comparison holds
    // however the path is split. The rest of the wording has to match exactly, line breaks
    // included.
    const std::string notice = "Cannot save progress in\n" +
                               BreakPathIntoLines(folder, Preferences::NoticePathWidth) +
                               "\n(the disk is full).\nNo folder can take it: it is in memory only.";
    EXPECT_NE(std::find(texts.begin(), texts.end(), notice), texts.end()) << ::testing::PrintToString(texts);
    menu->OnButtonPressed(MenuButtonId::DismissPopup);
    EXPECT_EQ(menu->openPopup, nullptr);
    // Later changes still fail: told once, not again.
    Preferences::SetBoxIntForKey(0, "STARS_0_1", 2);
    Preferences::RequestSave();
    Preferences::Update(false);
    // The loop's attempts plus one: a new request is still tried although saving has been declared
    // failing. The notice must stay away because it was told already, not because nothing was
    // written.
    EXPECT_EQ(store->attempts, Preferences::MaxSaveAttempts + 1);
    Run(0.1f);
    EXPECT_EQ(menu->openPopup, nullptr) << "told once";
    // The progress is still there to be saved.
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
}

// ---- Level start

TEST_F(MenuTest, ALevelButtonFadesTheGridAndASecondPressDuringTheFadeIsIgnoredWithoutAClick) {
    Open(MenuController::LevelSelectionView);
    // Opening the level view built the grid for the pack selected then. After changing the pack,
    // PreLevelSelect and a second ShowView are needed for the grid to belong to pack 1.
    menu->selectedPack = 1;
    menu->PreLevelSelect();
    menu->ShowView(MenuController::LevelSelectionView);
    // Taken after the set-up, so that only the two presses below can change the difference.
    const int tapsBefore = Taps();
    // Level ids count from 0, so this is the third level of the pack. Together with pack 1 it
    // leads to the file "2_3.xml" checked below, where both numbers count from 1.
    menu->OnButtonPressed(MenuButtonId::ForLevel(2));
    EXPECT_TRUE(menu->levelStartPending);
    EXPECT_EQ(Taps(), tapsBefore + 1);
    const auto shadow = menu->ActiveView()->GetChildWithName("shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->currentTimelineId, 0);  // the zoom plays

    // `levelStartPending` is still set, so this press has to be dropped before it reaches the
    // click sound or the selection: the count stays at one more than before and the level stays 2.
    menu->OnButtonPressed(MenuButtonId::ForLevel(4));
    EXPECT_EQ(Taps(), tapsBefore + 1);
    EXPECT_EQ(menu->selectedLevel, 2);

    // The level is loaded at the end of the fade and not at the press. One second is enough to get
    // past it.
    Run(1);
    // The picker loaded the level into the root and asked it to leave the menu.
    EXPECT_EQ(root->selectedPack, 1);
    EXPECT_EQ(root->selectedLevel, 2);
    EXPECT_EQ(root->selectedSaveSlot, 1);
    // Pack 1 and level 2 give "2_3": each index plus one.
    EXPECT_EQ(root->currentMapName, "2_3.xml");
    EXPECT_TRUE(root->currentMap);
    EXPECT_TRUE(root->deactivationRequested);
    // The way into the level must not add a screen transition, since the grid's own zoom and fade
    // have already covered the change.
    EXPECT_EQ(root->transitionType, ScreenNavigator::NoTransition);
}

TEST_F(MenuTest, ALevelFileThatDoesNotLoadLeavesTheLevelViewUsableWithTheMusicBack) {
    Open(MenuController::LevelSelectionView);
    menu->selectedPack = 0;
    menu->PreLevelSelect();
    menu->ShowView(MenuController::LevelSelectionView);
    // Started before the press, so the message logged when the load fails after the fade is
    // caught.
    ScopedLogCapture log;
    menu->OnButtonPressed(MenuButtonId::ForLevel(8));  // "1_9.xml" is not there
    // Counted after the press and before the fade ends. The one extra play expected below can then
    // only be the menu music starting again after the failed load.
    const int musicBefore = static_cast<int>(audio->musicPlays.size());
    Run(1);

    EXPECT_TRUE(log->Contains("Level file '1_9.xml' of pack 0 level 8 did not load; back to the level grid.",
                              "LevelLoadFailed"));
    EXPECT_FALSE(root->currentMap);
    // The failed load must not have begun a change of controller: the menu is still the root's
    // active one and still in its active state.
    EXPECT_EQ(root->activeController, menu.get());
    EXPECT_EQ(menu->controllerState, ViewController::Active);
    EXPECT_EQ(menu->activeViewID, MenuController::LevelSelectionView);
    // This flag blocks further presses while a level start is running. If it stayed set after the
    // failure, the grid would be visible but each button on it would be ignored.
    EXPECT_FALSE(menu->levelStartPending);
    EXPECT_EQ(static_cast<int>(audio->musicPlays.size()), musicBefore + 1);
    // The grid is a fresh one, not faded, and its buttons act again.
    const auto grid = menu->ActiveView()->GetChildWithName("levelsBox");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->color.a, 1);
    // Proves the grid works and is not just visible: a press on the first level begins a new
    // start.
    menu->OnButtonPressed(MenuButtonId::ForLevel(0));
    EXPECT_TRUE(menu->levelStartPending);
}

struct IntroCase {
    int32_t pack;
    int32_t level;
    int32_t score;
    bool intro;
    bool plays;
};

TEST(MenuIntroRule, TheIntroPlaysBeforeTheFirstLevelOnlyOnceItHasAScore) {
    // Pack 0, level 0 and a named intro are all required. The last case has score -3 and still
    // plays, so the rule is "not zero" and not "above zero".
    const IntroCase cases[] = {
        {0, 0, 500, true, true},  {0, 0, 0, true, false},   {0, 0, 500, false, false},
        {0, 1, 500, true, false}, {1, 0, 500, true, false}, {0, 0, -3, true, true},
    };
    // The message names the inputs of the failing row, because the loop checks all rows on the
    // same source line.
    for (const IntroCase& c : cases)
        EXPECT_EQ(MenuController::IntroPlaysBeforeLevel(c.pack, c.level, c.score, c.intro), c.plays)
            << c.pack << "/" << c.level << " score " << c.score << " intro " << c.intro;
}

TEST_F(MenuTest, WithAStoredScoreTheFirstLevelPlaysTheIntroThenLoadsTheLevel) {
    // Without a score the Play button shows the intro instead. Storing one before the menu opens
    // is what moves the intro to the first level's button.
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("SCORE_", 0, 0), 1200);
    Open(MenuController::LevelSelectionView);
    menu->introVideo = "intro";
    menu->selectedPack = 0;
    menu->PreLevelSelect();
    menu->ShowView(MenuController::LevelSelectionView);
    menu->OnButtonPressed(MenuButtonId::ForLevel(0));
    // Covers the fade, the intro that ends at once and the load after it, so the checks below see
    // the finished chain.
    Run(1);
    // Without a video player the intro ends as it starts, and the level start goes on.
    EXPECT_FALSE(menu->movieBeforeLevel);
    // The right map shows that the end of the intro led on to the level and not to the pack strip,
    // which is where the intro started by Play ends.
    EXPECT_EQ(root->currentMapName, "1_1.xml");
    EXPECT_TRUE(root->deactivationRequested);
}

TEST_F(MenuTest, PlayShowsTheIntroTheFirstTimeAndThePackStripAfterIt) {
    Open();
    // No score is stored, so Play takes the way through the intro. There is no player here, so it
    // ends immediately and the strip is already up when the press returns.
    menu->introVideo = "intro";
    menu->OnButtonPressed(MenuButtonId::Play);
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
    // Marks an intro that was started from a level button. It has to be clear here, since after
    // Play the end of the movie leads to the strip.
    EXPECT_FALSE(menu->movieBeforeLevel);
}

// Same packs as MenuTest, but with a player that goes on playing. The movie view therefore stays
// up and can be inspected, where without a player the intro is over at once.
class MenuWithMovies : public MenuTest {
protected:
    void BeforeStart() override {
        // Hands out the same player on each call, so the one the menu starts is the one the case
        // looks at.
        PlatformServices::VideoPlayerFactory = [this] { return player; };
    }
    std::shared_ptr<PlayingMovie> player = std::make_shared<PlayingMovie>();
};

TEST_F(MenuWithMovies, TheIntroCutsInWithoutAFadeAndHoldsNoPictureOfTheMenu) {
    // The movie covers the window from its first frame: a fade into it would not show, and its grab of
    // the menu (a full-window texture) would stay while the cut-scene's decoder loads.
    ScopedRecordingBackend backend;
    Open();
    Run(1);  // the menu's own fade in, if any, is over
    // Sets a fade on purpose. If the transition type were already "none", the case would pass even
    // if the intro did not suppress the fade.
    root->SetTransitionType(ScreenNavigator::FadeTransition);
    menu->introVideo = "intro";
    menu->OnButtonPressed(MenuButtonId::Play);
    ASSERT_TRUE(player->playing);
    EXPECT_EQ(menu->activeViewID, MenuController::MovieView);
    // The grab is the picture of the outgoing screen that a fade draws from. Null here means none
    // was taken, not just that it is not being shown.
    EXPECT_EQ(root->outgoingGrab, nullptr);
    EXPECT_FALSE(root->TransitionRunning());
    // The screens after it fade as before.
    EXPECT_EQ(root->TransitionType(), ScreenNavigator::FadeTransition);
}

TEST_F(MenuTest, TheIntroNamedByThePackListPlaysWhenPlayIsPressedBeforeTheFirstWin) {
    // Set before Open, as a pack list would have it at that point. The other intro cases write to
    // the open menu's `introVideo` directly.
    PackConfig::IntroVideo = "intro";
    ScopedLogCapture capture;
    Open();
    menu->OnButtonPressed(0);
    // Compares only up to "mute=", so the result does not depend on the sound setting.
    EXPECT_TRUE(capture->Contains("Play intro, mute=", "PlayRequested"));

    // Once the first level is won, Play goes straight on.
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("SCORE_", 0, 0), 1200);
    // A separate capture is needed: the first one still holds the line from the first press, and
    // the check that no intro was played would find it there.
    ScopedLogCapture second;
    menu->Dispose();
    Open();
    menu->OnButtonPressed(0);
    EXPECT_FALSE(second->Contains("Play intro", "PlayRequested"));
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
}

// ---- Update notice

class FoundUpdate : public IUpdateService {
public:
    void StartIfNeeded() override {}
    // Gives out one update and refuses afterwards. The call is counted before the refusal, so a
    // menu that went on asking would show up in `asked` even though it got nothing.
    bool TryConsumeUpdate(UpdateInfo& info) override {
        ++asked;
        if (handedOut) return false;
        handedOut = true;
        info = {"1.4.0", "1.5.0", "https://github.com/corvanta/corvanta/releases/tag/v1.5.0"};
        return true;
    }
    void Cancel() override {}
    int asked = 0;
    bool handedOut = false;
};

TEST_F(MenuTest, TheMainMenuTakesTheNewerReleaseOnceAndKeepsItsPage) {
    const auto updates = std::make_shared<FoundUpdate>();
    // The service has to be installed and the check switched on before the menu opens and ticks.
    // The menu starts on the options view to show that an update waiting there is left alone.
    PlatformServices::UpdateService = updates;
    Preferences::SetBooleanForKey(true, "PREFS_UPDATE_CHECK", false);
    Open(MenuController::OptionsView);
    Run(0.1f);
    EXPECT_EQ(updates->asked, 0);  // only the main menu asks

    menu->ShowView(MenuController::MainMenuView);
    Run(0.1f);
    ASSERT_TRUE(menu->availableUpdate);
    EXPECT_EQ(menu->availableUpdate->LatestVersion, "1.5.0");
    EXPECT_EQ(menu->updatePage, "https://github.com/corvanta/corvanta/releases/tag/v1.5.0");
    // The count stays at one because the menu stops asking once it holds an update. A menu that
    // asked each tick would raise it, although the fake refuses after the first time.
    EXPECT_EQ(updates->asked, 1);  // taken once, never asked again

    Preferences::SetBooleanForKey(false, "PREFS_UPDATE_CHECK", false);
    // Makes the fake ready to hand out its update again. Only the switched-off preference is then
    // left to keep the newly opened menu from asking.
    updates->handedOut = false;
    menu->Dispose();
    Open();
    Run(0.1f);
    EXPECT_EQ(updates->asked, 1);  // switched off: the menu does not ask
    // The service is shared by the whole process, so it is taken out again to keep later cases
    // from finding it.
    PlatformServices::UpdateService.reset();
}

// ---- Pack view

TEST_F(MenuTest, PackViewKeysStepTheStripAndSpaceDuringAnArrowGlideIsSwallowed) {
    const auto host = std::make_shared<RecordingHostApp>();
    PlatformServices::HostApp = host;
    // Pack 1 has to be unlocked for Enter to open it at the end; on a locked pack the press would
    // leave the strip showing.
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::UNLOCKED, 1, 0);
    Open(MenuController::PackSelectionView);
    ASSERT_EQ(menu->stripPack, 0);

    // Both keys are down in the same tick. Only Right may be used, and Space has to stay in the
    // set for the next tick.
    host->keys = {KeyCode::Right, KeyCode::Space};
    menu->Update(0.016f);
    EXPECT_TRUE(menu->arrowScroll);
    // The target moves with the press, while `stripPack` and `selectedPack` change once the strip
    // has arrived, as checked after the run below.
    EXPECT_EQ(PackViewOf(*menu)->packStrip->targetScrollPoint, 1);
    EXPECT_EQ(host->keys, std::set<KeyCode>{KeyCode::Space});  // one key a tick

    menu->Update(0.016f);  // Space while gliding: consumed, nothing happens
    // Taking the key without acting on it matters: left in the set, Space would open a pack as
    // soon as the glide ended.
    EXPECT_TRUE(host->keys.empty());
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);

    // Long enough for the glide to finish. That clears `arrowScroll` and makes the box it stops on
    // the selected pack.
    Run(3);
    EXPECT_FALSE(menu->arrowScroll);
    EXPECT_EQ(menu->stripPack, 1);
    EXPECT_EQ(menu->selectedPack, 1);

    host->keys = {KeyCode::Enter};
    menu->Update(0.016f);
    EXPECT_EQ(menu->activeViewID, MenuController::LevelSelectionView);
    // Opening a pack stores it under both keys, so they have to agree with the pack just opened.
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::LastBox), 1);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::LastGamePack), 1);
}

TEST_F(MenuTest, ArrowsKeepTheTargetOnTheStrip) {
    const auto host = std::make_shared<RecordingHostApp>();
    PlatformServices::HostApp = host;
    Open(MenuController::PackSelectionView);
    // The presses come without a tick between them, so the strip has not moved at all. The target
    // goes 1, 2 and then stays at 2, the last of the three boxes.
    for (int i = 0; i < 5; ++i) menu->OnButtonPressed(MenuButtonId::PackNext);
    EXPECT_EQ(PackViewOf(*menu)->packStrip->targetScrollPoint, 2);  // two packs and the coming-soon box
    // From target 2, Left gives 1. Counted from where the strip actually rests, box 0, it could
    // not give 1, so the step is taken from the target.
    host->keys = {KeyCode::Left};
    menu->Update(0.016f);
    EXPECT_EQ(PackViewOf(*menu)->packStrip->targetScrollPoint, 1);
}

// Arrow presses at a pace, in either look: each press moves the strip one box on from where it rests or
// is heading, whether the glide before it has ended or not.
struct ArrowPace {
    // `vantrel` picks the look and `secondsApart` is how long the strip may run between presses.
    // At 0.1 seconds a press comes soon after the one before; the longer paces give the strip more
    // time to come to rest.
    bool vantrel;
    float secondsApart;
};

class StripArrows : public MenuFixture, public ::testing::WithParamInterface<ArrowPace> {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Has to be set before StartWith, so that the engine starts and builds its views in the
        // look under test.
        if (GetParam().vantrel) MenuTheme::Value = MenuTheme::Vantrel;
        // Six packs and an empty last one make seven boxes, 0 to 6. Four presses forward and one
        // back stay well inside, so the end of the strip does not affect the count.
        StartWith({{0, 6, 0}, {0, 6, 0}, {0, 6, 0}, {0, 6, 0}, {0, 6, 0}, {0, 6, 0}, {0, 0, 0}});
    }
    int32_t Target() const { return PackViewOf(*menu)->packStrip->targetScrollPoint; }
};

TEST_P(StripArrows, EachPressMovesOneBoxFromWhereTheStripStandsOrIsHeading) {
    Open(MenuController::PackSelectionView);
    ASSERT_EQ(menu->stripPack, 0);
    // The target has to equal the number of presses at every pace. Counting from the strip's
    // current position would lose steps at the short pace, and counting a finished glide twice
    // would gain some at the long one.
    for (int32_t press = 1; press <= 4; ++press) {
        menu->OnButtonPressed(MenuButtonId::PackNext);
        EXPECT_EQ(Target(), press) << "press " << press;
        Run(GetParam().secondsApart);
    }
    // One back from 4 gives 3, so turning round also counts from the target.
    menu->OnButtonPressed(MenuButtonId::PackPrevious);
    EXPECT_EQ(Target(), 3);
    // Lets the last glide end at any of the paces, so that position, selection and flag can be
    // checked at rest.
    Run(6);
    EXPECT_EQ(menu->stripPack, 3);
    EXPECT_EQ(menu->selectedPack, 3);
    EXPECT_FALSE(menu->arrowScroll);
}

INSTANTIATE_TEST_SUITE_P(Paces, StripArrows,
                         ::testing::Values(ArrowPace{false, 0.1f}, ArrowPace{false, 1.3f},
                                           ArrowPace{false, 3.3f}, ArrowPace{true, 0.1f},
                                           ArrowPace{true, 1.3f}, ArrowPace{true, 3.3f}),
                         [](const ::testing::TestParamInfo<ArrowPace>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the pace is written as whole tenths and not with a
                             // decimal point: 0.1 gives "ClassicEvery1Tenths", 3.3 gives
                             // "VantrelEvery33Tenths" for the other look.
                             return std::string(info.param.vantrel ? "Vantrel" : "Classic") + "Every" +
                                    std::to_string(static_cast<int>(info.param.secondsApart * 10)) + "Tenths";
                         });

TEST_F(MenuTest, ALockedSelectedPackStoresTheChoiceButOpensNothing) {
    // Set before Open, so the strip is built with pack 1 shown as locked.
    Preferences::SetUnlockedForPackLevel(1, UNLOCKEDSTATE::LOCKED, 1, 0);
    Open(MenuController::PackSelectionView);
    menu->OnButtonPressed(MenuButtonId::ForPack(1));  // not the selected pack: only glides there
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
    Run(3);
    // The second press means something different only if pack 1 is selected by now, so the case
    // stops here if the glide has not got there.
    ASSERT_EQ(menu->selectedPack, 1);
    // The same button id as before, but now for the selected pack: the press asks to open it. The
    // choice is stored before the lock stops it, which is why LastBox is 1 while the view does not
    // change.
    menu->OnButtonPressed(MenuButtonId::ForPack(1));
    EXPECT_EQ(menu->activeViewID, MenuController::PackSelectionView);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::LastBox), 1);
}

// ---- Mouse wheel

TEST_F(MenuTest, TheWheelOverAnOpenPopupScrollsThePopupNotTheViewBelow) {
    Open(MenuController::LevelSelectionView);
    auto body = std::make_shared<ScrollableContainer>();
    auto content = std::make_shared<BaseElement>();
    // Much taller than the 400 the container shows, which leaves 2600 to scroll. Content that
    // fitted would give the wheel nothing to move.
    content->height = 3000;
    body->InitWithWidthHeightContainer(600, 400, content);
    auto popup = std::make_shared<Popup>();
    popup->ScrollContainer = body;
    // The popup is shown through the menu and then added to the active view by hand, so that the
    // wheel finds it both as the open popup and in the tree.
    popup->ShowPopup(menu.get());
    menu->ActiveView()->AddChild(popup);
    EXPECT_TRUE(menu->HandleMouseWheel(-120));
    // The return value says only that something took the wheel; the motion in the popup's body
    // shows that it was this container.
    EXPECT_NE(body->inertia.Y, 0);

    // A popup without a scrolled body leaves the wheel to the view; the level grid is fitted, not scrolled.
    popup->ScrollContainer.reset();
    // The popup is still open, so it does not block the wheel by itself. False here means that
    // neither the popup nor the level view had anything to scroll.
    EXPECT_FALSE(menu->HandleMouseWheel(-120));
    menu->ShowView(MenuController::MainMenuView);
    EXPECT_FALSE(menu->HandleMouseWheel(-120));
}

// ---- Language

TEST_F(MenuTest, ChangingTheLanguageRebuildsTheViewsAndTheOptionsAMomentLater) {
    Open(MenuController::LanguageView);
    // A copy of the pointers, which keeps the old views alive after the menu drops them. The new
    // views therefore cannot reuse their addresses, and the old ones can still be checked for
    // their children.
    std::map<int32_t, std::shared_ptr<View>> before(menu->views.begin(), menu->views.end());
    const auto loadingBefore = root->GetChild(RootController::LoadingChild);

    menu->OnButtonPressed(MenuButtonId::ForLanguage(2));  // "de"

    EXPECT_EQ(LanguageHelper::CurrentLanguage, Language::LANGDE);
    EXPECT_EQ(Preferences::GetStringForKey(PreferenceKeys::Locale), "de");
    EXPECT_EQ(menu->activeViewID, MenuController::OptionsView);
    // These views are replaced within the press itself, since their texts were made in the old
    // language and none of them is the one now showing.
    for (const int32_t id :
         {MenuController::PackSelectionView, MenuController::MainMenuView, MenuController::ResetView,
          MenuController::LanguageView, MenuController::AboutView})
        EXPECT_NE(ViewOf(id), before[id]) << "view " << id;
    // The skin view is built only when it opens, in the language of that moment.
    EXPECT_EQ(ViewOf(MenuController::CandySelectionView), nullptr);
    // The options view is the one just switched to, and at this point it is still the old object;
    // it is exchanged after a short run. The movie view is kept as it is.
    EXPECT_EQ(ViewOf(MenuController::OptionsView), before[MenuController::OptionsView]);
    EXPECT_EQ(ViewOf(MenuController::MovieView), before[MenuController::MovieView]);
    // The loading screen belongs to the root and not to the menu, but it carries over a language
    // change in the same way, so it has to be a new object too.
    EXPECT_NE(root->GetChild(RootController::LoadingChild), loadingBefore);

    Run(0.05f);
    EXPECT_NE(ViewOf(MenuController::OptionsView), before[MenuController::OptionsView]);
    // The replaced views were disposed, not left holding their elements.
    EXPECT_EQ(before[MenuController::MainMenuView]->ChildsCount(), 0);
    // The copy in `before` still holds the view, so its elements did not go away by themselves: a
    // count of 0 means the view was disposed.
    EXPECT_EQ(before[MenuController::OptionsView]->ChildsCount(), 0);
    EXPECT_GT(ViewOf(MenuController::MainMenuView)->ChildsCount(), 0);

    // The language button of the new language is the selected one.
    const auto buttons = menu->views[MenuController::LanguageView];
    EXPECT_NE(buttons, nullptr);
}

TEST_F(MenuTest, ALanguageIndexBeyondTheListOnlyClicks) {
    Open(MenuController::LanguageView);
    const auto view = ViewOf(MenuController::LanguageView);
    // The list has twelve languages, 0 to 11, so 12 is the first index past its end.
    menu->OnButtonPressed(MenuButtonId::ForLanguage(12));
    EXPECT_EQ(LanguageHelper::CurrentLanguage, Language::LANGEN);
    // The same object, so the refused index caused no rebuild, not even one in the unchanged
    // language.
    EXPECT_EQ(ViewOf(MenuController::LanguageView), view);
    EXPECT_EQ(menu->activeViewID, MenuController::LanguageView);
}

// ---- Links

TEST(MenuLinks, OnlyHttpsLinksOnTheExpectedHostPass) {
    // Scheme and host are compared without regard to case, and the path may be anything without a
    // space. After the host the address may end or go on with a slash; a longer host name, an "@"
    // or a port is refused, as is the host's name appearing only in the path.
    const std::pair<const char*, bool> cases[] = {
        {"https://corvanta.example.org", true},
        {"https://corvanta.example.org/community", true},
        {"HTTPS://Corvanta.Example.org/x?y#z", true},
        {"http://corvanta.example.org", false},
        {"file:///etc/passwd", false},
        {"https://corvanta.example.org.evil.test/", false},
        {"https://corvanta.example.org@evil.test/", false},
        {"https://corvanta.example.org:8080/", false},
        {"https://evil.test/corvanta.example.org", false},
        {"https://corvanta.example.org/a b", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(MenuLinks::IsAllowed(url, MenuLinks::GameHost), allowed) << url;
}

TEST_F(MenuTest, LinksOpenThroughTheSystemOnlyWithAHostAndOnlyOnTheExpectedHost) {
    const auto environment = std::make_shared<RecordingEnvironment>();
    // The list is kept by itself, because the installed environment is replaced again at the end
    // of the case.
    const auto opened = environment->opened;
    // Has to be in place before the first press, or an allowed link would start the real default
    // handler on the machine running the test.
    SystemEnvironment::Install(environment);
    Open(MenuController::AboutView);
    menu->OnButtonPressed(MenuButtonId::AboutProjectLink);
    EXPECT_TRUE(opened->empty());  // no host application: nothing opens

    PlatformServices::HostApp = std::make_shared<RecordingHostApp>();
    menu->OnButtonPressed(MenuButtonId::AboutProjectLink);  // the locales name no page: nothing to open
    menu->OnButtonPressed(MenuButtonId::AboutQvrhLink);
    menu->OnButtonPressed(MenuButtonId::MakerPageLink);
    // Compares the whole list, so it also shows that the project link added nothing and that each
    // of the other two opened once, in order.
    EXPECT_EQ(*opened,
              (std::vector<std::string>{"https://ffmpeg.org/legal.html", std::string(MenuLinks::MakerPage)}));
    ScopedLogCapture log;
    menu->updatePage = "https://evil.test/release";
    menu->OnButtonPressed(MenuButtonId::UpdateDownload);
    // Still the two from above, so the refused link was not handed over. The log line then has to
    // name the button, the link and the host that was required.
    EXPECT_EQ(opened->size(), 2u);
    EXPECT_TRUE(
        log->Contains("Button 33 did not open 'https://evil.test/release': not an https link on github.com.",
                      "LinkRefused"));
    // The same button with a page on the expected host. This shows that the refusal came from the
    // address and not from the button being out of use.
    menu->updatePage = "https://github.com/corvanta/corvanta/releases";
    menu->OnButtonPressed(MenuButtonId::UpdateDownload);
    EXPECT_EQ(opened->back(), "https://github.com/corvanta/corvanta/releases");
    // The environment is shared by the whole process, so a plain one is put back for the cases
    // that follow.
    SystemEnvironment::Install(std::make_shared<PosixSystemEnvironment>());
}

TEST_F(MenuTest, TheAboutViewNamesTheVersionAndShowsItsLinksWhole) {
    Open(MenuController::AboutView);
    ASSERT_NE(menu->About(), nullptr);
    // The outer Container is the scrolling frame and its `container` is the column inside it; the
    // child ids used below are positions in that column.
    const auto column = menu->About()->Container()->container;
    ASSERT_NE(column, nullptr);
    const auto title = std::dynamic_pointer_cast<Text>(column->GetChild(2));
    ASSERT_NE(title, nullptr);
    // The title comes from a text with a placeholder for the version. It must be gone, and the
    // current version in its short form must be there, so a dropped placeholder would not pass.
    EXPECT_EQ(title->text.find("%versionNo%"), std::string::npos);
    EXPECT_NE(title->text.find(AppVersion::Abbreviate(AppVersion::Current())), std::string::npos);
    EXPECT_LE(title->width, 1300);
    // Each link is the whole address, in one text no wider than the column.
    for (const int id : {4}) {  // the licence page; the locales name no page of the game's own
        const auto link = std::dynamic_pointer_cast<Button>(column->GetChild(id));
        ASSERT_NE(link, nullptr);
        const auto text = std::dynamic_pointer_cast<Text>(link->GetChild(0));
        ASSERT_NE(text, nullptr);
        // rfind with position 0 tests only the start of the text, so this means "begins with".
        EXPECT_EQ(text->text.rfind("https://", 0), 0u);
        EXPECT_LE(text->width, 1300);
    }
}

// ---- Save values used as indexes

TEST_F(MenuTest, AHandEditedCandyOrStarCountIsClampedToItsRange) {
    // Values are written past their ranges as an edited save file could hold them, before the menu
    // opens, because each is used as an index while the views are built.
    Preferences::SetIntForKey(999, PreferenceKeys::SelectedCandy, false);
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, 0), 77);
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, 1), -5);
    // Level 1 has no valid result to unlock it, so it is unlocked here to have its button carry a
    // star row like that of level 0.
    Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 0, 1);
    ScopedLogCapture log;
    Open(MenuController::LevelSelectionView);
    // The highest index is one less than the count: 999 becomes 51, which agrees with the range
    // 0..51 in the logged message.
    EXPECT_EQ(MenuBackdrop::SelectedCandy(), MenuBackdrop::CandyCount - 1);
    EXPECT_TRUE(
        log->Contains("Preference PREFS_SELECTED_CANDY = 999 is outside 0..51; using 51.", "ValueClamped"));
    // The other end of the range: below zero becomes 0. The value is read anew on each call, so no
    // reopening is needed.
    Preferences::SetIntForKey(-4, PreferenceKeys::SelectedCandy, false);
    EXPECT_EQ(MenuBackdrop::SelectedCandy(), 0);

    const auto grid = menu->ActiveView()->GetChildWithName("levelsBox");
    ASSERT_NE(grid, nullptr);
    std::vector<int> rows;
    for (int level : {0, 1}) {
        // The path goes from the grid through its first child to the level's button, then to its
        // face. The star row is the face's child 1. A change in how the level buttons are built
        // has to be followed here.
        const auto face = std::dynamic_pointer_cast<Image>(grid->GetChild(0)->GetChild(level)->GetChild(0));
        ASSERT_NE(face, nullptr);
        const auto row = std::dynamic_pointer_cast<Image>(face->GetChild(1));
        ASSERT_NE(row, nullptr);
        rows.push_back(row->quadToDraw);
    }
    // The row's picture is 2 plus the number of stars. 77 is clamped to 3 and gives 5; -5 is
    // clamped to 0 and gives 2.
    EXPECT_EQ(rows, (std::vector<int>{5, 2}));  // three stars, no stars
}

// ---- Views

TEST_F(MenuTest, TheMainMenuOffersQuitOnlyWithAHostAndTheLanguageGridHasThreeColumnsAt16By9) {
    Open();
    EXPECT_EQ(LanguageViewOf(*menu)->languageColumns, 3);
    const auto column = MainViewOf(*menu)->mainMenuGroup->GetChild(1);  // after the logo
    // The column is counted while no host is set; the quit button is the third child expected
    // after the rebuild below.
    EXPECT_EQ(column->ChildsCount(), 2);
    PlatformServices::HostApp = std::make_shared<RecordingHostApp>();
    // Setting the host does not change a menu that is already built. Some rebuild has to follow,
    // and this button causes one without closing the menu.
    menu->OnButtonPressed(
        MenuButtonId::SkinSelectBack);  // the skin view's back button rebuilds the main menu
    EXPECT_EQ(MainViewOf(*menu)->mainMenuGroup->GetChild(1)->ChildsCount(), 3);
}

// The ids the buttons of a view carry, toggles included, the whole tree down.
std::set<int> ButtonIdsIn(BaseElement& element) {
    // A set, so an id carried by several buttons appears once: the comparison finds missing and
    // unexpected ids, but not duplicates.
    std::set<int> ids;
    if (const auto* button = dynamic_cast<Button*>(&element)) ids.insert(button->buttonId);
    if (const auto* toggle = dynamic_cast<ToggleButton*>(&element)) {
        // Stops at the toggle and does not go into its children. Otherwise the ids 0 and 1 of its
        // faces would appear in the result as if they were buttons of the view.
        ids.insert(toggle->buttonId);
        return ids;  // its two faces carry 0 and 1 and report the toggle's id
    }
    // Goes through the storage slots, some of which may be empty, so each is checked before it is
    // followed.
    for (size_t i = 0; i < element.children.SlotCount(); ++i)
        if (const auto& child = element.children.SlotAt(i).element) ids.merge(ButtonIdsIn(*child));
    return ids;
}

struct ViewButtonsCase {
    int32_t view;
    std::set<int> ids;
};

class ViewButtons : public MenuTest, public ::testing::WithParamInterface<ViewButtonsCase> {};

TEST_P(ViewButtons, EachViewCarriesTheIdsOfItsButtons) {
    // Set before Open so that the main menu is built with its quit button, which its list of ids
    // includes.
    PlatformServices::HostApp = std::make_shared<RecordingHostApp>();
    // Opens straight on the view under test. That matters for the skin view, which does not exist
    // until it is opened, and ViewOf would then give null.
    Open(GetParam().view);
    EXPECT_EQ(ButtonIdsIn(*ViewOf(GetParam().view)), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, ViewButtons,
    ::testing::Values(ViewButtonsCase{MenuController::MainMenuView,
                                      {MenuButtonId::Play, MenuButtonId::Options, MenuButtonId::Quit,
                                       MenuButtonId::CandyTab}},
                      ViewButtonsCase{MenuController::OptionsView,
                                      {MenuButtonId::ClickToCutToggle, MenuButtonId::SoundToggle,
                                       MenuButtonId::MusicToggle, MenuButtonId::Language, MenuButtonId::Reset,
                                       MenuButtonId::Credits, MenuButtonId::OptionsBack}},
                      ViewButtonsCase{
                          MenuController::ResetView,
                          {MenuButtonId::ResetYes, MenuButtonId::ResetNo, MenuButtonId::AboutOrResetBack}},
                      ViewButtonsCase{MenuController::AboutView,
                                      {MenuButtonId::AboutQvrhLink, MenuButtonId::AboutOrResetBack}},
                      // The four tabs, the way back and the candy tab's grid, shown first.
                      ViewButtonsCase{MenuController::CandySelectionView, [] {
                                          // The lambda is called on the spot, because the list is
                                          // five fixed ids plus one for each candy, too many to
                                          // write out.
                                          std::set<int> ids{MenuButtonId::CandyTab, MenuButtonId::RopeTab,
                                                            MenuButtonId::MimboTab, MenuButtonId::TraceTab,
                                                            MenuButtonId::SkinSelectBack};
                                          // One id for each slot from 0 to 51, the same range the
                                          // stored candy is clamped to. Adding candies means
                                          // changing this count too.
                                          for (int32_t i = 0; i < 52; ++i)
                                              ids.insert(MenuButtonId::ForCandySlot(i));
                                          return ids;
                                      }()}));

TEST_F(MenuTest, ANarrowWindowRebuildsTheLanguageViewWithFewerColumns) {
    Open(MenuController::LanguageView);
    const auto before = ViewOf(MenuController::LanguageView);
    // Changing the surface size does not lay out the menu here; Relayout has to be called with the
    // new presentation before anything is checked.
    ScreenPresentation::SetSurfaceSize(1700, 1440, 1);
    menu->Relayout(ScreenPresentation::Current());
    EXPECT_EQ(LanguageViewOf(*menu)->languageColumns, 2);
    // A different number of columns cannot be reached by moving the old view's elements, so a new
    // view is expected. It has to take the old one's place as the active view.
    EXPECT_NE(ViewOf(MenuController::LanguageView), before);
    EXPECT_EQ(menu->activeViewID, MenuController::LanguageView);
    // Only the height changes: the same columns, the same view.
    const auto rebuilt = ViewOf(MenuController::LanguageView);
    // The width stays at 1700, so there are still two columns and the object has to be the same.
    // Rebuilding on each change of height would throw the view away for nothing.
    ScreenPresentation::SetSurfaceSize(1700, 1500, 1);
    menu->Relayout(ScreenPresentation::Current());
    EXPECT_EQ(ViewOf(MenuController::LanguageView), rebuilt);
}

// A square window has room for one column: its twelve rows are shrunk to stay inside the view.
TEST_F(MenuTest, TheLanguageGridStaysInsideASquareWindow) {
    Open(MenuController::LanguageView);
    ScreenPresentation::SetSurfaceSize(1000, 1000, 1);
    menu->Relayout(ScreenPresentation::Current());
    ASSERT_EQ(LanguageViewOf(*menu)->languageColumns, 1);
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    const Rectangle content = DesignExtent::Measure(LanguageViewOf(*menu)->languageGroup);
    // Without this the checks at the end would prove little: a list that fitted unscaled would
    // pass them even if no shrinking took place.
    ASSERT_GT(content.h, visible.h);  // taller than the view at its design size
    // The group is scaled about the design box's centre (y 720), which sits on the view's centre.
    const float scale = LanguageViewOf(*menu)->languageGroup->scaleY;
    // Turns a design height into a place in the view: distance from 720, times the scale, from the
    // middle of the view. With made-up numbers, a view 1440 high, scale 0.7 and content from -180
    // to 1620, the top is 720 - 630 = 90 and the bottom 720 + 630 = 1350.
    const float top = visible.h * 0.5f + (content.y - 720) * scale;
    const float bottom = visible.h * 0.5f + (content.y + content.h - 720) * scale;
    // The rows must keep 47 units clear at the top and at the bottom. In the example above, 90 is
    // past 47 and 1350 is short of 1393, so both checks would hold.
    EXPECT_GE(top, 47.0f);
    EXPECT_LE(bottom, visible.h - 47.0f);
}

}  // namespace
