// What a hostile level file gets: monsters and tutorial elements capped like every family, a tutorial
// text cut to its limit, a budget over all families together, a setting given many times read once, a
// mover's speed held to the fastest a mover may go, numbers that cannot be read used as 0 with a line,
// and each of these lines written once per level file however often the level restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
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
    // Each English tutorial element begins a prompt of its own: the language comes again.
    const Case cases[] = {
        {"target", "", "monsters", GameSceneLimits::MaxMonsters},
        {"tutorialText", "text=\"TUT_AXE\" locale=\"en\"", "tutorials", GameSceneLimits::MaxTutorials},
        {"tutorial03", "locale=\"en\"", "tutorials", GameSceneLimits::MaxTutorials}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(Level(Crowd(c.element, c.cap + 50, c.extra)), "maps/crowded.xml"));
        const bool monsters = c.element == "target";
        const std::string event = monsters ? "TooManyMechanisms" : "TooManyTutorialPrompts";
        EXPECT_EQ(log->Lines(event), 1);
        EXPECT_TRUE(log->Contains(
            "Level maps/crowded.xml: element " + c.element + " at (" + std::to_string(100 + c.cap) +
                ", 300) " +
                (monsters ? "is beyond the " + std::to_string(c.cap) + " elements of " + c.family
                          : "begins a tutorial prompt beyond the " + std::to_string(c.cap) + " prompts"),
            event));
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
    EXPECT_EQ(quiet->Lines("TutorialTextCut"), 0);
}

// Six prompts, each in twelve languages, and one prompt given in forty: the prompts are counted whole,
// so every one shows in the player's language, and the copies of one prompt stop at their own limit.
TEST(LevelHostileValues, TutorialPromptsAreCountedWithAllTheirLanguagesAndTheirCopiesCappedApart) {
    const char* languages[] = {"de", "en", "es", "fr", "it", "ja", "ko", "nl", "pt_br", "ru", "zh", "zh_tw"};
    std::string objects = "<candy x=\"400\" y=\"100\"/>";
    for (int prompt = 0; prompt < 6; ++prompt)
        for (const char* language : languages)
            objects += "<tutorialText x=\"" + std::to_string(100 + prompt) +
                       "\" y=\"200\" text=\"TUT_AXE\" locale=\"" + language + "\"/>";
    // The seventh prompt: forty copies, the English one last.
    for (int copy = 0; copy < 39; ++copy)
        objects += "<tutorial02 x=\"" + std::to_string(300 + copy) + "\" y=\"300\" locale=\"x" +
                   std::to_string(copy) + "\"/>";
    objects += "<tutorial02 x=\"339\" y=\"300\" locale=\"en\"/>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(objects), "maps/prompts.xml"));
    const auto tutorials = TutorialsOf(player.Scene());
    ASSERT_TRUE(tutorials);
    EXPECT_EQ(tutorials->Director().All().size(), 6u);
    EXPECT_EQ(log->Lines("TooManyTutorialPrompts"), 0);
    EXPECT_EQ(log->Lines("TooManyTutorialCopies"), 1);
    EXPECT_TRUE(log->Contains("Level maps/prompts.xml: element tutorial02 at (" +
                                  std::to_string(300 + GameSceneLimits::MaxPromptCopies) +
                                  ", 300) is beyond the " + std::to_string(GameSceneLimits::MaxPromptCopies) +
                                  " copies",
                              "TooManyTutorialCopies"));
}

