// Reading level files into the scene: the level-wide settings, the coordinate transform, the object
// walk by element name, and the refusal and clamping of broken or hostile files. Every shipped level
// must build without a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MechanismCatalogInstall.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/LevelMetadataLayerSelection.h"
#include "mechanisms/flying/FlyingCandies.h"
#include "mechanisms/water/WaterElement.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

using testing::ScopedLogCapture;

// A level document: `settings` goes into the settings layer, `objects` into a second layer.
struct LevelDoc {
    // The document owns the nodes that root() hands out, so the LevelDoc must outlive their use. A
    // temporary passed to Build lives until that call is over.
    pugi::xml_document doc;
    explicit LevelDoc(const std::string& settings, const std::string& objects = "") {
        // The settings layer comes first, so the map, the design and mostly the candies are read
        // before the second layer.
        const std::string text = "<root><layer name=\"settings\">" + settings +
                                 "</layer><layer name=\"objects\">" + objects + "</layer></root>";
        EXPECT_TRUE(doc.load_string(text.c_str()));
    }
    pugi::xml_node root() const { return doc.document_element(); }
};

// A scene with just the services these tests need, the water's settings reader and the flying
// candies. Services() makes a new set each time, so that a test can change one and build its own
// scene.
struct SceneFixture {
    std::shared_ptr<GameScene> scene;
    SceneFixture() { scene = std::make_shared<GameScene>(Services()); }
    LevelMechanismServices Services() {
        LevelMechanismServices services;
        // The water reads its settings as the game's own catalog has it do.
        services.settingsRead.push_back(&WaterElement::ReadSettings);
        // This runs once the candies of the level exist, and gives the driven ones their wings.
        services.candiesPlaced = &FlyingCandies::JoinLevel;
        return services;
    }
    // The level's water; none.
    std::shared_ptr<WaterElement> Water() const {
        // The first water found is returned even if it has been disposed, which the test of the
        // refused level relies on.
        for (const auto& water : scene->Mechanisms().InRole<WaterElement>()) return water;
        return nullptr;
    }
    // A new scene whose services hand the level's tutorial elements to `loadTutorials`.
    void HandTutorialsTo(decltype(LevelMechanismServices::loadTutorials) loadTutorials) {
        LevelMechanismServices services = Services();
        services.loadTutorials = std::move(loadTutorials);
        // The scene is replaced, so this must be called before a test registers loaders on its
        // factory; those would go with the old scene.
        scene = std::make_shared<GameScene>(std::move(services));
    }
    // Every level is built under the same file name, the one the log checks look for.
    bool Build(const LevelDoc& level) { return scene->BuildLevel(level.root(), "maps/test.xml"); }
};

