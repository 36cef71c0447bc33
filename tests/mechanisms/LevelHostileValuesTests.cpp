// What a hostile level file gets: monsters and tutorial elements capped like every family, a tutorial
// text cut to its limit, a budget over all families together, a setting given many times read once, a
// mover's speed held to the fastest a mover may go, numbers that cannot be read used as 0 with a line,
// and each of these lines written once per level file however often the level restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/Grab.h"
#include "game/LevelObjectFactory.h"
#include "game/Star.h"
#include "game/tutorials/SceneTutorials.h"
#include "mechanisms/water/WaterElement.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Mover.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "visual/Text.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;
using testing::ScopedLogCapture;

int Lines(const testing::CapturingLogFactory& log, const std::string& event) {
    int lines = 0;
    for (const auto& entry : log.Entries()) lines += entry.eventName == event;
    return lines;
}

std::shared_ptr<SceneTutorials> TutorialsOf(GameScene& scene) {
    const auto found = scene.Mechanisms().InRole<SceneTutorials>();
    return found.empty() ? nullptr : found.front();
}

// `count` elements "<name x=100+i y=300 extra/>" after a candy.
std::string Crowd(const std::string& name, size_t count, const std::string& extra = {}) {
    std::string objects = "<candy x=\"400\" y=\"100\"/>";
    for (size_t i = 0; i < count; ++i)
        objects += "<" + name + " x=\"" + std::to_string(100 + i) + "\" y=\"300\" " + extra + "/>";
    return objects;
}

TEST(LevelHostileValues, MonstersAndTutorialElementsStopAtTheirCapsWithOneLineNamingTheFirstLeftOut) {
    struct Case {
        std::string element, extra, family;
        size_t cap;
    };
    const Case cases[] = {
        {"target", "", "monsters", GameSceneLimits::MaxMonsters},
        {"tutorialText", "text=\"TUT_AXE\" locale=\"en\"", "tutorials", GameSceneLimits::MaxTutorials},
        {"tutorial03", "locale=\"en\"", "tutorials", GameSceneLimits::MaxTutorials}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level(Crowd(c.element, c.cap + 50, c.extra)), "maps/crowded.xml"));
        EXPECT_EQ(Lines(*log, "TooManyMechanisms"), 1);
        EXPECT_TRUE(log->Contains("Level maps/crowded.xml: element " + c.element + " at (" +
                                      std::to_string(100 + c.cap) + ", 300) is beyond the " +
                                      std::to_string(c.cap) + " elements of " + c.family,
                                  "TooManyMechanisms"));
        if (c.element == "target") {
            EXPECT_EQ(player.Scene().targets.size(), c.cap);
        } else {
            const auto tutorials = TutorialsOf(player.Scene());
            ASSERT_TRUE(tutorials);
            EXPECT_EQ(tutorials->Director().All().size(), c.cap);
        }
        player.Run(10, false);
    }
}

TEST(LevelHostileValues, ATutorialTextBeyondItsLimitIsCutOnACharacterBoundaryWithALine) {
    // "a" then two-byte letters: byte 512 falls inside a letter, so the cut keeps 511 bytes.
    std::string text = "a";
    for (int i = 0; i < 600; ++i) text += "\xC3\xA9";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(
        Level("<candy x=\"400\" y=\"100\"/><tutorialText x=\"200\" y=\"200\" locale=\"en\" text=\"" + text +
              "\"/>")));
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    ASSERT_EQ(tutorials->Director().Texts().size(), 1u);
    const auto shown = std::dynamic_pointer_cast<Text>(tutorials->Director().Texts()[0]->Visual());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, text.substr(0, 511));
    EXPECT_TRUE(
        log->Contains("Level maps/test.xml: element tutorialText at (200, 200) shows a text of 1201 "
                      "bytes; the first 511 are shown",
                      "TutorialTextCut"));
    // A text within the limit is shown whole.
    ScopedLogCapture quiet;
    LevelPlayer plain;
    ASSERT_TRUE(plain.LoadText(
        Level("<candy x=\"400\" y=\"100\"/><tutorialText x=\"200\" y=\"200\" locale=\"en\" text=\"" +
              std::string(GameSceneLimits::MaxTutorialTextBytes, 'w') + "\"/>")));
    EXPECT_EQ(Lines(*quiet, "TutorialTextCut"), 0);
}