// The levels a designer writes load whole: a candy on five ropes with bubbles, stars and the monster;
// two candies on four ropes each; and two candies on five ropes each with one of every element the
// shipped levels use, each copied from a shipped one, ten bubbles, three stars and two monsters. (The
// busiest shipped level's count of every element at once takes 2.6-2.9 times the slowest shipped level's
// processor time a frame in the window and is refused, twice that 4.4 times: LevelWorkBudget's
// bench/levels/busiest_shipped_every_count.xml and twice_busiest_shipped.xml.)
TEST(LevelHostileValues, ALevelADesignerWritesLoadsWholeWithOneOfEveryShippedElementToo) {
    std::map<std::string, std::string> sample;
    for (const std::string& file : LevelPlayer::ShippedLevelFiles()) {
        pugi::xml_document document;
        ASSERT_TRUE(
            document.load_file((std::filesystem::path(CORVX_SOURCE_DIR) / "content/maps" / file).c_str()));
        for (const pugi::xml_node layer : document.document_element().children())
            for (const pugi::xml_node element : layer.children()) {
                const std::string name = element.name();
                if (!sample.contains(name) && name != "grab" && name != "candy" && name != "candyL" &&
                    name != "candyR" && name != "map" && name != "gameDesign" &&
                    !LevelObjectFactory::IsTutorialElement(name)) {
                    std::string attributes;
                    for (const pugi::xml_attribute a : element.attributes())
                        // Not where a shipped level starts its candy in a lantern (it then has no rope).
                        if (std::string_view(a.name()) != "x" && std::string_view(a.name()) != "y" &&
                            std::string_view(a.name()) != "candyCaptured")
                            attributes += std::string(" ") + a.name() + "=\"" + a.value() + "\"";
                    sample[name] = attributes;
                }
            }
    }
    ASSERT_FALSE(sample.empty());
    std::string busiest;
    for (int c = 0; c < 2; ++c) {
        busiest += "<candy x=\"" + std::to_string(300 + 200 * c) + "\" y=\"90\" candyNumber=\"c" +
                   std::to_string(c) + "\"/>";
        for (int r = 0; r < 5; ++r)
            busiest += "<grab x=\"" + std::to_string(250 + 200 * c + 25 * r) +
                       "\" y=\"40\" radius=\"-1\" length=\"200\" candyNumber=\"c" + std::to_string(c) +
                       "\"/>";
    }
    size_t expectedStars = 0, expectedMonsters = 0;
    int at = 0;
    for (const auto& [name, attributes] : sample) {
        const size_t count = name == "bubble" ? 10 : name == "star" ? 3 : name == "target" ? 2 : 1;
        if (name == "star") expectedStars = count;
        if (name == "target") expectedMonsters = count;
        for (size_t i = 0; i < count; ++i, ++at)
            busiest += "<" + name + " x=\"" + std::to_string(60 + (at * 37) % 740) + "\" y=\"" +
                       std::to_string(220 + (at * 53) % 240) + "\"" + attributes + "/>";
    }
    // The other elements lie below the candies, clear of them (a candy in a lantern gets no rope).
    // Two prompts in twelve languages, twice.
    for (int prompt = 0; prompt < 4; ++prompt)
        for (const char* language :
             {"de", "en", "es", "fr", "it", "ja", "ko", "nl", "pt_br", "ru", "zh", "zh_tw"})
            busiest += "<tutorialText x=\"100\" y=\"100\" text=\"TUT_AXE\" locale=\"" +
                       std::string(language) + "\"/>";
    const std::string fiveRopes =
        "<candy x=\"400\" y=\"250\"/><grab x=\"300\" y=\"60\" radius=\"-1\" length=\"150\"/>"
        "<grab x=\"350\" y=\"40\" radius=\"-1\" length=\"170\"/><grab x=\"400\" y=\"30\" radius=\"-1\" "
        "length=\"180\"/>"
        "<grab x=\"450\" y=\"40\" radius=\"-1\" length=\"170\"/><grab x=\"500\" y=\"60\" radius=\"-1\" "
        "length=\"150\"/>"
        "<bubble x=\"200\" y=\"300\"/><bubble x=\"300\" y=\"350\"/><bubble x=\"600\" y=\"300\"/>"
        "<star x=\"350\" y=\"350\"/><star x=\"450\" y=\"380\"/><star x=\"550\" y=\"400\"/><target x=\"420\" "
        "y=\"440\"/>";
    std::string twoCandies =
        "<candy x=\"300\" y=\"250\" candyNumber=\"1\"/><candy x=\"550\" y=\"250\" candyNumber=\"2\"/>";
    for (int c = 1; c <= 2; ++c)
        for (int r = 0; r < 4; ++r)
            twoCandies += "<grab x=\"" + std::to_string(150 * c + 60 * r) +
                          "\" y=\"40\" radius=\"-1\" length=\"200\" candyNumber=\"" + std::to_string(c) +
                          "\"/>";
    twoCandies +=
        "<star x=\"350\" y=\"350\"/><star x=\"450\" y=\"380\"/><star x=\"550\" y=\"400\"/><target x=\"420\" "
        "y=\"440\"/>";
    struct Case {
        const char* name;
        std::string objects;
        size_t ropes, stars, monsters;
    };
    const Case cases[] = {{"a candy on five ropes", fiveRopes, 5, 3, 1},
                          {"two candies on four ropes each", twoCandies, 8, 3, 1},
                          {"one of every shipped element", busiest, 10, expectedStars, expectedMonsters}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        LevelPlayer player(&LevelPlayer::UseShippedTextures);
        const bool loaded = player.LoadText(Level(c.objects), "maps/plausible.xml");
        for (const auto& entry : log->Entries())
            if (entry.eventName == "LevelBeyondBudget") ADD_FAILURE() << entry.message;
        ASSERT_TRUE(loaded);
        size_t ropes = 0;
        for (const auto& grab : player.Scene().grabs) ropes += grab->Rope() != nullptr;
        // Ghosts tie ropes of their own.
        EXPECT_GE(ropes, c.ropes);
        EXPECT_EQ(player.Scene().stars.size(), c.stars);
        EXPECT_EQ(player.Scene().targets.size(), c.monsters);
        for (const char* event :
             {"LevelBeyondBudget", "TooManyMechanisms", "TooManyRopes", "TooManyTutorialPrompts"})
            EXPECT_EQ(log->Lines(event), 0) << event;
        player.Run(30, false);
    }
}