class GameSceneLevel : public ::testing::Test {
protected:
    void TearDown() override {
        // A level's design switches the physics model and the rope segment length for the whole
        // process.
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    SceneFixture f;
};

TEST_F(GameSceneLevel, MapBeforeTheCandyCentresIt) {
    ASSERT_TRUE(f.Build(LevelDoc(R"(<map width="400" height="300"/><candy x="10" y="20"/>)")));
    // 400 level units are 1200 world units: (2560 - 1200) / 2 = 680 to the left of the map.
    const Vector pos = f.scene->Bodies().candies[0]->WholeBody->Point->pos;
    EXPECT_FLOAT_EQ(pos.X, 10 * 3 + 680.0f);
    EXPECT_FLOAT_EQ(pos.Y, 60.0f);
    // Equal positions mean that the candy starts at rest.
    EXPECT_EQ(f.scene->Bodies().candies[0]->WholeBody->Point->prevPos, pos);
    EXPECT_FLOAT_EQ(f.scene->Level().MapOrigin().X, 680.0f);
}

TEST_F(GameSceneLevel, MapAfterTheCandyLeavesItUncentred) {
    ASSERT_TRUE(f.Build(LevelDoc(R"(<candy x="10" y="20"/><map width="400" height="300"/>)")));
    // Elements are placed with what has been read so far. The map is not known yet, so only the
    // scale applies: 10 * 3 = 30.
    EXPECT_FLOAT_EQ(f.scene->Bodies().candies[0]->WholeBody->Point->pos.X, 30.0f);
}

TEST_F(GameSceneLevel, MapOffsetsAreAddedUnscaled) {
    ASSERT_TRUE(f.Build(LevelDoc(
        R"(<map width="400" height="300"/><gameDesign mapOffsetX="7" mapOffsetY="-5"/><candy x="10" y="20"/>)")));
    const Vector pos = f.scene->Bodies().candies[0]->WholeBody->Point->pos;
    // The candy's x is scaled by 3 but the offset is not: 30 + 680 + 7 = 717, and for Y 60 - 5 =
    // 55.
    EXPECT_FLOAT_EQ(pos.X, 30 + 680 + 7.0f);
    EXPECT_FLOAT_EQ(pos.Y, 60 - 5.0f);
}

TEST_F(GameSceneLevel, ASecondSettingsLayerIsNotReadForSettingsButItsObjectsAreBuilt) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<root>
        <layer name="settings"><candy x="1" y="1"/></layer>
        <layer name="Settings"><gameDesign nightLevel="true"/><candy x="50" y="50"/><star x="4" y="5"/></layer>
    </root>)"));
    std::vector<Vector> stars;
    // The loader records where each star is placed, which shows that the second layer is still
    // walked for objects.
    f.scene->Factory().Register({.name = "stars",
                                 .elements = {"star"},
                                 .loader = [&](MechanismContext&, const pugi::xml_node& e,
                                               const LevelPlacement& p) { stars.push_back(p.Place(e)); }});
    ASSERT_TRUE(f.scene->BuildLevel(doc.document_element(), "maps/test.xml"));
    // The night setting of the second layer made no level look, so it was not read.
    EXPECT_TRUE(f.scene->Mechanisms().InRole<ILevelLook>().empty());
    // The candy in the second settings layer is left out too, as candies count there among the
    // settings.
    EXPECT_EQ(f.scene->Bodies().candies.size(), 1u);
    ASSERT_EQ(stars.size(), 1u);
    // Without a map there is no centring, only the scale: 4 * 3 = 12 and 5 * 3 = 15.
    EXPECT_EQ(stars[0], (Vector{12, 15}));
}

TEST(LevelMetadataLayerSelection, KeepsOnlyTheFirstSettingsLayerInAnyCase) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<root><layer name="Settings" id="1"/><other/><layer name="SETTINGS" id="2"/><layer name="x"/><layer/></root>)"));
    const auto layers = LevelMetadataLayerSelection::SelectLayers(doc.document_element());
    // Of the five elements only the second settings layer is dropped. The others keep their order,
    // the foreign element and the layer without a name included.
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_STREQ(layers[0].attribute("id").value(), "1");
    EXPECT_STREQ(layers[1].name(), "other");
    // The last one is the layer without a name, which does not count as a settings layer.
    EXPECT_FALSE(LevelMetadataLayerSelection::IsSettingsLayer(layers[3]));
}

// One design and what must follow from it. The design holds attribute text that is pasted into the
// gameDesign element; the other fields are the expected results.
struct GravityCase {
    const char* design;
    bool mobile;
    bool orlenwy;
    Vector gravity;
    float segmentLength;
};

class LevelGravity : public GameSceneLevel, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(LevelGravity, DefaultsFollowTheLevelModel) {
    const GravityCase& c = GetParam();
    // The candy needs no position here, but it must be there, since a level without one is
    // refused.
    ASSERT_TRUE(f.Build(LevelDoc(std::string("<gameDesign ") + c.design + "/><candy/>")));
    EXPECT_EQ(ActivePhysicsConstants::UseMobilePhysicsModel(), c.mobile);
    EXPECT_EQ(ActivePhysicsConstants::UseOrlenwyRocketPhysics(), c.orlenwy);
    EXPECT_EQ(f.scene->gravity->LevelGravity(), c.gravity);
    EXPECT_FLOAT_EQ(Bungee::SegmentLength(), c.segmentLength);
}