TEST(LevelHostileValues, EveryFamilyAtItsCapStopsAtTheBudgetOverAllFamiliesWithOneLine) {
    // Full caps of stars, monsters, bubbles, bouncers, pumps and spikes: far more work than the budget
    // allows; the elements are loaded in document order until it is spent, each weighing its family's
    // work at the cap divided by the cap.
    std::string objects = "<candy x=\"400\" y=\"100\"/>";
    const std::pair<const char*, size_t> families[] = {{"star", GameSceneLimits::MaxStars},
                                                       {"target", GameSceneLimits::MaxMonsters},
                                                       {"bubble", 64},
                                                       {"bouncer1", 64},
                                                       {"pump", 64},
                                                       {"spike1", 64}};
    int x = 100;
    for (const auto& [name, cap] : families)
        for (size_t i = 0; i < cap; ++i)
            objects += "<" + std::string(name) + " x=\"" + std::to_string(x++) + "\" y=\"300\"/>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(objects), "maps/everything.xml"));
    EXPECT_EQ(Lines(*log, "MechanismsBeyondBudget"), 1);
    EXPECT_EQ(Lines(*log, "TooManyMechanisms"), 0);
    // The stars and the monsters whole, then the bubbles until the work in all passes the budget.
    const LevelObjectFactory& catalog = player.Scene().Factory();
    double work = GameSceneLimits::StarsWork + GameSceneLimits::MonstersWork;
    const LevelObjectFactory::Cap* bubbles = catalog.CapFor("bubble");
    ASSERT_NE(bubbles, nullptr);
    size_t keptBubbles = 0;
    while (work + bubbles->work / double(bubbles->limit) <= GameSceneLimits::MaxLevelWork + 1e-9) {
        work += bubbles->work / double(bubbles->limit);
        ++keptBubbles;
    }
    ASSERT_LT(keptBubbles, bubbles->limit);
    const size_t firstLeftOut = 100 + GameSceneLimits::MaxStars + GameSceneLimits::MaxMonsters + keptBubbles;
    EXPECT_TRUE(log->Contains("Level maps/everything.xml: element bubble at (" +
                                  std::to_string(firstLeftOut) +
                                  ", 300) goes beyond the work a level may ask",
                              "MechanismsBeyondBudget"));
    EXPECT_EQ(player.Scene().stars.size(), GameSceneLimits::MaxStars);
    EXPECT_EQ(player.Scene().targets.size(), GameSceneLimits::MaxMonsters);
    player.Run(10, false);
}

// A body's ropes are relaxed against each other: the k-th anchor on one body weighs k steps, so ropes
// spread over many candies spend the budget slower than ropes on one, and a body's limit is never spent
// from the budget; however the anchor spells the candy's number.
TEST(LevelHostileValues, RopesWeighMoreTheMoreOneBodyHoldsAndStopAtTheBudget) {
    const double step = GameSceneLimits::RopeWorkStep;
    const size_t perBody = GameSceneLimits::MaxRopesPerCandy;
    // A body at its limit, and how many single ropes on other candies still fit beside it.
    const double full = step * double(perBody * (perBody + 1) / 2);
    ASSERT_LE(full, GameSceneLimits::MaxLevelWork);
    const size_t singles = static_cast<size_t>((GameSceneLimits::MaxLevelWork - full) / step + 1e-9);
    struct Case {
        const char* name;
        size_t candies;  // the anchors go round them, in this order
        std::vector<std::string> numbers;
        size_t kept;
        int beyondBudget, tooMany;
    };
    std::vector<std::string> onFirst(perBody + 3, "c0");
    std::vector<std::string> spelt(perBody + 3, " C0 ");
    std::vector<std::string> spread;
    for (size_t i = 0; i < GameSceneLimits::MaxCandies; ++i) spread.push_back("c" + std::to_string(i));
    std::vector<std::string> fullThenSpread = onFirst;
    fullThenSpread.insert(fullThenSpread.end(), spread.begin() + 1, spread.end());
    const Case cases[] = {
        {"one candy past its limit", 1, onFirst, perBody, 0, 1},
        {"its number in other cases and spaces", 1, spelt, perBody, 0, 1},
        {"one rope on each candy", GameSceneLimits::MaxCandies, spread,
         std::min(spread.size(), static_cast<size_t>(GameSceneLimits::MaxLevelWork / step + 1e-9)), 0, 0},
        {"a full candy, then one rope on each other", GameSceneLimits::MaxCandies, fullThenSpread,
         perBody + singles, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string objects;
        for (size_t i = 0; i < c.candies; ++i)
            objects += "<candy x=\"" + std::to_string(100 + 40 * i) + "\" y=\"200\" candyNumber=\"c" +
                       std::to_string(i) + "\"/>";
        for (size_t i = 0; i < c.numbers.size(); ++i)
            objects += "<grab x=\"" + std::to_string(100 + i) + "\" y=\"60\" length=\"100\" radius=\"-1\" " +
                       "candyNumber=\"" + c.numbers[i] + "\"/>";
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level(objects), "maps/ropes.xml"));
        size_t ropes = 0;
        for (const auto& grab : player.Scene().grabs) ropes += grab->Rope() != nullptr;
        EXPECT_EQ(ropes, c.kept);
        EXPECT_EQ(Lines(*log, "MechanismsBeyondBudget"), c.beyondBudget);
        EXPECT_EQ(Lines(*log, "TooManyRopes"), c.tooMany);
        player.Run(10, false);
    }
}