// A level asking more than the budget is refused whole with one line naming the element that takes it
// past and the family asking the most; nothing of it is built, so it is never played without its monster.
TEST(LevelHostileValues, ALevelBeyondTheBudgetIsRefusedWholeWithOneLine) {
    // Every family at its cap: far more work than any level a designer writes.
    std::string everything = "<candy x=\"400\" y=\"100\"/>";
    int x = 100;
    for (const auto& [name, cap] : std::vector<std::pair<const char*, size_t>>{{"bouncer1", 64},
                                                                               {"pump", 64},
                                                                               {"spike1", 64},
                                                                               {"bubble", 64},
                                                                               {"rocket", 32},
                                                                               {"ants", 16},
                                                                               {"lantern", 32},
                                                                               {"steamTube", 12},
                                                                               {"sock", 32},
                                                                               {"load", 32},
                                                                               {"ghost", 32}})
        for (size_t i = 0; i < cap; ++i)
            everything += "<" + std::string(name) + " x=\"" + std::to_string(x++) + "\" y=\"300\"/>";
    everything += "<target x=\"420\" y=\"440\"/>";
    // Sixteen candies on five ropes each, every rope of the most points a rope holds.
    std::string ropes;
    for (int c = 0; c < 16; ++c) {
        ropes += "<candy x=\"" + std::to_string(100 + 40 * c) + "\" y=\"200\" candyNumber=\"c" +
                 std::to_string(c) + "\"/>";
        for (int r = 0; r < 5; ++r)
            ropes += "<grab x=\"" + std::to_string(100 + 40 * c) + "\" y=\"" + std::to_string(20 + r) +
                     "\" radius=\"-1\" length=\"20000\" candyNumber=\"c" + std::to_string(c) + "\"/>";
    }
    ropes += "<target x=\"420\" y=\"440\"/>";
    struct Case {
        const char* name;
        std::string objects;
        std::string family;
    };
    const Case cases[] = {{"every family at its cap", everything, "lanterns"},
                          {"long ropes", ropes, "ropes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        LevelPlayer player;
        EXPECT_FALSE(player.LoadText(Level(c.objects), "maps/heavy.xml"));
        EXPECT_EQ(log->Lines("LevelBeyondBudget"), 1);
        EXPECT_TRUE(log->Contains("Level maps/heavy.xml: element ", "LevelBeyondBudget"));
        EXPECT_TRUE(log->Contains(", " + c.family + " the most (", "LevelBeyondBudget"));
        EXPECT_TRUE(player.Scene().targets.empty());
        EXPECT_TRUE(player.Scene().grabs.empty());
        EXPECT_TRUE(player.Scene().Bodies().candies.empty());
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
    EXPECT_EQ(log->Lines("LevelSettingRepeated"), 2);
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
        EXPECT_EQ(log->Lines("MoverSpeedClamped"), c.logged ? 1 : 0);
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
        EXPECT_EQ(log->Lines("LevelNumberUnreadable"), 0);
        EXPECT_EQ(log->Lines("MoverSpeedClamped"), 0);
        EXPECT_EQ(log->Lines("LevelNumberClamped"), 0);
        EXPECT_EQ(log->Lines("LevelBeyondBudget"), 0);
        EXPECT_EQ(log->Lines("LevelSettingRepeated"), 0);
    }
}

TEST(LevelHostileValues, ALevelsWarningsAreWrittenOncePerLevelFileHoweverOftenItRestarts) {
    const std::string hostile = Level(
        "<candy x=\"400\" y=\"100\"/><rotatedCircle x=\"300\" y=\"200\" size=\"-5\"/>"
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
    EXPECT_EQ(log->Lines("DiscSizeClamped"), 1);
    EXPECT_EQ(log->Lines("MoverSpeedClamped"), 1);
    EXPECT_EQ(log->Lines("LevelNumberUnreadable"), 1);
    // Another file says its own warnings again, even the same ones.
    ASSERT_TRUE(player.LoadText(hostile, "maps/other.xml"));
    EXPECT_EQ(log->Lines("DiscSizeClamped"), 2);
}

}  // namespace
}  // namespace corvx