// The flag is read without regard to case or surrounding blanks, but "1" does not count as true.
// The rocket flag has no effect without the mobile model. The mobile default gravity of 2352 is
// three times 784, and a gravity given in the file replaces the default even when it is 0.
INSTANTIATE_TEST_SUITE_P(
    Models, LevelGravity,
    ::testing::Values(
        GravityCase{"", false, false, {0, 784}, 105},
        GravityCase{R"(useMobilePhysics=" TRUE ")", true, false, {0, 2352}, 90},
        GravityCase{R"(useOrlenwyRocketPhysics="true")", false, false, {0, 784}, 105},
        GravityCase{R"(useMobilePhysics="True" useOrlenwyRocketPhysics="true")", true, true, {0, 2352}, 90},
        GravityCase{
            R"(useMobilePhysics="1" globalGravityX="-3" globalGravityY="0")", false, false, {-3, 0}, 105}));

TEST_F(GameSceneLevel, ANewLevelStartsOnTheDesktopModelAgain) {
    // The first level has to leave the mobile model on, or the check after the second would prove
    // nothing.
    ASSERT_TRUE(f.Build(LevelDoc(R"(<gameDesign useMobilePhysics="true"/><candy/>)")));
    ASSERT_TRUE(ActivePhysicsConstants::UseMobilePhysicsModel());
    ASSERT_TRUE(f.Build(LevelDoc(R"(<candy/>)")));
    EXPECT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel());
    EXPECT_FLOAT_EQ(Bungee::SegmentLength(), 105);
}

TEST_F(GameSceneLevel, WideMapCentresLeftOfTheViewAndTheCameraFitsTheView) {
    ASSERT_TRUE(f.Build(LevelDoc(R"(<map width="1000" height="600"/><candy/>)")));
    EXPECT_FLOAT_EQ(f.scene->Level().MapSize().X, 3000);
    // The map is 1000 * 3 = 3000 wide, so centring it gives (2560 - 3000) / 2 = -220, an origin
    // left of the view.
    EXPECT_EQ(f.scene->CameraState().mapRect, (Rectangle{-220, 0, 3000, 1800}));
    // The map is larger than the view both ways, so the camera is fitted to the view of 2560 by
    // 1440.
    EXPECT_EQ(f.scene->CameraState().cameraFitRect, (Rectangle{0, 0, 2560, 1440}));
}

TEST_F(GameSceneLevel, NarrowMapFitsItself) {
    ASSERT_TRUE(f.Build(LevelDoc(R"(<map width="320" height="480" levelName="Fall"/><candy/>)")));
    // The map is 320 * 3 = 960 wide and starts at (2560 - 960) / 2 = 800.
    EXPECT_EQ(f.scene->CameraState().mapRect, (Rectangle{800, 0, 960, 1440}));
    // Narrower than the view, the map itself gives the width to fit, here 960.
    EXPECT_EQ(f.scene->CameraState().cameraFitRect, (Rectangle{0, 0, 960, 1440}));
    EXPECT_EQ(f.scene->Level().name, "Fall");
}

TEST_F(GameSceneLevel, WaterOnANarrowMapSpansTheWholeDesignWidth) {
    ASSERT_TRUE(f.Build(
        LevelDoc(R"(<map width="320" height="480"/><gameDesign water="100" waterSpeed="2"/><candy/>)")));
    const auto water = f.Water();
    ASSERT_TRUE(water);
    // The map covers only 960 of the width, from 800 on, but the water runs across all 2560 from
    // 0.
    EXPECT_FLOAT_EQ(water->Width(), 2560);
    EXPECT_FLOAT_EQ(water->Height(), 300);
    EXPECT_FLOAT_EQ(water->X(), 0);
    // The level of 100 becomes 300 in the world and is measured up from the bottom of the map:
    // 1440 - 300 = 1140.
    EXPECT_FLOAT_EQ(water->Y(), 1440 - 300);
    EXPECT_FLOAT_EQ(water->Level(), 300);
    // The speed is scaled like a length: 2 * 3 = 6.
    EXPECT_FLOAT_EQ(water->Speed(), 6);
}

TEST_F(GameSceneLevel, WaterOnAWideMapSpansTheMap) {
    ASSERT_TRUE(f.Build(LevelDoc(
        R"(<map width="1000" height="600"/><gameDesign mapOffsetX="10" mapOffsetY="4" water="50"/><candy/>)")));
    const auto water = f.Water();
    ASSERT_TRUE(water);
    EXPECT_FLOAT_EQ(water->Width(), 3000);
    // On a map wider than the view the water follows the map's left edge, and the offset is added
    // to it: -220 + 10 = -210.
    EXPECT_FLOAT_EQ(water->X(), -220 + 10);
    // The offset moves the surface too: 4 + 1800 - 150 = 1654, where 150 is the level of 50 scaled
    // by 3.
    EXPECT_FLOAT_EQ(water->Y(), 4 + 1800 - 150);
}