TEST(LevelHostileValues, ALevelsSettingsGivenManyTimesAreReadFromTheLastAndTheRepeatIsSaidOnce) {
    std::string settings;
    for (int i = 0; i < 200; ++i)
        settings += "<map width=\"2000\" height=\"2000\"/><gameDesign water=\"" + std::to_string(150 + i) +
                    "\" nightLevel=\"true\"/>";
    settings +=
        "<map width=\"853\" height=\"480\"/>"
        "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\" water=\"100\"/>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(
        player.LoadText("<level><layer name=\"settings\">" + settings +
                        "</layer><layer name=\"objects\"><candy x=\"400\" y=\"100\"/></layer></level>"));
    GameScene& scene = player.Scene();
    EXPECT_FLOAT_EQ(scene.Level().mapWidth, 853 * 3);
    EXPECT_TRUE(scene.Mechanisms().InRole<ILevelLook>().empty());
    ASSERT_EQ(scene.Mechanisms().InRole<WaterElement>().size(), 1u);
    EXPECT_FLOAT_EQ(scene.Mechanisms().InRole<WaterElement>().front()->Level(), 100 * 3);
    EXPECT_EQ(Lines(*log, "LevelSettingRepeated"), 2);
    EXPECT_TRUE(
        log->Contains("element gameDesign at (0, 0) is repeated later in the file; the last gameDesign "
                      "counts",
                      "LevelSettingRepeated"));
    EXPECT_TRUE(log->Contains("the last map counts", "LevelSettingRepeated"));
}

TEST(LevelHostileValues, AMoversSpeedIsHeldToTheFastestAMoverMayGoWithALine) {
    struct Case {
        const char* given;
        float used;  // level units a second
        bool logged;
    };
    const Case cases[] = {{"3.4e38", Mover::MaxMoveSpeed, true},
                          {"-1e9", -Mover::MaxMoveSpeed, true},
                          {"NaN", 0, true},
                          {"120", 120, false},
                          {"480", 480, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level(std::string("<candy x=\"400\" y=\"100\"/><star x=\"300\" y=\"300\" "
                                                      "path=\"RC100\" moveSpeed=\"") +
                                          c.given + "\"/>")));
        ASSERT_EQ(player.Scene().stars.size(), 1u);
        const auto& mover = player.Scene().stars[0]->mover;
        ASSERT_TRUE(mover);
        EXPECT_FLOAT_EQ(mover->moveSpeeds.at(0),
                        std::trunc(c.used * ActivePhysicsConstants::MoverSpeedScale()));
        EXPECT_EQ(Lines(*log, "MoverSpeedClamped"), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(log->Contains(std::string("Level maps/test.xml: element star has moveSpeed '") +
                                      c.given + "'"));
        }
        player.Run(5, false);
    }
}

