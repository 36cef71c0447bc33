// The bounds on a level document's text, applied as the scene takes the document: a long name, an
// element with very many attributes, a level with very many attributes or layers, each said once with the
// file and the first element over; the restarts build from the bounded document and say nothing again.
// And the level numbers the movers and the level settings read, said once with the text the file wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/Star.h"
#include "levels/LevelDocumentLimits.h"
#include "physics/Mover.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"

namespace corvx {
namespace {

using testing::Level;
using testing::LevelPlayer;
using testing::ScopedLogCapture;

size_t AttributesOf(const pugi::xml_node& element) {
    size_t count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) ++count;
    return count;
}

TEST(LevelDocumentLimits, WhatIsBeyondTheBoundsIsTakenOutOnceWithOneLineNamingTheFileAndTheFirstElement) {
    // A name of two-byte letters: the cut falls on a letter's boundary.
    std::string name;
    for (int i = 0; i < 100000; ++i) name += "\xC3\xA9";
    std::string attributes;
    for (int i = 0; i < 200000; ++i) attributes += " a=\"\"";
    std::string layers;
    for (int i = 0; i < 1000; ++i) layers += "<layer name=\"empty\"/>";
    const std::string xml = "<level><layer name=\"settings\"><map width=\"853\" height=\"480\" levelName=\"" +
                            name +
                            "\"/></layer><layer name=\"objects\"><candy x=\"400\" y=\"100\"/>"
                            "<grab x=\"100\" y=\"120\" radius=\"20\"" +
                            attributes + "/><grab x=\"200\" y=\"120\" radius=\"20\"" + attributes +
                            "/></layer>" + layers + "</level>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(xml, "maps/wordy.xml"));
    const GameScene& scene = player.Scene();
    ASSERT_TRUE(scene.Level().name);
    EXPECT_EQ(scene.Level().name->size(), LevelDocumentLimits::MaxNameBytes);
    EXPECT_EQ(*scene.Level().name, name.substr(0, LevelDocumentLimits::MaxNameBytes));
    EXPECT_TRUE(log->Contains("Level maps/wordy.xml: element map at (0, 0) has levelName of 200000 bytes",
                              "LevelTextCut"));
    EXPECT_TRUE(log->Contains("Level maps/wordy.xml: element grab at (100, 120) carries 200003 attributes",
                              "ElementTooManyAttributes"));
    EXPECT_TRUE(log->Contains("Level maps/wordy.xml: element layer at (0, 0) is beyond the 256 layers",
                              "LevelTooManyLayers"));
    const pugi::xml_node root = scene.Outcome().loadedLevel.Root();
    size_t layerCount = 0;
    for (const pugi::xml_node layer : root.children()) {
        ++layerCount;
        for (const pugi::xml_node element : layer.children())
            EXPECT_LE(AttributesOf(element), LevelDocumentLimits::MaxElementAttributes);
    }
    EXPECT_EQ(layerCount, LevelDocumentLimits::MaxLayers);
    ASSERT_EQ(scene.grabs.size(), 2u);
    // Each bound said once, and no restart says anything again.
    const size_t lines = log->Entries().size();
    EXPECT_EQ(log->Lines("ElementTooManyAttributes"), 1);
    for (int restart = 0; restart < 3; ++restart) {
        player.Scene().Reload();
        player.Run(3, false);
    }
    EXPECT_EQ(log->Entries().size(), lines);
}

TEST(LevelDocumentLimits, ALevelsAttributesStopAtTheLevelsBoundWithOneLine) {
    std::string attributes;
    for (int i = 0; i < 60; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    std::string objects = "<candy x=\"400\" y=\"100\"/>";
    const size_t elements = LevelDocumentLimits::MaxLevelAttributes / 60 + 10;
    for (size_t i = 0; i < elements; ++i)
        objects += "<decor x=\"" + std::to_string(i % 800) + "\" y=\"5\"" + attributes + "/>";
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(player.LoadText(Level(objects), "maps/decor.xml"));
    EXPECT_EQ(log->Lines("LevelTooManyAttributes"), 1);
    size_t total = 0;
    const pugi::xml_node root = player.Scene().Outcome().loadedLevel.Root();
    for (const pugi::xml_node layer : root.children()) {
        total += AttributesOf(layer);
        for (const pugi::xml_node element : layer.children()) total += AttributesOf(element);
    }
    EXPECT_EQ(total + AttributesOf(root), LevelDocumentLimits::MaxLevelAttributes);
}

// rotateSpeed, the offsets of a path and ropePhysicsSpeed read like every level number: what cannot be
// read is 0, what is beyond its range is held to it, each said once with the text as the file wrote it.
TEST(LevelDocumentLimits, MoverAndRopeNumbersAreReadLikeEveryLevelNumberAndSaidAsWritten) {
    struct Case {
        std::string attributes;
        float rotateSpeed;
        std::string said;  // "" for no line
    };
    const Case cases[] = {
        {"rotateSpeed=\"NaN\"", 0, "has rotateSpeed 'NaN', which is not a number"},
        {"rotateSpeed=\"-inf\"", 0, "has rotateSpeed '-inf', which is not a number"},
        {"rotateSpeed=\"1e39\"", 0, "has rotateSpeed '1e39', which is not a number"},
        {"rotateSpeed=\"abc\"", 0, "has rotateSpeed 'abc', which is not a number"},
        {"rotateSpeed=\"3.4e38\"", Mover::MaxRotateSpeed,
         "has rotateSpeed '3.4e38', outside -3600 to 3600; 3600 is used"},
        {"rotateSpeed=\"90\"", 90, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ScopedLogCapture log;
        LevelPlayer player;
        ASSERT_TRUE(player.LoadText(
            Level("<candy x=\"400\" y=\"100\"/><star x=\"300\" y=\"300\" path=\"RC30\" moveSpeed=\"60\" " +
                  c.attributes + "/>")));
        ASSERT_EQ(player.Scene().stars.size(), 1u);
        ASSERT_TRUE(player.Scene().stars[0]->mover);
        EXPECT_EQ(player.Scene().stars[0]->mover->rotateSpeed, c.rotateSpeed);
        const int said = log->Lines("LevelNumberUnreadable") + log->Lines("LevelNumberClamped");
        EXPECT_EQ(said, c.said.empty() ? 0 : 1);
        if (!c.said.empty()) {
            EXPECT_TRUE(log->Contains("Level maps/test.xml: element star at (300, 300) " + c.said));
        }
        player.Run(5, false);
    }
    // Path offsets: no number is 0, a far one is held to the largest map.
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(
        player.LoadText(Level("<candy x=\"400\" y=\"100\"/><star x=\"300\" y=\"300\" "
                              "path=\"NaN,NaN,3e38,-1e39\" moveSpeed=\"60\"/>")));
    ASSERT_EQ(player.Scene().stars.size(), 1u);
    const auto& mover = player.Scene().stars[0]->mover;
    ASSERT_TRUE(mover);
    ASSERT_EQ(mover->pathLen, 3);
    EXPECT_EQ(mover->path[1], mover->path[0]);
    EXPECT_FLOAT_EQ(mover->path[2].X - mover->path[0].X, Mover::MaxPathOffset * 3);
    EXPECT_FLOAT_EQ(mover->path[2].Y, mover->path[0].Y);
    EXPECT_TRUE(log->Contains("has path entry 'NaN', which is not a number"));
    EXPECT_TRUE(log->Contains("has path entry '3e38', outside -13333.333 to 13333.333"));
    EXPECT_TRUE(log->Contains("has path entry '-1e39', which is not a number"));
    EXPECT_EQ(log->Lines("LevelNumberUnreadable"), 2);  // the two NaN are one line
    player.Run(5, false);
}

TEST(LevelDocumentLimits, TheLevelsSettingsAreSaidInTheFilesOwnUnits) {
    ScopedLogCapture log;
    LevelPlayer player;
    ASSERT_TRUE(
        player.LoadText("<level><layer name=\"settings\"><map width=\"-1\" height=\"480\"/><gameDesign "
                        "ropePhysicsSpeed=\"3.4e38\" globalGravityY=\"NaN\"/></layer><layer name=\"objects\">"
                        "<candy x=\"400\" y=\"100\"/></layer></level>"));
    EXPECT_EQ(player.Scene().Level().mapWidth, 0);
    EXPECT_TRUE(log->Contains("element map at (0, 0) has width '-1', outside 0 to 13333.333; 0 is used",
                              "LevelNumberClamped"));
    EXPECT_TRUE(
        log->Contains("has ropePhysicsSpeed '3.4e38', outside 0 to 10; 10 is used", "LevelNumberClamped"));
    EXPECT_TRUE(log->Contains("has globalGravityY 'NaN', which is not a number", "LevelNumberUnreadable"));
    EXPECT_EQ(log->Lines("LevelNumberClamped"), 2);
    EXPECT_EQ(log->Lines("LevelNumberUnreadable"), 1);
    player.Run(5, false);
}

}  // namespace
}  // namespace corvx
