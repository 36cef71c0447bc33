// The loaders of anchors, stars, the monster and tutorials, and the promise the resource scan keeps to
// them: every texture a loader asks for, in every shipped level and in a set of awkward fixtures, is in
// the scan's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../visual/TextureKit.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/Grab.h"
#include "game/Star.h"
#include "levels/LevelResourceScanner.h"
#include "mechanisms/night/NightLevelLook.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

using namespace std::chrono;

// Owns the parsed document for one test level. The node from root() is a handle into doc, so the
// LevelDoc has to outlive its use: a temporary inside r.Build(...) lasts to the end of that full
// expression, which is long enough for the build itself.
struct LevelDoc {
    pugi::xml_document doc;
    explicit LevelDoc(const std::string& settings, const std::string& objects = "") {
        const std::string text = "<root><layer name=\"settings\">" + settings +
                                 "</layer><layer name=\"objects\">" + objects + "</layer></root>";
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // cannot hold it. On malformed XML the test goes on with an incomplete document, and the
        // message prints the text that failed to parse.
        EXPECT_TRUE(doc.load_string(text.c_str())) << text;
    }
    pugi::xml_node root() const { return doc.document_element(); }
};

// The night's reading of the level's settings, as the game's catalog has it: a night level's stars and
// monsters take its look.
LevelMechanismServices NightServices() {
    LevelMechanismServices services;
    // The callback has to be in the list before the scene is constructed, since the services are
    // moved into it. Without it nightLevel="true" in a test level would not reach the stars.
    services.settingsRead.push_back(&NightLevelLook::ReadSettings);
    return services;
}

// A scene whose texture source records every name and hands out a texture with plenty of quads.
struct RecordingScene {
    // A set, so a texture asked for by several elements is checked once. It is declared before
    // scene and so is destroyed after it, which keeps the callback's target alive while the scene
    // is torn down.
    std::set<std::string> asked;
    std::shared_ptr<GameScene> scene;
    explicit RecordingScene(LevelMechanismServices services = NightServices())
        : scene(std::make_shared<GameScene>(std::move(services))) {
        // The callback holds this, so a RecordingScene must stay where it was built: a copy or a
        // move would go on recording into the old object. It is set before Build, so the names
        // asked for during loading are caught.
        scene->textures = [this](std::string_view name) {
            asked.insert(std::string(name));
            // All 40 quads measure 60 x 50, whatever name is asked for. The mouth box expected in
            // the monster test is worked out from that size, so changing it here changes the
            // numbers there.
            return testing::MakeTexture(1024, 1024, std::vector<Rectangle>(40, Rectangle{0, 0, 60, 50}));
        };
    }
    bool Build(const pugi::xml_node& root) { return scene->BuildLevel(root, "maps/test.xml"); }
};

// The 800 wide map becomes 2400 once scaled by 3, the figure behind the 80 offset in the first
// anchor test. Tests wrap it in std::string before adding to it, because two plain C strings
// cannot be joined with +.
constexpr const char* kMap = R"(<map width="800" height="480"/><gameDesign ropePhysicsSpeed="1"/>)";

class ElementLoaders : public ::testing::Test {
protected:
    // Both resets are static calls, so what they clear is shared by the scenes of the whole
    // process. Running them after each test keeps the physics settings of one level from reaching
    // the next test.
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }
    // gtest constructs a new fixture object for each test, so each one starts with an empty scene
    // and an empty list of names.
    RecordingScene r;
};

// A radius of -1 marks the anchor as attached from the start: the rope is made during the load,
// between the anchor and the candy, instead of waiting for the candy to come near.
TEST_F(ElementLoaders, APreAttachedAnchorHangsTheCandyOnARopeOfItsLength) {
    ASSERT_TRUE(r.Build(LevelDoc(std::string(kMap) + R"(<candy x="100" y="200"/>)",
                                 R"(<grab x="100" y="100" length="50" radius="-1.0"/>)")
                            .root()));
    // ASSERT here because the next line indexes the list; an EXPECT would let a failed load run on
    // into an element that does not exist.
    ASSERT_EQ(r.scene->grabs.size(), 1u);
    const auto& grab = r.scene->grabs[0];
    EXPECT_EQ(grab->Position(), (Vector{80 + 300, 300}));  // (2560 - 2400) / 2 to the left of the map
    ASSERT_NE(grab->Rope(), nullptr);
    // Compares pointers, not positions: the rope must end in the candy's own physics point. A
    // separate point at the same place would look right at load, yet would not pull the candy.
    EXPECT_EQ(grab->Rope()->tail, r.scene->Bodies().candies[0]->WholeBody->Point);
    EXPECT_EQ(grab->Rope()->bungeeAnchor->pin, grab->Position());
    ASSERT_EQ(r.scene->ropes->Entries().size(), 1u);
    // The scene's rope list has to name the same anchor object that grabs holds, so that a rope
    // found there leads back to its owner.
    EXPECT_EQ(r.scene->ropes->Entries()[0].anchor, grab);
    EXPECT_FALSE(grab->Rope()->axeOnly);
}

