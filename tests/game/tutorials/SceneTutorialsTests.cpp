// The level's tutorials as the scene plays them, through the level harness: the shipped first levels
// show their prompts in the player's language, the scene's events start the prompts that wait for them,
// a broken element is logged with the level file and the level still plays, and a restart starts every
// prompt over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "content/LocalizationManager.h"
#include "core/LanguageHelper.h"
#include "game/tutorials/SceneTutorials.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/TempContentFolder.h"
#include "visual/Text.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelOutcome;
using testing::LevelPlayer;
using testing::ScopedLogCapture;
using testing::TempContentFolder;
using State = TutorialPromptState;

// Looks the tutorials up among the scene's mechanisms and takes the first one in that role. A
// level that has none gives null instead of an error, so the tests assert the pointer before they
// use it, and the test of a level without tutorial elements relies on the null itself.
std::shared_ptr<SceneTutorials> TutorialsOf(GameScene& scene) {
    const auto found = scene.Mechanisms().InRole<SceneTutorials>();
    return found.empty() ? nullptr : found.front();
}

// Reads in binary mode so that the copied locale file keeps its bytes as they are on every
// platform. A path that cannot be opened does not throw here: it comes back as an empty string, so
// a wrong path shows up later, as missing words in a prompt.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A hanging candy over the monster; the rope is cut by a swipe at level y 100.
const std::string Hanging = R"(<candy x="426" y="150"/><grab x="426" y="40" length="110" radius="-1"/>)";
// Shares x 426 with the candy and the grab of Hanging, so a candy cut loose falls straight down
// onto it. The test that needs a loss leaves this element out and puts its target at x 100.
const std::string Monster = R"(<target x="426" y="400"/>)";

// Prepares the language state the prompts depend on. The shipped en and ja locale files are copied
// into the temporary content folder, and the localization cache is cleared before and after, so
// strings cached by one test cannot reach another. The current language is global too, which is
// why the destructor sets it back to English after a test has switched it.
struct SceneTutorialsTest : ::testing::Test {
    TempContentFolder content;
    SceneTutorialsTest() {
        LocalizationManager::ClearCache();
        for (const char* language : {"en", "ja"}) {
            const std::string file = std::string("locales/") + language + ".json";
            content.Write(file, ReadFile(std::filesystem::path(CORVX_SOURCE_DIR) / "content" / file));
        }
    }
    ~SceneTutorialsTest() override {
        LocalizationManager::ClearCache();
        LanguageHelper::CurrentLanguage = Language::LANGEN;
    }
    // The swipe runs level from x 380 to x 470 at y 100. The rope of Hanging drops at x 426 from y
    // 40 to the candy at y 150, so the swipe crosses it well clear of both ends.
    static void Cut(LevelPlayer& player, int tick) { player.Swipe(tick, {380, 100}, {470, 100}); }
};

TEST_F(SceneTutorialsTest, TheFirstLevelShowsItsTextAndSignInThePlayersLanguage) {
    for (const auto& [language, expected] : {std::pair{Language::LANGEN, "Swipe across the rope to cut it!"},
                                             std::pair{Language::LANGJA, "ロープをなぞって切りましょう！"}}) {
        // The language has to be set before the level is loaded, because loading is what picks the
        // prompts of the language. Hence also the new player for each round.
        LanguageHelper::CurrentLanguage = language;
        LevelPlayer player;
        // The capture is opened before the load, since the rejections it looks for are logged
        // while the level is read.
        ScopedLogCapture log(LogLevel::Warning);
        ASSERT_TRUE(player.LoadFile(std::filesystem::path(CORVX_SOURCE_DIR) / "content/maps/1_1.xml"));
        EXPECT_FALSE(log->Contains("invalid tutorial", "InvalidPrompt")) << "every shipped element reads";
        const auto tutorials = TutorialsOf(player.Scene());
        ASSERT_TRUE(tutorials);
        const TutorialDirector& director = tutorials->Director();
        ASSERT_EQ(director.Texts().size(), 1u) << "only the prompts of the language";
        ASSERT_EQ(director.Signs().size(), 1u);
        const auto text = std::static_pointer_cast<Text>(director.Texts()[0]->Visual());
        EXPECT_EQ(text->text, expected);
        EXPECT_TRUE(text->useTextColor);
        EXPECT_EQ(director.Texts()[0]->State(), State::Playing) << "shown from the start";
        // The prompt's envelope is 1 s in, 6 s held and 0.5 s out, 7.5 s together. These 63 ticks
        // must cover the first second, and with the 410 that follow, 473 in all, the run must pass
        // the end.
        player.Run(63, false);
        EXPECT_FLOAT_EQ(text->color.a, 1.0f) << "faded in after its second";
        player.Run(410, false);
        EXPECT_EQ(director.Texts()[0]->State(), State::Done) << "gone after 1 + 6 + 0.5 s";
    }
}