TEST_F(GameSceneLevel, ASceneGivenNoSettingsReadersReadsOnlyItsOwnSettings) {
    SceneFixture plain;
    // This scene gets no services at all, so the water attributes in the design have no reader and
    // are passed over.
    plain.scene = std::make_shared<GameScene>();
    ASSERT_TRUE(plain.Build(LevelDoc(R"(<gameDesign water="50" waterSpeed="3"/><candy/>)")));
    EXPECT_FALSE(plain.Water());
    EXPECT_TRUE(plain.scene->Mechanisms().Empty());
}

TEST_F(GameSceneLevel, RebuildingEndsThePreviousWater) {
    ASSERT_TRUE(f.Build(LevelDoc(R"(<gameDesign water="50"/><candy/>)")));
    // The test keeps its own share of the water, so that it can still be asked after the scene has
    // let it go.
    const auto first = f.Water();
    ASSERT_TRUE(first);
    ASSERT_TRUE(f.Build(LevelDoc(R"(<candy/>)")));
    EXPECT_TRUE(first->Disposed());
    EXPECT_FALSE(f.Water());
}

TEST_F(GameSceneLevel, DisposingTheSceneEndsTheWaterAndMayBeRepeated) {
    ASSERT_TRUE(f.Build(LevelDoc(R"(<gameDesign water="50"/><candy/>)")));
    const auto water = f.Water();
    ASSERT_TRUE(water);
    f.scene->Dispose();
    // The second call finds everything already ended and must do no harm.
    f.scene->Dispose();
    EXPECT_TRUE(water->Disposed());
    // The scene gives up its dispatcher when disposed, so no delayed call can be made through it
    // afterwards.
    EXPECT_FALSE(f.scene->dispatcher);
}

TEST_F(GameSceneLevel, TwoPartsMakesEveryCandyElementAFurtherCandyAndSplitsTheMain) {
    ASSERT_TRUE(f.Build(LevelDoc(
        R"(<gameDesign twoParts="true"/><candyL x="10" y="10"/><candyR x="20" y="10"/><candy x="5" y="6" candyNumber="2" isDriven="1"/>)")));
    ASSERT_EQ(f.scene->Bodies().candies.size(), 2u);
    // Both halves were given, so the main candy at index 0 is split between them.
    EXPECT_EQ(f.scene->Bodies().candies[0]->Lifecycle.Presence(), CandyPresence::Split);
    // The candy element does not place the main candy here; it becomes the second one, at 5 * 3 =
    // 15 and 6 * 3 = 18.
    EXPECT_EQ(f.scene->Bodies().candies[1]->WholeBody->Point->pos, (Vector{15, 18}));
    EXPECT_EQ(f.scene->Bodies().candies[1]->candyNumber, "2");
    // The driven candy was given its wings once the candies existed, with the main candy as leader.
    EXPECT_TRUE(f.scene->Bodies().drivenCandies.empty());
    // Flight is used on the next line, so the test must stop here if the candy got none.
    ASSERT_TRUE(f.scene->Bodies().candies[1]->IsFlying());
    EXPECT_EQ(f.scene->Bodies().candies[1]->Flight->leader.lock(), f.scene->Bodies().candies[0]);
    // The half set aside while the settings were read is given up once it belongs to the main
    // candy.
    EXPECT_FALSE(f.scene->Bodies().leftHalf);
    // Three bodies: two halves of the main candy and the further candy.
    EXPECT_EQ(f.scene->Bodies().ActiveBodies().size(), 3u);
}

TEST_F(GameSceneLevel, TwoPartsWithOneHalfKeepsTheMainCandyWhole) {
    // One half alone cannot make a split, so the main candy stays in one piece.
    ASSERT_TRUE(f.Build(LevelDoc(R"(<gameDesign twoParts="True"/><candyL x="10" y="10"/>)")));
    EXPECT_EQ(f.scene->Bodies().candies[0]->Lifecycle.Presence(), CandyPresence::Present);
}