// Neither anchor has radius="-1", so both get a catching zone in place of a rope. The second has
// no radius attribute at all and still gets a zone, of radius 0, rather than a null one.
TEST_F(ElementLoaders, WithoutARadiusAnAnchorWaitsToCatchTheCandy) {
    ASSERT_TRUE(r.Build(
        LevelDoc(std::string(kMap) + "<candy/>", R"(<grab x="10" y="10" radius="30"/><grab/>)").root()));
    ASSERT_EQ(r.scene->grabs.size(), 2u);
    EXPECT_EQ(r.scene->grabs[0]->Rope(), nullptr);
    ASSERT_NE(r.scene->grabs[0]->AutoRadius(), nullptr);
    EXPECT_EQ(r.scene->grabs[0]->AutoRadius()->radius, 90);  // scaled by 3
    ASSERT_NE(r.scene->grabs[1]->AutoRadius(), nullptr);
    EXPECT_EQ(r.scene->grabs[1]->AutoRadius()->radius, 0);
    EXPECT_TRUE(r.scene->ropes->Entries().empty());
}

// Three anchors pin down how attribute text is read. The same "1" is given to breakable and
// kickable on the first anchor to show that the two go through different readers, so swapping one
// reader for the other changes how existing levels load.
TEST_F(ElementLoaders, ReadersFollowTheFormat) {
    ASSERT_TRUE(
        r.Build(LevelDoc(std::string(kMap) + R"(<candy/><candy candyNumber="2" x="50" y="50"/>)",
                         R"(<grab radius="-1" length="150.5" breakable="1" kickable="1" candyNumber=" 2 "/>)"
                         R"(<grab radius="-1" length="20" breakable="TRUE"/>)"
                         R"(<grab radius="-1" length="20" breakable="false"/>)")
                    .root()));
    const auto& grabs = r.scene->grabs;
    ASSERT_EQ(grabs.size(), 3u);
    EXPECT_EQ(grabs[0]->Rope()->tail, r.scene->Bodies().candies[1]->WholeBody->Point);  // " 2 " matches "2"
    EXPECT_FALSE(grabs[0]->IsChainAnchor());  // "1" is true for the truthy reader
    EXPECT_EQ(grabs[0]->mount, nullptr);      // ... and false for the plain one
    // Capitals are accepted: "TRUE" counts as true, so this rope is breakable and the anchor
    // carries no chain.
    EXPECT_FALSE(grabs[1]->IsChainAnchor());
    EXPECT_TRUE(grabs[2]->IsChainAnchor());
    // The third anchor, with breakable="false", is the one that becomes a chain, and its rope
    // carries both flags: isChain and axeOnly.
    EXPECT_TRUE(grabs[2]->Rope()->axeOnly);
    EXPECT_TRUE(grabs[2]->Rope()->isChain);
    // "150.5" is no whole number: length 0, so the rope is one segment long.
    EXPECT_EQ(grabs[0]->Rope()->parts.size(), 2u);
}

// A body anchors name by a number, as a family's numbered bodies are.
struct NumberedToken : INumberedBody {
    NumberedToken(std::string_view attribute, std::string number)
        : attribute(attribute), number(std::move(number)) {}
    std::string_view NumberAttribute() const override { return attribute; }
    const std::string& Number() const override { return number; }
    // A view, not a copy, so the text behind it must outlive the token. The one use below passes a
    // string literal, which lasts for the whole run.
    std::string_view attribute;
    // Owned, unlike the attribute name: the value comes out of the XML document, and that is
    // destroyed once the Build statement ends while the token lives on in the scene.
    std::string number;
};

