// A level file asking for thousands of one mechanism: each family loads its first elements up to its cap
// and leaves the rest out with one log line naming the level, the first element left out and the cap.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/MechanismCatalogInstall.h"
#include "game/CandyContext.h"
#include "game/GameSceneLimits.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelWork.h"
#include "mechanisms/night/LightBulb.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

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

TEST(MechanismCaps, EveryFamilyOfTheCatalogIsCappedWithinTheBudgetAndNamesItsElementsOnce) {
    const LevelMechanismServices services = MechanismServices();
    std::set<std::string> names;
    ASSERT_FALSE(services.catalog.Families().empty());
    for (const LevelObjectFactory::Family& family : services.catalog.Families()) {
        SCOPED_TRACE(family.name);
        EXPECT_GT(family.cap, 8u);  // far above the one or two a shipped level holds
        // A family alone at its cap fits in the budget over the level's work.
        EXPECT_GT(family.work, 0.0);
        EXPECT_LE(family.work, LevelWork::Budget());
        EXPECT_TRUE(family.loader);
        ASSERT_FALSE(family.elements.empty());
        for (const std::string& element : family.elements) {
            EXPECT_TRUE(names.insert(element).second) << element << " is in two families";
            const LevelObjectFactory::Cap* cap = services.catalog.CapFor(element);
            ASSERT_NE(cap, nullptr) << element;
            EXPECT_EQ(cap->family, family.name);
            EXPECT_EQ(cap->limit, family.cap);
            // The bodies other elements refer to by number are built first.
            const bool referred =
                element == "axe" || element == "bomb" || element == "lightBulb" || element == "lightbulb";
            EXPECT_EQ(services.catalog.IsFirstPass(element), referred) << element;
        }
    }
}

// Some attributes a family's element needs to be built at all (the size of a belt, a disc, spikes or a
// bouncer, a hand's segment, an ant trail's path); the others build from the position alone.
std::string Attributes(std::string_view element) {
    if (element == "conveyorBelt" || element == "transporter") return R"(length="120" width="30")";
    if (element == "rotatedCircle") return R"(size="100")";
    if (element == "hand") return R"(segmentsCount="1" segment1Angle="0" segment1Length="80")";
    if (element == "ants") return R"(path="40,0, 40,40")";
    if (element.starts_with("spike") || element.starts_with("bouncer") || element == "electro")
        return R"(size="1")";
    return "";
}

// Every element name a family registers builds something into the scene: a mechanism, a candy-like body
// (axes, bombs and light bulbs), or pictures that a frame draws (bouncers and spikes join the level's
// hazards), so that no name is registered and silently dropped.
TEST(MechanismCaps, EveryRegisteredElementNameBuildsItsMechanism) {
    const LevelMechanismServices services = MechanismServices();
    struct Built {
        size_t mechanisms, bodies, draws;
    };
    const auto built = [](const std::string& objects) {
        LevelPlayer player(&LevelPlayer::UseShippedTextures);
        EXPECT_TRUE(player.LoadText(Level(objects)));
        testing::ScopedRecordingBackend backend;
        player.Scene().Draw();
        return Built{player.Scene().Mechanisms().Size(), player.Scene().Bodies().candies.size(),
                     backend->calls.size()};
    };
    const std::string candy = R"(<candy x="400" y="100"/>)";
    const Built bare = built(candy);
    for (const LevelObjectFactory::Family& family : services.catalog.Families())
        for (const std::string& element : family.elements) {
            SCOPED_TRACE(element);
            const Built with =
                built(candy + "<" + element + R"( x="300" y="300" )" + Attributes(element) + "/>");
            EXPECT_TRUE(with.mechanisms > bare.mechanisms || with.bodies > bare.bodies ||
                        with.draws > bare.draws);
        }
}

TEST(MechanismCaps, ALevelLoadsAFamilyUpToItsCapAndNamesTheFirstElementLeftOut) {
    const LevelMechanismServices services = MechanismServices();
    for (const LevelObjectFactory::Family& family : services.catalog.Families()) {
        const std::string& element = family.elements.back();
        SCOPED_TRACE(element);
        for (const size_t count : {family.cap, family.cap + 3}) {
            ScopedLogCapture log;
            LevelPlayer player;
            ASSERT_TRUE(player.LoadText(Level(Crowd(element, count)), "maps/crowded.xml"));
            const bool over = count > family.cap;
            EXPECT_EQ(log->Lines("TooManyMechanisms"), over ? 1 : 0);
            if (!over) continue;
            // The first element beyond the cap is the one at index `cap`.
            const std::string first = std::to_string(100 + family.cap);
            EXPECT_TRUE(log->Contains("Level maps/crowded.xml: element " + element + " at (" + first +
                                          ", 300) is beyond the " + std::to_string(family.cap) +
                                          " elements of " + family.name,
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
    EXPECT_EQ(log->Lines("TooManyMechanisms"), 1);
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
    EXPECT_TRUE(LightBulb::Of(*candies.back()));
    const size_t bulbs = GameSceneLimits::MaxCandyBodies - GameSceneLimits::MaxCandies - 10;
    ASSERT_LT(bulbs, 10u);
    EXPECT_EQ(log->Lines("TooManyCandyBodies"), 1);
    EXPECT_EQ(log->Lines("TooManyMechanisms"), 0);
    EXPECT_TRUE(log->Contains("element lightBulb at (" + std::to_string(500 + bulbs) + ", 300)",
                              "TooManyCandyBodies"));
    // The level still plays.
    player.Run(30, false);
}

}  // namespace
}  // namespace corvx