TEST_F(GameSceneLevel, CandiesConnectedNeedsTwoCandies) {
    ASSERT_TRUE(
        f.Build(LevelDoc(R"(<gameDesign candiesConnected="true" candiesConnectedLength="50"/><candy/>)")));
    // The rope would need a second candy to end at; the setting is then passed over and the level
    // still builds.
    EXPECT_FALSE(f.scene->Bodies().connectorRope);
    EXPECT_TRUE(f.scene->ropes->Entries().empty());
}

TEST_F(GameSceneLevel, CandiesConnectedJoinsTheFirstTwoWithAnUnbreakableChainWhenAsked) {
    ASSERT_TRUE(f.Build(LevelDoc(
        R"(<gameDesign candiesConnected="true" candiesConnectedLength="50" candiesConnectedBreakable="no"/><candy x="0" y="0"/><candy x="40" y="0"/>)")));
    ASSERT_TRUE(f.scene->Bodies().connectorRope);
    // The length is scaled like a distance: 50 * 3 = 150, a little more than the 120 between the
    // two candies.
    EXPECT_FLOAT_EQ(f.scene->Level().candiesConnectedLength, 150);
    // The rope starts at the first candy's own point and ends at the second's, so it moves with
    // both.
    EXPECT_EQ(f.scene->Bodies().connectorRope->bungeeAnchor, f.scene->Bodies().candies[0]->WholeBody->Point);
    EXPECT_EQ(f.scene->Bodies().connectorRope->tail, f.scene->Bodies().candies[1]->WholeBody->Point);
    // Asking for an unbreakable link sets both flags: the rope is a chain, and only an axe cuts
    // it.
    EXPECT_TRUE(f.scene->Bodies().connectorRope->isChain);
    EXPECT_TRUE(f.scene->Bodies().connectorRope->axeOnly);
    ASSERT_EQ(f.scene->ropes->Entries().size(), 1u);
    // The rope is listed with the others but has no anchor, since it hangs between two candies.
    EXPECT_FALSE(f.scene->ropes->Entries()[0].anchor);
}

TEST_F(GameSceneLevel, ALevelWithoutACandyIsRefusedNamingTheFile) {
    ScopedLogCapture log;
    bool starBuilt = false;
    f.scene->Factory().Register({.name = "stars",
                                 .elements = {"star"},
                                 .loader = [&](MechanismContext&, const pugi::xml_node&,
                                               const LevelPlacement&) { starBuilt = true; }});
    // The settings alone decide that the candy is missing, so the build stops before the star in
    // the second layer is reached.
    EXPECT_FALSE(f.Build(
        LevelDoc(R"(<map width="320" height="480"/><gameDesign water="50"/>)", R"(<star x="1" y="1"/>)")));
    EXPECT_TRUE(log->Contains("maps/test.xml", "LevelWithoutCandy"));
    // The water the settings made stops with the refused build.
    ASSERT_TRUE(f.Water());
    // The refused water is still listed among the mechanisms but already disposed.
    EXPECT_TRUE(f.Water()->Disposed());
    EXPECT_TRUE(f.scene->Bodies().candies.empty());
    EXPECT_TRUE(f.scene->Bodies().ActiveBodies().empty());
    EXPECT_FALSE(starBuilt);
}

TEST_F(GameSceneLevel, AMissingDocumentIsRefused) {
    ScopedLogCapture log;
    // An empty node stands for a document that could not be loaded; it is logged under its own
    // event, apart from a level without a candy.
    EXPECT_FALSE(f.scene->BuildLevel(pugi::xml_node(), "maps/gone.xml"));
    EXPECT_TRUE(log->Contains("maps/gone.xml", "LevelMissing"));
    EXPECT_TRUE(f.scene->Bodies().candies.empty());
}

