// A level file asking for thousands of one mechanism: each family loads its first elements up to its cap
// and leaves the rest out with one log line naming the level, the first element left out and the cap.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/MechanismCatalogInstall.h"
#include "game/CandyContext.h"
#include "game/GameSceneLimits.h"
#include "game/LevelObjectFactory.h"
#include "mechanisms/MechanismCaps.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;
using testing::ScopedLogCapture;

// `count` elements of the name, the i-th at x = 100 + i so that a log line tells which one it is about.
std::string Crowd(std::string_view name, size_t count) {
    std::string objects = "<candy x=\"400\" y=\"100\"/>";
    for (size_t i = 0; i < count; ++i)
        objects += "<" + std::string(name) + " x=\"" + std::to_string(100 + i) + "\" y=\"300\"/>";
    return objects;
}

int Lines(const testing::CapturingLogFactory& log, const std::string& event) {
    int lines = 0;
    for (const auto& entry : log.Entries()) lines += entry.eventName == event;
    return lines;
}

TEST(MechanismCaps, EveryFamilyElementOfTheCatalogHasTheCapOfItsRow) {
    const LevelMechanismServices services = MechanismServices();
    std::set<std::string_view> capped;
    for (const MechanismCap& row : MechanismCaps::Table()) {
        SCOPED_TRACE(std::string(row.family));
        EXPECT_GT(row.limit, 8u);  // far above the one or two a shipped level holds
        // A family alone at its cap fits in the budget over the level's work.
        EXPECT_GT(row.work, 0.0);
        EXPECT_LE(row.work, GameSceneLimits::MaxLevelWork);
        for (std::string_view element : row.elements) {
            if (element.empty()) continue;
            EXPECT_TRUE(services.catalog.Has(element)) << element;
            const LevelObjectFactory::Cap* cap = services.catalog.CapFor(element);
            ASSERT_NE(cap, nullptr) << element;
            EXPECT_EQ(cap->family, row.family);
            EXPECT_EQ(cap->limit, row.limit);
            EXPECT_TRUE(capped.insert(element).second) << element << " is in two rows";
        }
    }
    // No element a family loads is left without a cap.
    for (std::string_view name :
         {"lightBulb",   "lightbulb",    "axe",           "bomb",          "gap",          "mouse",
          "hand",        "pipe",         "ants",          "sock",          "load",         "pump",
          "ghost",       "spike1",       "spike2",        "spike3",        "spike4",       "electro",
          "bubble",      "rocket",       "lantern",       "bouncer1",      "bouncer2",     "steamTube",
          "transporter", "conveyorBelt", "rotatedCircle", "pauseSwitcher", "gravitySwitch"})
        EXPECT_TRUE(capped.count(name)) << name;
}

TEST(MechanismCaps, ALevelLoadsAFamilyUpToItsCapAndNamesTheFirstElementLeftOut) {
    for (const MechanismCap& row : MechanismCaps::Table()) {
        const std::string_view element =
            row.elements.back().empty() ? row.elements.front() : row.elements.back();
        SCOPED_TRACE(std::string(element));
        for (const size_t count : {row.limit, row.limit + 3}) {
            ScopedLogCapture log;
            LevelPlayer player;
            ASSERT_TRUE(player.LoadText(Level(Crowd(element, count)), "maps/crowded.xml"));
            const bool over = count > row.limit;
            EXPECT_EQ(Lines(*log, "TooManyMechanisms"), over ? 1 : 0);
            if (!over) continue;
            // The first element beyond the cap is the one at index `limit`.
            const std::string first = std::to_string(100 + row.limit);
            EXPECT_TRUE(log->Contains("Level maps/crowded.xml: element " + std::string(element) + " at (" +
                                          first + ", 300) is beyond the " + std::to_string(row.limit) +
                                          " elements of " + std::string(row.family),
                                      "TooManyMechanisms"));
        }
    }
}

TEST(MechanismCaps, AFamilysElementNamesShareItsCap) {
    const size_t limit = MechanismServices().catalog.CapFor("bomb")->limit;
    std::string objects = "<candy x=\"400\" y=\"100\"/>";
    for (size_t i = 0; i < limit; ++i)
        objects +=
            std::string(i % 2 ? "<axe" : "<bomb") + " x=\"" + std::to_string(100 + i) + "\" y=\"300\"/>";
    objects += "<axe x=\"900\" y=\"300\"/><bomb x=\"901\" y=\"300\"/>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(objects)));
    EXPECT_EQ(player.Scene().Bodies().candies.size(), 1 + limit);
    EXPECT_TRUE(log->Contains("element axe at (900, 300)", "TooManyMechanisms"));
}

TEST(MechanismCaps, StarsHaveACapOfTheirOwn) {
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(Crowd("star", GameSceneLimits::MaxStars + 10))));
    EXPECT_EQ(player.Scene().stars.size(), GameSceneLimits::MaxStars);
    EXPECT_EQ(Lines(*log, "TooManyMechanisms"), 1);
}

// Bombs, axes and light bulbs join the candies' list; together with the candies they stop at its limit,
// the bodies loaded first kept.
TEST(MechanismCaps, BombsAxesAndBulbsCountAgainstTheCandyBodiesLimit) {
    std::string objects;
    for (size_t i = 0; i < GameSceneLimits::MaxCandies; ++i)
        objects += "<candy x=\"" + std::to_string(100 + i) + "\" y=\"100\"/>";
    for (size_t i = 0; i < 10; ++i) objects += "<bomb x=\"" + std::to_string(100 + i) + "\" y=\"300\"/>";
    for (size_t i = 0; i < 10; ++i)
        objects += "<lightBulb x=\"" + std::to_string(500 + i) + "\" y=\"300\" litRadius=\"50\"/>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(objects)));
    const auto& candies = player.Scene().Bodies().candies;
    ASSERT_EQ(candies.size(), GameSceneLimits::MaxCandyBodies);
    EXPECT_TRUE(candies.back()->isLightEmitter);
    const size_t bulbs = GameSceneLimits::MaxCandyBodies - GameSceneLimits::MaxCandies - 10;
    ASSERT_LT(bulbs, 10u);
    EXPECT_EQ(Lines(*log, "TooManyCandyBodies"), 1);
    EXPECT_EQ(Lines(*log, "TooManyMechanisms"), 0);
    EXPECT_TRUE(log->Contains("element lightBulb at (" + std::to_string(500 + bulbs) + ", 300)",
                              "TooManyCandyBodies"));
    // The level still plays.
    player.Run(30, false);
}

}  // namespace
}  // namespace corvx