TEST_F(SceneTutorialsTest, TheScenesEventsStartThePromptsThatWaitForThem) {
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    // The prompts are checked below by their index, which is the order of the elements here: 0 is
    // the rope cut and 5 the area. The area spans x 400 to 460 and y 300 to 340, on the candy's
    // way down from y 150 to the monster at y 400.
    ASSERT_TRUE(player.LoadText(
        Level(Hanging + R"(<star x="426" y="250"/>)" + Monster +
              R"(<tutorialText locale="en" text="a" showOn="ropeCut"/>)"
              R"(<tutorialText locale="en" text="b" showOn="starCollected"/>)"
              R"(<tutorialText locale="en" text="c" showOn="candyEaten"/>)"
              R"(<tutorialText locale="en" text="d" showOn="gameWon"/>)"
              R"(<tutorialText locale="en" text="e" showOn="gameLost"/>)"
              R"(<tutorialText locale="en" text="f" showOn="candyMoved" inArea="400,300,60,40"/>)")));
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    const auto& prompts = tutorials->Director().All();
    ASSERT_EQ(prompts.size(), 6u);
    player.Run(20);
    // Nothing has happened yet and the candy still hangs above the area, so a prompt that has left
    // Armed by now was started by the wrong thing.
    for (const auto& prompt : prompts) EXPECT_EQ(prompt->State(), State::Armed);
    Cut(player, 20);
    const auto result = player.Run(400);
    // Asserted before the prompts are looked at: without the win, the eaten and won prompts would
    // fail as well and hide the real cause.
    ASSERT_EQ(result.outcome, LevelOutcome::Won);
    EXPECT_EQ(prompts[0]->State(), State::Playing) << "rope cut";
    EXPECT_EQ(prompts[1]->State(), State::Playing) << "star collected";
    EXPECT_EQ(prompts[2]->State(), State::Playing) << "candy eaten";
    EXPECT_EQ(prompts[3]->State(), State::Playing) << "won";
    EXPECT_EQ(prompts[4]->State(), State::Armed) << "not lost";
    EXPECT_EQ(prompts[5]->State(), State::Playing) << "the candy fell through the area";
}

TEST_F(SceneTutorialsTest, ALostLevelStartsItsLossPromptAndARopeCutOutsideTheAreaDoesNot) {
    LevelPlayer player;
    // With the target at x 100, the candy that drops at x 426 misses it and the level is lost. The
    // sign's area ends at x 100 and y 100, far from the candy at (426, 150), so the rope cut
    // happens but does not qualify for that prompt.
    ASSERT_TRUE(player.LoadText(Level(Hanging +
                                      R"(<target x="100" y="400"/>)"
                                      R"(<tutorialText locale="en" showOn="gameLost"/>)"
                                      R"(<tutorial02 locale="en" showOn="ropeCut" inArea="0,0,100,100"/>)")));
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    Cut(player, 10);
    const auto result = player.Run(600);
    ASSERT_EQ(result.outcome, LevelOutcome::Lost);
    EXPECT_EQ(tutorials->Director().Texts()[0]->State(), State::Playing);
    EXPECT_EQ(tutorials->Director().Signs()[0]->State(), State::Armed)
        << "the cut candy hung outside the area";
}

TEST_F(SceneTutorialsTest, ABrokenElementIsLoggedWithTheLevelFileAndTheLevelStillPlays) {
    LevelPlayer player;
    ScopedLogCapture log;
    // Two faults and one good element: "ropecut" differs from the event's name only by its case,
    // size is not allowed on a sign, and the last tutorial05 is valid. The file name passed along
    // is what the log messages begin with.
    ASSERT_TRUE(player.LoadText(Level(Hanging + Monster +
                                      R"(<tutorialText locale="en" showOn="ropecut"/>)"
                                      R"(<tutorial05 locale="en" size="2"/>)"
                                      R"(<tutorial05 locale="en" delay="0.5"/>)"),
                                "maps/broken.xml"));
    const auto rejected = log->Entries();
    std::vector<std::string> messages;
    // Filters by event name, so other entries that the load or the level may log do not disturb
    // the count. The messages stay in the order in which the elements stand in the level.
    for (const auto& entry : rejected)
        if (entry.eventName == "InvalidPrompt") messages.push_back(entry.message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "maps/broken.xml: invalid tutorial showOn=\"ropecut\"\n  in <tutorialText locale=\"en\" "
              "showOn=\"ropecut\"/>");
    EXPECT_EQ(messages[1],
              "maps/broken.xml: invalid tutorial size=\"2\"\n  in <tutorial05 locale=\"en\" size=\"2\"/>");
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    ASSERT_EQ(tutorials->Director().All().size(), 1u);
    // The surviving element names no event, so it waits for Start, which fires as loading
    // completes. Its delay of 0.5 s then keeps it in Delaying until the level is run.
    EXPECT_EQ(tutorials->Director().All()[0]->State(), State::Delaying);
    Cut(player, 10);
    EXPECT_EQ(player.Run(400).outcome, LevelOutcome::Won);
    EXPECT_EQ(tutorials->Director().All()[0]->State(), State::Playing);
}