// The number 3 fits both a candy and a bomb, and the bomb must win. The number 9 fits neither, and
// the rope then falls back to the first candy instead of being left out.
TEST_F(ElementLoaders, ABombedAnchorHoldsTheBombOfItsNumberElseTheCandy) {
    // Registered before Build, with firstPass set: the bomb stands after the first anchor in the
    // file, yet it must already exist when that anchor looks for its body.
    r.scene->Factory().Register(
        {.name = "bombs",
         .elements = {"bomb"},
         .firstPass = true,
         .loader =
             [](MechanismContext& context, const pugi::xml_node& e, const LevelPlacement& p) {
                 auto bomb = context.CreateCandy(p.Place(e).X, p.Place(e).Y, std::nullopt);
                 // The bomb is made as a candy context, so its candy number is cleared. It can
                 // then be found through Numbered alone and does not pass for a candy of the same
                 // number.
                 bomb->candyNumber.reset();
                 bomb->Numbered =
                     std::make_shared<NumberedToken>("bombNumber", e.attribute("bombNumber").value());
             },
         .numberAttributes = {{"bomb", "bombNumber"}}});
    ASSERT_TRUE(
        r.Build(LevelDoc(std::string(kMap) + R"(<candy/><candy candyNumber="3" x="40"/>)",
                         R"(<grab radius="-1" bombed="true" candyNumber="3"/><bomb bombNumber="3" x="80"/>)"
                         R"(<grab radius="-1" bombed="true" candyNumber="9"/>)")
                    .root()));
    ASSERT_EQ(r.scene->grabs.size(), 2u);
    // The two candies come from the settings layer and the bomb is added after them, so it is the
    // last of three bodies.
    const auto bomb = r.scene->Bodies().candies.back();
    EXPECT_EQ(r.scene->grabs[0]->Rope()->tail, bomb->WholeBody->Point);  // bombs first, before the candy "3"
    EXPECT_EQ(r.scene->grabs[1]->Rope()->tail, r.scene->Bodies().candies[0]->WholeBody->Point);
}

TEST_F(ElementLoaders, ACandyInALanternGetsNoRopeAtLoad) {
    r.scene->Factory().Register(
        {.name = "bulbs",
         .elements = {"lightbulb"},
         .firstPass = true,
         .loader = [](MechanismContext& context, const pugi::xml_node&, const LevelPlacement&) {
             // Runs in the first pass, before the anchors, although the lightbulb comes after the
             // grab in the file. The candy is therefore already in the lantern when the anchor
             // would tie its rope.
             context.Candies()[0]->Lifecycle.Attachments.InLantern = true;
         }});
    ASSERT_TRUE(r.Build(
        LevelDoc(std::string(kMap) + "<candy/>", R"(<grab radius="-1" length="10"/><lightbulb/>)").root()));
    // The anchor itself is still loaded; the rope alone is left out.
    ASSERT_EQ(r.scene->grabs.size(), 1u);
    EXPECT_EQ(r.scene->grabs[0]->Rope(), nullptr);
}

// Anchor (200, 100) and candy (100, 100) share a height, so the barrel lies level and its rotation
// is 0. The gun has no rope at load, since its rope comes with a shot.
TEST_F(ElementLoaders, AGunAimsAtTheCandyAndAKickedSuckerStartsOff) {
    ASSERT_TRUE(r.Build(
        LevelDoc(std::string(kMap) + R"(<candy x="100" y="100"/>)",
                 R"(<grab x="200" y="100" gun="true"/><grab radius="-1" kickable="true" kicked="true"/>)")
            .root()));
    GunSource* gun = r.scene->grabs[0]->Gun();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->barrelImage, nullptr);
    EXPECT_FLOAT_EQ(gun->barrelImage->rotation, 0);  // the anchor lies right of the candy
    EXPECT_EQ(r.scene->grabs[0]->Rope(), nullptr);
    ASSERT_NE(r.scene->grabs[1]->mount, nullptr);
    // Kicked differs from not kickable: the mount exists, but is not mounted. A plain anchor has a
    // null mount, as the reader test shows.
    EXPECT_FALSE(r.scene->grabs[1]->mount->mounted);
}

TEST_F(ElementLoaders, AHostileRailLengthIsClampedToTheMapLimit) {
    // The capture has to be open before Build, because the clamp messages are written while the
    // level loads.
    testing::ScopedLogCapture log;
    ASSERT_TRUE(r.Build(LevelDoc(std::string(kMap) + "<candy/>",
                                 R"(<grab radius="-1" moveLength="1e38" moveOffset="-1e38"/>)")
                            .root()));
    RailMotion* rail = r.scene->grabs[0]->Rail();
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(std::isfinite(rail->rangeMax));
    // The limit holds for the scaled length. The message gives the same bound in file units,
    // 13333.333, which times the scale of 3 is 40000.
    EXPECT_FLOAT_EQ(rail->length, GameSceneLimits::MaxMapSize);
    // Said in the file's own units, with the text it wrote.
    EXPECT_TRUE(log->Contains("has moveLength '1e38', outside 0 to 13333.333", "LevelNumberClamped"));
    // The offset may point either way, so its range runs from minus the limit to plus the limit,
    // while a length starts at 0.
    EXPECT_TRUE(
        log->Contains("has moveOffset '-1e38', outside -13333.333 to 13333.333", "LevelNumberClamped"));
}