// Numbers a level gives that cannot be read are used as 0, and a line names the file, the element, the
// attribute and its text; the loader's own checks then see the 0.
TEST(LevelHostileValues, ANumberThatCannotBeReadIsUsedAsZeroWithALineNamingIt) {
    struct Case {
        std::string objects;
        std::string named;  // what the line says
    };
    const Case cases[] = {
        {"<rocket x=\"300\" y=\"300\" angle=\"0\" impulse=\"NaN\"/>",
         "element rocket at (300, 300) has impulse 'NaN'"},
        {"<rocket x=\"300\" y=\"300\" angle=\"0\" impulse=\"15\" time=\"inf\"/>",
         "element rocket at (300, 300) has time 'inf'"},
        {"<hand x=\"300\" y=\"200\" segmentsCount=\"1\" segment1Angle=\"NaN\" segment1Length=\"40\"/>",
         "element hand at (300, 200) has segment1Angle 'NaN'"},
        {"<hand x=\"300\" y=\"200\" segmentsCount=\"1\" segment1Angle=\"0\" segment1Length=\"inf\"/>",
         "element hand at (300, 200) has segment1Length 'inf'"},
        {"<rotatedCircle x=\"300\" y=\"200\" size=\"1e9\"/>",
         "element rotatedCircle at (300, 200) has size '1e9'"},
        {"<star x=\"1e12\" y=\"200\"/>", "element star at (0, 200) has x '1e12'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level("<candy x=\"400\" y=\"100\"/>" + c.objects)));
        EXPECT_TRUE(log->Contains("Level maps/test.xml: " + c.named, "LevelNumberUnreadable"));
        player.Run(5, false);
    }
    // The level's water too.
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(
        player.LoadText("<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/><gameDesign "
                        "water=\"NaN\"/></layer><layer name=\"objects\"><candy x=\"400\" y=\"100\"/>"
                        "</layer></level>"));
    EXPECT_TRUE(log->Contains("element gameDesign at (0, 0) has water 'NaN'", "LevelNumberUnreadable"));
    EXPECT_TRUE(player.Scene().Mechanisms().InRole<WaterElement>().empty());
}

TEST(LevelHostileValues, EveryNumberOfTheShippedLevelsIsReadAsWritten) {
    for (const std::string& file : LevelPlayer::ShippedLevelFiles()) {
        SCOPED_TRACE(file);
        ScopedLogCapture log;
        LevelPlayer player(&LevelPlayer::UseShippedTextures);
        ASSERT_TRUE(player.LoadFile(std::filesystem::path(CORVX_SOURCE_DIR) / "content/maps" / file));
        EXPECT_EQ(Lines(*log, "LevelNumberUnreadable"), 0);
        EXPECT_EQ(Lines(*log, "MoverSpeedClamped"), 0);
        EXPECT_EQ(Lines(*log, "MechanismsBeyondBudget"), 0);
        EXPECT_EQ(Lines(*log, "LevelSettingRepeated"), 0);
    }
}

TEST(LevelHostileValues, ALevelsWarningsAreWrittenOncePerLevelFileHoweverOftenItRestarts) {
    const std::string hostile = Level(
        "<candy x=\"400\" y=\"100\"/><rotatedCircle x=\"300\" y=\"200\" size=\"0\"/>"
        "<star x=\"300\" y=\"300\" path=\"RC100\" moveSpeed=\"1e30\"/>"
        "<rocket x=\"300\" y=\"300\" angle=\"0\" impulse=\"NaN\"/>");
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(hostile, "maps/hostile.xml"));
    const int first = static_cast<int>(log->Entries().size());
    EXPECT_GE(first, 3);
    for (int restart = 0; restart < 5; ++restart) {
        player.Scene().Reload();
        player.Run(3, false);
    }
    EXPECT_EQ(Lines(*log, "DiscSizeRefused"), 1);
    EXPECT_EQ(Lines(*log, "MoverSpeedClamped"), 1);
    EXPECT_EQ(Lines(*log, "LevelNumberUnreadable"), 1);
    // Another file says its own warnings again, even the same ones.
    ASSERT_TRUE(player.LoadText(hostile, "maps/other.xml"));
    EXPECT_EQ(Lines(*log, "DiscSizeRefused"), 2);
}

}  // namespace
}  // namespace corvx
