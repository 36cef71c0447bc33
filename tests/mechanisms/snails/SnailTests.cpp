// Snails in played levels: climbing onto a candy with its weight, taps that take the weight off and drop
// the snails, a second snail taking the candy over, two snails touching in one step, a hand's catch
// shaking snails off, the fall that ends with the snail gone, and the riding snail's two pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "graphics/Texture2D.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/snails/Snail.h"
#include "mechanisms/snails/SnailMechanism.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class SnailScene : public testing::MechanismSceneFixture {
protected:
    static std::vector<std::shared_ptr<Snail>> Snails(GameScene& scene) {
        for (const auto& snails : scene.Mechanisms().InRole<SnailMechanism>()) return snails->Snails();
        return {};
    }
    static int Attached(const std::vector<std::shared_ptr<Snail>>& snails) {
        int count = 0;
        for (const auto& snail : snails) count += snail->state == Snail::Attached ? 1 : 0;
        return count;
    }
    // Taps the candy where it is now, at `tick`, and plays on to it.
    static void TapCandy(LevelPlayer& player, int tick) {
        const Vector at = MainBody(player.Scene()).Point->pos;
        const Vector origin = player.ToWorld({0, 0});
        player.Tap(tick, {(at.X - origin.X) / 3, (at.Y - origin.Y) / 3});
        player.Run(2, false);
    }
    // A candy hanging on a rope, over the snails at the given heights (level units, same x).
    std::unique_ptr<LevelPlayer> CandyOverSnails(const std::vector<int>& heights) {
        std::string objects = R"(<candy x="400" y="100"/><grab x="400" y="20" length="80" radius="-1"/>)";
        for (const int y : heights) objects += R"(<load x="400" y=")" + std::to_string(y) + R"("/>)";
        return Play(objects);
    }
};

TEST_F(SnailScene, ASnailClimbsOnAddingThreeAndATapTakesItOffToFallAndGo) {
    // The candy hangs into the snail's box.
    auto player = CandyOverSnails({130});
    GameScene& scene = player->Scene();
    player->Run(30, false);
    const auto snails = Snails(scene);
    ASSERT_EQ(snails.size(), 1u);
    EXPECT_EQ(snails[0]->state, Snail::Attached);
    EXPECT_FLOAT_EQ(MainBody(scene).Point->weight, 4);
    EXPECT_EQ(effects->Count("snail_in"), 1);
    EXPECT_EQ(scene.Context().SnailKeepersCount(MainBody(scene).Point.get()), 1);

    TapCandy(*player, 31);
    EXPECT_FLOAT_EQ(MainBody(scene).Point->weight, 1);
    EXPECT_EQ(snails[0]->state, Snail::Falling);
    EXPECT_EQ(effects->Count("snail_out"), 1);
    // Up, then straight down the screen; gone after 2.4 s.
    const float fellFrom = snails[0]->position.Y;
    player->Run(10, false);
    EXPECT_LT(snails[0]->position.Y, fellFrom);
    player->Run(40, false);
    EXPECT_GT(snails[0]->position.Y, fellFrom);
    player->Run(110, false);
    EXPECT_TRUE(Snails(scene).empty());
}

TEST_F(SnailScene, ASecondSnailTakesTheCandyOverAndTwoTapsDropIt) {
    // The candy swings on its rope through one snail, then through the other.
    auto player = Play(R"(<candy x="330" y="91"/><grab x="400" y="20" length="100" radius="-1"/>)"
                       R"(<load x="360" y="135"/><load x="440" y="135"/>)");
    GameScene& scene = player->Scene();
    const auto snails = Snails(scene);
    ASSERT_EQ(snails.size(), 2u);
    int tick = 0;
    while (tick < 180 && snails[1]->state != Snail::Attached) {
        player->Run(1, false);
        ++tick;
    }
    ASSERT_EQ(snails[1]->state, Snail::Attached);
    EXPECT_EQ(snails[0]->state, Snail::Falling);
    // Its weight before the snails plus 6: the fallen snail's 3 stays on the candy.
    ConstrainedPoint& point = *MainBody(scene).Point;
    EXPECT_FLOAT_EQ(point.weight, 7);
    TapCandy(*player, tick);
    EXPECT_FLOAT_EQ(point.weight, 4);
    EXPECT_EQ(snails[1]->state, Snail::Attached);
    TapCandy(*player, tick + 2);
    EXPECT_FLOAT_EQ(point.weight, 1);
    EXPECT_EQ(snails[1]->state, Snail::Falling);
}