TEST_F(ElementLoaders, StarsAreTimedAndNightStarsStartUnlit) {
    // The settings now hold two gameDesign elements, the one in kMap and this one. The night flag
    // must be picked up from the second.
    ASSERT_TRUE(r.Build(LevelDoc(std::string(kMap) + R"(<gameDesign nightLevel="true"/><candy/>)",
                                 R"(<star x="10" y="20" timeout="3.5"/><star/>)")
                            .root()));
    ASSERT_EQ(r.scene->stars.size(), 2u);
    // Exact comparison works because 3.5 has an exact float form. The countdown starts at the full
    // timeout.
    EXPECT_EQ(r.scene->stars[0]->timeout, 3.5f);
    EXPECT_EQ(r.scene->stars[0]->timeLeft, 3.5f);
    EXPECT_EQ(r.scene->stars[0]->boundingBox, Star::BoundingBox());
    EXPECT_FALSE(r.scene->stars[1]->IsTimed());
    EXPECT_TRUE(std::dynamic_pointer_cast<NightStarLook>(r.scene->stars[1]->look));
    // A night star that is not lit cannot be collected, so the look decides over play and not just
    // over drawing.
    EXPECT_FALSE(r.scene->stars[1]->CanBeCollected());
}

// A star at the ends of the int32 range lies far beyond any map once scaled: its idle bob keeps it on
// its own side (a float beyond the int range made whole by a plain cast came out as the lowest int).
TEST_F(ElementLoaders, AStarFarOutsideTheIntRangeBobsOnItsOwnSide) {
    ASSERT_TRUE(
        r.Build(LevelDoc(std::string(kMap) + "<candy/>",
                         R"(<star x="2147483647" y="2147483647"/><star x="-2147483648" y="-2147483648"/>)")
                    .root()));
    ASSERT_EQ(r.scene->stars.size(), 2u);
    // Thirty steps of 0.016 make about half a second of bobbing, enough for the vertical position
    // to be recomputed many times after the load.
    for (int step = 0; step < 30; ++step)
        for (const auto& star : r.scene->stars) star->Update(0.016f);
    // Scaled by 3 the coordinates come to about 6.4e9 either way, well past the 1e9 mark. The
    // positive star is the telling one: the lowest int is about -2.1e9, which would still satisfy
    // the checks on the negative star.
    EXPECT_GT(r.scene->stars[0]->x, 1e9f);
    EXPECT_GT(r.scene->stars[0]->y, 1e9f);
    EXPECT_LT(r.scene->stars[1]->x, -1e9f);
    EXPECT_LT(r.scene->stars[1]->y, -1e9f);
}

TEST_F(ElementLoaders, TheMonsterSitsOnItsSupportWithTheMouthBox) {
    ASSERT_TRUE(r.Build(
        LevelDoc(std::string(kMap) + "<candy/>", R"(<target x="100" y="100" targetType="1"/>)").root()));
    ASSERT_EQ(r.scene->targets.size(), 1u);
    const auto& target = r.scene->targets[0];
    ASSERT_NE(target->element, nullptr);
    // The monster and the scene must share one support object, not two that look alike.
    EXPECT_EQ(target->support, r.scene->targetSupport);
    // 60 x 50 quads: w 30, h 25.
    EXPECT_EQ(static_cast<GameObject*>(target->element.get())->boundingBox, (Rectangle{-26, 55, 108, 2}));
    EXPECT_TRUE(r.asked.contains("char_supports"));
}

TEST_F(ElementLoaders, ARebuildDropsThePreviousAnchorsAndStars) {
    // Kept in a variable because both builds read it; a temporary would be gone before the second
    // one.
    const LevelDoc level(std::string(kMap) + "<candy/>", R"(<grab radius="-1"/><star/>)");
    ASSERT_TRUE(r.Build(level.root()));
    // This shared pointer keeps the old anchor alive through the rebuild, so that its released
    // rope can be looked at afterwards.
    const auto first = r.scene->grabs[0];
    ASSERT_TRUE(r.Build(level.root()));
    EXPECT_EQ(r.scene->grabs.size(), 1u);
    EXPECT_EQ(r.scene->stars.size(), 1u);
    EXPECT_EQ(first->Rope(), nullptr);  // disposed with its rope
}