TEST_F(GameSceneLevel, HostileMapSizeAndWaterAreClampedAndLogged) {
    ScopedLogCapture log;
    ASSERT_TRUE(f.Build(LevelDoc(R"(<map width="1e30" height="-50"/><gameDesign water="3e37"/><candy/>)")));
    // The limit applies after scaling: the 13333.333 units named in the log are 40000 in the
    // world.
    EXPECT_FLOAT_EQ(f.scene->Level().MapSize().X, GameSceneLimits::MaxMapSize);
    // A negative size is raised to 0, and the level is still built.
    EXPECT_FLOAT_EQ(f.scene->Level().MapSize().Y, 0);
    // Said in the file's own units, as it wrote them.
    EXPECT_TRUE(
        log->Contains("has width '1e30', outside 0 to 13333.333; 13333.333 is used", "LevelNumberClamped"));
    EXPECT_TRUE(log->Contains("has height '-50', outside 0 to 13333.333; 0 is used", "LevelNumberClamped"));
    const auto water = f.Water();
    ASSERT_TRUE(water);
    // The water's level is far beyond float's useful range for a map; its height has to stay
    // within the map limit as well.
    EXPECT_LE(water->Height(), GameSceneLimits::MaxMapSize);
    EXPECT_LE(water->Width(), GameSceneLimits::MaxMapSize);
}

TEST_F(GameSceneLevel, TooManyCandiesAreCappedAndLoggedOnce) {
    ScopedLogCapture log;
    std::string candies;
    // Forty candies too many would show up as forty entries if each one were logged.
    for (size_t i = 0; i < GameSceneLimits::MaxCandies + 40; ++i) candies += "<candy x=\"1\" y=\"1\"/>";
    ASSERT_TRUE(f.Build(LevelDoc(candies)));
    EXPECT_EQ(f.scene->Bodies().candies.size(), GameSceneLimits::MaxCandies);
    int logged = 0;
    // The comparison adds 1 for a matching entry and 0 for others, so this counts the entries of
    // that event.
    for (const auto& entry : log->Entries()) logged += entry.eventName == "TooManyCandies";
    EXPECT_EQ(logged, 1);
}

TEST_F(GameSceneLevel, TooManyElementsStopTheWalkWithAnError) {
    ScopedLogCapture log;
    int stars = 0;
    // The stars registered again without a cap, so that only the element limit stops them.
    f.scene->Factory().Register(
        {.name = "stars",
         .elements = {"star"},
         .loader = [&](MechanismContext&, const pugi::xml_node&, const LevelPlacement&) { ++stars; }});
    std::string objects;
    for (size_t i = 0; i < GameSceneLimits::MaxLevelElements + 5; ++i) objects += "<star/>";
    // Reaching the limit ends the walk but not the level: the build succeeds with what it has
    // read.
    ASSERT_TRUE(f.Build(LevelDoc("<candy/>", objects)));
    // The candy counts as an element too and takes one place, so with a limit of 10000 the loader
    // sees 9999 stars.
    EXPECT_EQ(static_cast<size_t>(stars), GameSceneLimits::MaxLevelElements - 1);
    EXPECT_TRUE(log->Contains("10000", "TooManyElements"));
}

TEST_F(GameSceneLevel, BodiesOthersReferToAreBuiltFirstAndTutorialsLast) {
    std::vector<std::string> order;
    // This comes before the loaders are registered because it replaces the scene and its factory.
    f.HandTutorialsTo(
        [&](MechanismContext&, const std::vector<pugi::xml_node>& tutorials, const LevelPlacement&, bool) {
            for (const auto& t : tutorials) order.push_back(t.name());
        });
    auto record = [&](MechanismContext&, const pugi::xml_node& e, const LevelPlacement& p) {
        // The offset is recorded with the name, to show that each loader gets the same placement:
        // the centring of 680 plus the map offset of 2, and 3 down.
        order.push_back(std::string(e.name()) + "@" + std::to_string(static_cast<int>(p.offsetX)) + "," +
                        std::to_string(static_cast<int>(p.offsetY)));
    };
    // Bodies others refer to are a family's first pass; "map" and "unknown" no family registers.
    f.scene->Factory().Register(
        {.name = "referred", .elements = {"bomb", "lightbulb"}, .firstPass = true, .loader = record});
    f.scene->Factory().Register(
        {.name = "others", .elements = {"grab", "star", "electro"}, .loader = record});
    ASSERT_TRUE(f.Build(LevelDoc(
        R"(<map width="400" height="300"/><gameDesign mapOffsetX="2" mapOffsetY="3"/><candy/>)",
        R"(<tutorial03/><grab/><tutorialText/><bomb/><star/><tutorial12/><lightbulb/><unknown/><electro/>)")));
    // Within each pass the order of the file is kept: bomb and lightbulb first, then the rest,
    // then the tutorials in one go. "tutorial12" is not handed on, and "unknown" reaches no
    // loader.
    const std::vector<std::string> expected{"bomb@682,3",    "lightbulb@682,3", "grab@682,3",  "star@682,3",
                                            "electro@682,3", "tutorial03",      "tutorialText"};
    EXPECT_EQ(order, expected);
}