TEST_F(SceneTutorialsTest, ARestartStartsEveryPromptOver) {
    LevelPlayer player;
    ASSERT_TRUE(
        player.LoadText(Level(Hanging + Monster + R"(<tutorialText locale="en" showOn="ropeCut"/>)")));
    Cut(player, 5);
    player.Run(30, false);
    // Holding this pointer across the reload keeps the old object alive. Its address can therefore
    // not be reused, and the comparison with the new pointer below really tells two objects apart.
    const auto before = TutorialsOf(player.Scene());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->Director().All()[0]->State(), State::Playing);
    ASSERT_TRUE(
        player.LoadText(Level(Hanging + Monster + R"(<tutorialText locale="en" showOn="ropeCut"/>)")));
    const auto after = TutorialsOf(player.Scene());
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    // A reload that added the new tutorials beside the old ones would still pass the pointer
    // check, because the lookup takes just the first; the count rules that out.
    EXPECT_EQ(player.Scene().Mechanisms().InRole<SceneTutorials>().size(), 1u);
    EXPECT_EQ(after->Director().All()[0]->State(), State::Armed);
}

TEST_F(SceneTutorialsTest, ALevelWithoutTutorialElementsHasNone) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(Hanging + Monster)));
    EXPECT_FALSE(TutorialsOf(player.Scene()));
}

// Asks the scene's world directly, without the director in between. The timeFrozen prompt is there
// so that the level has tutorials at all, and it serves again at the end of the test.
TEST_F(SceneTutorialsTest, TheWorldAnswersOnlyTheSampledStates) {
    LevelPlayer player;
    ASSERT_TRUE(
        player.LoadText(Level(Hanging + Monster + R"(<tutorialText locale="en" showOn="timeFrozen"/>)")));
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    const auto bodies = tutorials->ActiveBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // True for a candy that merely hangs still: the state says nothing about movement, and where
    // the candy is gets decided by the prompt's area.
    EXPECT_TRUE(tutorials->Holds(TutorialEvent::CandyMoved, *bodies[0]));
    EXPECT_FALSE(tutorials->Holds(TutorialEvent::Bubbled, *bodies[0]));
    EXPECT_FALSE(tutorials->Holds(TutorialEvent::InLantern, *bodies[0]));
    EXPECT_FALSE(tutorials->Holds(TutorialEvent::TimeFrozen, *bodies[0]));
    EXPECT_TRUE(tutorials->Rockets().empty());
    // Written out instead of using EXPECT_THROW because the message is checked too. The check
    // searches for the sentence within what() and so tolerates text around it.
    try {
        tutorials->Holds(TutorialEvent::RopeCut, *bodies[0]);
        FAIL() << "a fired event was evaluated";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what())
                      .find("Only sampled tutorial states can be evaluated against a candy body."),
                  std::string::npos);
    }
    player.Scene().Context().SetTimeFrozen(true);
    // One tick is enough for the frozen time to be sampled and for the waiting prompt to start.
    player.Run(1, false);
    EXPECT_EQ(tutorials->Director().All()[0]->State(), State::Playing);
}

TEST_F(SceneTutorialsTest, ABubbleThatCatchesTheCandyStartsItsPrompts) {
    LevelPlayer player;
    ASSERT_TRUE(player.LoadFile(std::filesystem::path(CORVX_SOURCE_DIR) / "content/maps/3_2.xml"));
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    ASSERT_EQ(tutorials->Director().All().size(), 2u);
    for (const auto& prompt : tutorials->Director().All()) EXPECT_EQ(prompt->State(), State::Armed);
    // The recorded solution also says how many ticks to run. Its other value is not needed, and
    // the cast to void keeps the compiler from warning about it.
    const auto [level, ticks] =
        player.QueueSolution(std::filesystem::path(CORVX_SOURCE_DIR) / "tests/support/solutions/3_2.json");
    (void)level;
    const auto result = player.Run(ticks);
    EXPECT_EQ(result.outcome, LevelOutcome::Won);
    // Checks just that the prompts have left Armed. By the end of the solution a started prompt
    // may be delaying, playing or already done, and the test does not depend on how long the
    // solution takes.
    for (const auto& prompt : tutorials->Director().All()) EXPECT_NE(prompt->State(), State::Armed);
}

}  // namespace
}  // namespace corvx