// The callback gets the tutorial elements in file order, with the grab between them left out. The
// test makes its own scene because the callback has to be among the services when the scene is
// constructed.
TEST_F(ElementLoaders, TutorialsAreHandedOverTogether) {
    std::vector<std::string> got;
    LevelMechanismServices services = NightServices();
    services.loadTutorials = [&](MechanismContext&, const std::vector<pugi::xml_node>& elements,
                                 const LevelPlacement&, bool) {
        for (const auto& e : elements) got.emplace_back(e.name());
    };
    RecordingScene withTutorials(std::move(services));
    ASSERT_TRUE(withTutorials.Build(LevelDoc("<candy/>", "<tutorial01/><grab/><tutorialText/>").root()));
    EXPECT_EQ(got, (std::vector<std::string>{"tutorial01", "tutorialText"}));
}

// ---- every texture a loader asks for is in the scan's list

const char* const kFixtures[] = {
    R"(<grab radius="-1.0" breakable="false"/><grab breakable="false"/><grab radius="-1" breakable="TRUE "/>)",
    R"(<grab radius="20" breakable="false" wheel="true"/><grab radius="-1" breakable="false" moveLength="40"/>)",
    R"(<grab radius="-1" breakable="false" moveLength="40" moveVertical="true" moveOffset="10"/>)",
    R"(<grab radius="-1" kickable="true" kicked="true" spider="true" path="10,0,0,10" hidePath="true"/>)",
    R"(<grab gun="true" breakable="false" radius="-1"/><grab gun="true" wheel="true"/>)",
    R"(<grab radius="-1" breakable="0" path="RC20" invisible="true"/><grab radius="-1" bindBulb="true"/>)",
    R"(<star timeout="2"/><star path="10,10"/><target targetType="7"/><target/>)",
};

// The check runs one way: each name asked for must be listed, while the scan may list more than a
// level uses. Both sides read the same root under the same date and theme.
void ExpectScanCoversLoaders(const pugi::xml_node& root, const std::string& what) {
    RecordingScene r;
    // ASSERT in a void helper leaves just this helper. The caller's loops go on with the next
    // level and still reach the lines that restore the shared settings.
    ASSERT_TRUE(r.Build(root)) << what;
    const std::vector<std::string> listed = LevelResourceScanner::GetRequiredResources(root, 0, what);
    for (const std::string& name : r.asked)
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
            << what << " asks for " << name << ", which the scan does not list";
}

TEST(LevelTexturesAreScanned, InEveryShippedLevelAndEveryFixtureWhateverTheSeasonAndTheme) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::shared_ptr<pugi::xml_document>>> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(CORVX_SOURCE_DIR) / "content/maps")) {
        if (entry.path().extension() != ".xml") continue;
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_file(entry.path().c_str())) << entry.path();
        levels.emplace_back(entry.path().filename().string(), doc);
    }
    // An empty or wrong maps folder would let the test pass without checking a shipped level, so
    // at least one must be found before the fixtures are added.
    ASSERT_GT(levels.size(), 0u);
    for (const char* fixture : kFixtures) {
        // Each fixture is used by day and by night, since the night look changes which textures
        // the stars and the monster ask for.
        for (const char* night : {"false", "true"}) {
            auto doc = std::make_shared<pugi::xml_document>();
            const std::string text = std::string("<root><layer name=\"settings\">") + kMap +
                                     "<gameDesign nightLevel=\"" + night + "\"/><candy/></layer><layer>" +
                                     fixture + "</layer></root>";
            ASSERT_TRUE(doc->load_string(text.c_str())) << text;
            levels.emplace_back(std::string(fixture) + " night=" + night, doc);
        }
    }
    // One day in May, one in January and one in December. With the two themes that makes six
    // rounds over the whole list of levels.
    const local_days days[] = {local_days{2024y / 5 / 10}, local_days{2025y / 1 / 12},
                               local_days{2024y / 12 / 3}};
    for (const local_days day : days) {
        for (int32_t theme : {MenuTheme::Classic, MenuTheme::Vantrel}) {
            // Both overrides are static, so they must be set before the scene is built and the
            // scan is run, or the two would answer for different seasons.
            SpecialEvents::OverrideToday = day;
            MenuTheme::Value = theme;
            for (const auto& [name, doc] : levels) ExpectScanCoversLoaders(doc->document_element(), name);
        }
    }
    // Puts the shared date and theme back for the tests that follow. The ASSERTs of this function
    // all come before the loops that change them, so an early return leaves nothing to restore.
    SpecialEvents::OverrideToday.reset();
    MenuTheme::Value = MenuTheme::Classic;
}

}  // namespace
}  // namespace corvx