TEST_F(GameSceneLevel, EveryShippedLevelBuildsWithoutAWarning) {
    namespace fs = std::filesystem;
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVX_SOURCE_DIR) / "content/maps")) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str())) << entry.path();
        // A capture for each level keeps its entries apart, so the failure below names the right
        // file.
        ScopedLogCapture log(LogLevel::Warning);
        // With the game's mechanisms: ropes may be bound to the light bulbs they build.
        const auto scene = std::make_shared<GameScene>(MechanismServices());
        EXPECT_TRUE(scene->BuildLevel(doc.document_element(), entry.path().string())) << entry.path();
        // The scene is ended before the log is looked at, so a warning given while it is taken
        // down counts as well.
        scene->Dispose();
        EXPECT_TRUE(log->Entries().empty())
            << entry.path() << ": " << (log->Entries().empty() ? "" : log->Entries()[0].message);
        ++levels;
    }
    // Without this, a folder with no levels in it would pass.
    EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace corvx

// What the build leaves out or repairs is said naming the file and the element, and a level built again
// (every restart) says it no more.
TEST(GameSceneLevelWarnings, WhatIsLeftOutIsSaidOnceNamingTheFileAndTheElement) {
    pugi::xml_document doc;
    // The level holds the first candy and sixteen more, seventeen in all, so with room for 16 the
    // last one, at (16, 1), is left out. Besides that it has an unknown element, a star without an
    // x and a layer with an unknown name.
    ASSERT_TRUE(doc.load_string(R"(<root>
        <layer name="settings"><map width="800" height="480"/></layer>
        <layer name="objects"><candy x="10" y="20"/><dragon x="5" y="6"/><star y="7"/>
          <candy x="1" y="1"/><candy x="2" y="1"/><candy x="3" y="1"/><candy x="4" y="1"/><candy x="5" y="1"/>
          <candy x="6" y="1"/><candy x="7" y="1"/><candy x="8" y="1"/><candy x="9" y="1"/><candy x="10" y="1"/>
          <candy x="11" y="1"/><candy x="12" y="1"/><candy x="13" y="1"/><candy x="14" y="1"/><candy x="15" y="1"/>
          <candy x="16" y="1"/></layer>
        <layer name="Objects"><grab x="1" y="2" radius="-1" length="10"/></layer>
    </root>)"));
    auto scene = std::make_shared<GameScene>();
    // The capture starts before the first build and stays for all three, so a line repeated by a
    // later build would be counted.
    ScopedLogCapture log;
    // As the game builds it: the document loaded under its file's name.
    scene->Outcome().loadedLevelName = "maps/test.xml";
    // The same scene builds the level again, as a restart does; a new scene would not show that
    // the lines are remembered.
    for (int build = 0; build < 3; ++build)
        ASSERT_TRUE(scene->BuildLevel(doc.document_element(), "maps/test.xml"));
    // Positions are given in the file's own units, not scaled. A missing coordinate is shown as 0,
    // so the layer, which has no place, appears at (0, 0).
    const std::pair<const char*, const char*> lines[] = {
        {"LevelElementUnknown",
         "Level maps/test.xml: element dragon at (5, 6) is no element the game knows; it is ignored"},
        {"LevelPlaceMissing", "Level maps/test.xml: element star at (0, 7) has no x; 0 is used"},
        {"TooManyCandies",
         "Level maps/test.xml: element candy at (16, 1) is beyond the 16 candies a level may hold"},
        {"LevelLayerUnknown",
         "Level maps/test.xml: element layer at (0, 0) is a layer named 'Objects', which the game "
         "does not know"},
    };
    for (const auto& [event, text] : lines) {
        // One line per event after three builds proves both that it was said and that it was not
        // said again.
        EXPECT_EQ(log->Lines(event), 1) << event;
        EXPECT_TRUE(log->Contains(text, event)) << text;
    }
}
