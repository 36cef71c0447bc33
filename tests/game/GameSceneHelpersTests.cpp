// The scene's angle helpers, candy-to-candy collisions, light-bulb lookup and camera focus.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/TexturePackerAtlasParser.h"
#include "game/CandyCapabilities.h"
#include "game/GameScene.h"
#include "game/LevelBackgrounds.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "visual/TileMap.h"

namespace corvx {
namespace {

// Two candies at rest, 90 apart on the X axis: the main one has index 0, the numbered one index 1.
// The tests move them through Place and P, run one collision pass and look at the positions and at
// the distance remembered for the pair.
class GameSceneCandyPairs : public ::testing::Test {
protected:
    void SetUp() override {
        scene->InitializeGameState();
        // This makes the main candy, so it has to run before CreateCandyContext for the further
        // candy to get index 1.
        scene->InitializeCandyObjects();
        scene->CreateCandyContext(90, 0, "2");
        Place(0, {0, 0});
        Place(1, {90, 0});
    }
    // The physics model is shared by the whole process; the mobile model set in one test would
    // otherwise reach the next.
    void TearDown() override { ActivePhysicsConstants::Reset(); }
    ConstrainedPoint& P(size_t i) { return *scene->Bodies().candies[i]->WholeBody->Point; }
    // Setting both positions leaves the candy without movement, so what a pass changes is the work
    // of that pass alone.
    void Place(size_t i, Vector at) { P(i).pos = P(i).prevPos = at; }
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
};

TEST_F(GameSceneCandyPairs, DesktopCandiesAreNudgedOnlyWhileTheyComeCloser) {
    scene->Bodies().ResolveCollisions(0.016f);  // first pass: nothing remembered, no nudge
    EXPECT_EQ(P(0).pos, (Vector{0, 0}));
    EXPECT_FLOAT_EQ(scene->Bodies().candyPairDistances.Get(0, 1), 90);

    // Candy 1 moved 5 closer since the last pass: both are pushed apart.
    P(1).prevPos = {90, 0};
    P(1).pos = {85, 0};
    scene->Bodies().ResolveCollisions(0.016f);
    // It is still 85 although the push has moved candy 0, so the distance remembered is the one
    // found before the nudge.
    EXPECT_FLOAT_EQ(scene->Bodies().candyPairDistances.Get(0, 1), 85);
    const Vector pushedA = P(0).pos;
    EXPECT_NE(pushedA, (Vector{0, 0}));

    // Standing still at the same distance: no further nudge.
    Place(0, {0, 0});
    // The distance is again the remembered 85, and an equal distance does not count as coming
    // closer.
    Place(1, {85, 0});
    scene->Bodies().ResolveCollisions(0.016f);
    EXPECT_EQ(P(0).pos, (Vector{0, 0}));
    EXPECT_EQ(P(1).pos, (Vector{85, 0}));
}

TEST_F(GameSceneCandyPairs, MobileCandiesCollideInstead) {
    // The model has to be set before the pass, which chooses between nudging and colliding by it.
    ActivePhysicsConstants::Configure(true, false);
    scene->Bodies().ResolveCollisions(0.016f);
    // Two candies 90 apart with radii of 48 each are pushed to 96 apart.
    EXPECT_NEAR(P(1).pos.X - P(0).pos.X, 96, 0.01f);
    // The mobile way keeps no memory of pairs, so the table stays empty even after a pass.
    EXPECT_TRUE(scene->Bodies().candyPairDistances.Empty());
}

// A numbered body's picture as a family provides it.
class TestWeight : public BaseElement, public INumberedBody {
public:
    TestWeight(std::string attribute, std::string number)
        : attribute(std::move(attribute)), number(std::move(number)) {}
    std::string_view NumberAttribute() const override { return attribute; }
    const std::string& Number() const override { return number; }
    // The two getters return a view and a reference into these strings, which stay valid as long
    // as the element lives.
    std::string attribute, number;
};

TEST(GameSceneLookups, NumberedBodyOfAKindFallsBackToTheLastOfItsKindAndWarns) {
    auto scene = std::make_shared<GameScene>();
    // The main candy takes index 0, so the weights "a" and "b" become 1 and 2 and the hook "c"
    // becomes 3.
    scene->InitializeCandyObjects();
    for (const auto& [attribute, number] : std::vector<std::pair<const char*, const char*>>{
             {"weightNumber", "a"}, {"weightNumber", "b"}, {"hookNumber", "c"}}) {
        auto weight = std::make_shared<TestWeight>(attribute, number);
        auto body = std::make_shared<CandyBody>(std::make_shared<ConstrainedPoint>(), weight);
        auto candy = std::make_shared<CandyContext>(body);
        candy->Numbered = weight;
        scene->Bodies().candies.push_back(candy);
    }
    const auto& candies = scene->Bodies().candies;
    testing::ScopedLogCapture log;
    // The number is matched without regard to case: "A" finds "a".
    EXPECT_EQ(scene->Bodies().FindNumberedOrLast("weightNumber", "A"), candies[1]);
    EXPECT_EQ(scene->Bodies().FindNumberedOrLast("weightNumber", ""), candies[2]);
    // Asking without a number gives the last weight and is no reason to warn.
    EXPECT_EQ(scene->Bodies().FindNumberedOrLast("weightNumber", std::nullopt), candies[2]);
    // There is a "b", but it is a weight. The only hook is returned instead, and this lookup
    // causes the single warning counted below.
    EXPECT_EQ(scene->Bodies().FindNumberedOrLast("hookNumber", "b"), candies[3]);
    // With no body of the kind there is nothing to fall back to; the answer is null, without a
    // warning.
    EXPECT_EQ(scene->Bodies().FindNumberedOrLast("ringNumber", std::nullopt), nullptr);
    EXPECT_EQ(log->Entries().size(), 1u);
    EXPECT_TRUE(log->Contains("b", "NumberedBodyUnmatched"));
    // The last of the kind is meant, not the last candy: index 2, although the hook stands at
    // index 3.
    EXPECT_EQ(scene->Bodies().FindNumberedOrLast("weightNumber", "7"), candies[2]);
    EXPECT_TRUE(log->Contains("7", "NumberedBodyUnmatched"));
}

TEST(GameSceneLookups, CameraFollowsTheMainCandysFirstActiveBody) {
    auto scene = std::make_shared<GameScene>();
    // Before any candy exists there is no focus, and asking for it is allowed.
    EXPECT_FALSE(scene->Bodies().CameraFocusPoint());
    scene->InitializeCandyObjects();
    EXPECT_EQ(scene->Bodies().CameraFocusPoint(), scene->Bodies().candies[0]->WholeBody->Point);
    std::optional<CandyAttachmentSnapshot> snapshot;
    // Once removed, the candy has no active body left, yet the camera keeps the point of its whole
    // body.
    ASSERT_TRUE(scene->Bodies().candies[0]->Lifecycle.TryRemove(CandyRemovalReason::Hazard, snapshot));
    EXPECT_EQ(scene->Bodies().CameraFocusPoint(), scene->Bodies().candies[0]->WholeBody->Point);
}

TEST(GameSceneBackground, APictureWithoutQuadsIsShownWhole) {
    auto texture = std::make_shared<Texture2D>();
    // The size is set by hand, since no picture is loaded; the texture has no quads either.
    texture->realWidth = 1024;
    texture->realHeight = 768;
    auto scene = std::make_shared<GameScene>();
    scene->SetBackgroundTexture(texture);
    ASSERT_TRUE(scene->Background());
    // A quad of -1 stands for the whole picture.
    EXPECT_EQ(scene->Background()->tiles.at(0).quad, -1);
    EXPECT_EQ(scene->Background()->tileWidth, 1024);
    EXPECT_EQ(scene->Background()->repeatHorizontally, 1);
    EXPECT_EQ(scene->Background()->repeatVertically, 1);
}

TEST(GameSceneBackground, APackWithoutABackgroundIsInvalidData) {
    try {
        // The call must throw, or the line after it fails the test. The error is caught by hand
        // because its message is compared too.
        LevelBackgrounds::BackgroundForPack(9999);
        FAIL() << "no error";
    } catch (const InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Pack config is missing boxBackground for pack 9999.");
    }
}

}  // namespace
}  // namespace corvx