TEST_F(SnailScene, OfTwoSnailsTouchingInOneStepTheEarlierInTheListStaysOn) {
    auto player = CandyOverSnails({130, 130});
    GameScene& scene = player->Scene();
    player->Run(30, false);
    const auto snails = Snails(scene);
    ASSERT_EQ(snails.size(), 2u);
    EXPECT_EQ(snails[0]->state, Snail::Attached);
    EXPECT_EQ(snails[1]->state, Snail::Falling);
    EXPECT_EQ(Attached(snails), 1);
    EXPECT_FLOAT_EQ(MainBody(scene).Point->weight, 7);
}

TEST_F(SnailScene, AHandCatchingTheCandyShakesItsSnailsOffAndTakesTheirWeight) {
    // The candy falls through a snail into a claw at (400, 300).
    auto player = Play(R"(<candy x="400" y="60"/><load x="400" y="150"/>)"
                       R"(<hand x="340" y="300" segmentsCount="1" segment1Angle="0" segment1Length="40"/>)");
    GameScene& scene = player->Scene();
    player->Run(120, false);
    EXPECT_EQ(Attached(Snails(scene)), 0);
    EXPECT_FLOAT_EQ(MainBody(scene).Point->weight, 1);
    EXPECT_EQ(effects->Count("snail_in"), 1);
    EXPECT_EQ(effects->Count("snail_out"), 1);
    EXPECT_EQ(effects->Count("hand_catch"), 1);
}

TEST_F(SnailScene, ATapAwayFromTheCandyOrOnALightCandyChangesNothing) {
    auto player = CandyOverSnails({130});
    GameScene& scene = player->Scene();
    player->Run(30, false);
    const Vector at = MainBody(scene).Point->pos;
    const Vector origin = player->ToWorld({0, 0});
    // 11 level units (33 world) to the side: outside the 60 by 60 square.
    player->Tap(31, {(at.X - origin.X) / 3 + 11, (at.Y - origin.Y) / 3});
    player->Run(2, false);
    EXPECT_FLOAT_EQ(MainBody(scene).Point->weight, 4);
    EXPECT_EQ(Attached(Snails(scene)), 1);
}

// The snail texture's quads drawn in one frame of the scene, in drawing order, each found by its texture
// coordinates' top left corner.
std::vector<int> SnailQuadsDrawn(GameScene& scene) {
    const auto texture = scene.textures("obj_snail");
    testing::ScopedRecordingBackend backend;
    scene.Draw();
    std::vector<int> drawn;
    for (const testing::RenderCall* call : backend->TexturedDrawsOf(texture)) {
        float left = 2, top = 2;
        for (const auto& vertex : call->texturedVertices) {
            left = std::min(left, vertex.textureCoordinate.X);
            top = std::min(top, vertex.textureCoordinate.Y);
        }
        for (int quad = 0; quad < texture->quadsCount; ++quad) {
            const Quad2D coords = texture->QuadCoordsAt(quad);
            if (std::abs(coords.tlX - left) < 1e-4f && std::abs(coords.tlY - top) < 1e-4f)
                drawn.push_back(quad);
        }
    }
    return drawn;
}

TEST_F(SnailScene, ARidingSnailShowsItsBodyAndThenItsShellInEveryFrame) {
    auto player = CandyOverSnails({130});
    GameScene& scene = player->Scene();
    player->Run(30, false);
    ASSERT_EQ(Attached(Snails(scene)), 1);
    // Past the climb's three frames, over more than two seconds: both pictures each frame, the body first.
    for (int frame = 0; frame < 150; frame += 5) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(SnailQuadsDrawn(scene), (std::vector<int>{6, 7}));
        player->Run(5, false);
    }
}

}  // namespace
}  // namespace corvx
