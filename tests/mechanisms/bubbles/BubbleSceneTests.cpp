// Bubbles in a played level: a falling candy is caught and lifted (and sinks while gravity is inverted),
// a tap on it pops the bubble, and of two bubbles reached in one step the first catches and the second
// takes the candy over in the next step with a burst at its own centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/SceneEffects.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/bouncers/BouncerLoader.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleLoader.h"
#include "mechanisms/bubbles/BubbleMechanism.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "save/Preferences.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

class BubbleScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<BubbleMechanism> Bubbles(GameScene& scene) {
        for (const auto& bubbles : scene.Mechanisms().InRole<BubbleMechanism>()) return bubbles;
        return nullptr;
    }
    // The plain bubble picture the body wears; none before its first catch.
    static std::shared_ptr<Animation> PlainPicture(GameScene& scene, const CandyBody& body) {
        const auto bubbles = Bubbles(scene);
        const BubbleMechanism::BodyDress* dress = bubbles ? bubbles->DressOf(body) : nullptr;
        return dress ? dress->plain : nullptr;
    }

    // Steps until the main candy sits in a bubble; the ticks it took, or -1.
    static int RunUntilCaught(LevelPlayer& player, int limit = 200) {
        for (int tick = 0; tick < limit; ++tick) {
            if (MainBody(player.Scene()).Bubble) return tick;
            player.Run(1, false);
        }
        return -1;
    }
};

// The candy falls from 100 onto a bubble at 200 (level units).
const std::string kDropIntoBubble = R"(<candy x="426" y="100"/><bubble x="426" y="200"/>)";

TEST_F(BubbleScene, AFallingCandyIsCaughtWearsTheBubbleAndRises) {
    auto player = Play(kDropIntoBubble);
    const auto bubbles = Bubbles(player->Scene());
    ASSERT_NE(bubbles, nullptr);
    ASSERT_EQ(bubbles->Bubbles().size(), 1u);
    const auto bubble = bubbles->Bubbles()[0];
    EXPECT_NE(bubble->Overlay(), nullptr);

    ASSERT_GT(RunUntilCaught(*player), 0);
    CandyBody& body = MainBody(player->Scene());
    EXPECT_EQ(body.Bubble, bubble);
    EXPECT_TRUE(bubble->popped);
    EXPECT_EQ(bubble->Overlay(), nullptr);
    const auto picture = PlainPicture(player->Scene(), body);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->visible);
    EXPECT_EQ(picture->parent, body.Visual.get());
    EXPECT_EQ(effects->Count("bubble"), 1);

    const float caughtAt = body.Point->pos.Y;
    player->Run(120, false);
    EXPECT_LT(body.Point->pos.Y, caughtAt - 150);
    EXPECT_LT(body.Point->v.Y, 0);
    EXPECT_EQ(effects->Count("bubble"), 1);  // a popped bubble never catches again
}

// A bomb and an axe are carried up like a candy: each wears its own bubble centred on its body, drawn
// there, and rises; an axe swinging on its chain into a bubble wears it centred on it too.
TEST_F(BubbleScene, ABombAndAnAxeFallingIntoBubblesAreCarriedUpWithTheBubbleCentredOnThem) {
    auto player = Play(R"(<candy x="700" y="100"/><grab x="700" y="40" length="40" radius="-1"/>)"
                       R"(<axe x="250" y="100" axeNumber="1"/><bubble x="250" y="200"/>)"
                       R"(<bomb x="600" y="100"/><bubble x="600" y="200"/>)"
                       R"(<axe x="470" y="60" axeNumber="2"/><bubble x="380" y="200"/>)"
                       R"(<grab x="350" y="60" length="130" radius="-1" axed="true" axeNumber="2"/>)");
    GameScene& scene = player->Scene();
    std::vector<std::shared_ptr<CandyBody>> carried;
    for (const auto& candy : scene.Bodies().candies)
        if (candy->Axe || candy->Bomb) carried.push_back(candy->WholeBody);
    ASSERT_EQ(carried.size(), 3u);
    const auto allCaught = [&] {
        return std::all_of(carried.begin(), carried.end(), [](const auto& body) { return body->Bubble; });
    };
    for (int tick = 0; tick < 200 && !allCaught(); ++tick) player->Run(1, false);
    std::vector<float> caughtAt;
    for (const auto& body : carried) {
        ASSERT_TRUE(body->Bubble);
        caughtAt.push_back(body->Point->pos.Y);
    }
    // Caught falling fast, they sink a little before the lift turns them round.
    player->Run(120, false);
    testing::ScopedRecordingBackend backend;
    scene.Draw();
    const auto centreOf = [](const testing::RenderCall& call) {
        Vector sum{0, 0};
        for (const auto& vertex : call.texturedVertices) {
            const Vector3 at = call.modelView.TransformPoint(vertex.position);
            sum = {sum.X + at.X, sum.Y + at.Y};
        }
        const float n = static_cast<float>(call.texturedVertices.size());
        return Vector{sum.X / n, sum.Y / n};
    };
    // Draws of the texture centred within a pixel of the point.
    const auto drawnAt = [&](const std::shared_ptr<Texture2D>& texture, Vector point) {
        int here = 0;
        for (const auto* call : backend->TexturedDrawsOf(texture)) {
            const Vector at = centreOf(*call);
            here += std::hypot(at.X - point.X, at.Y - point.Y) < 1.0f;
        }
        return here;
    };
    for (size_t i = 0; i < carried.size(); ++i) {
        const CandyBody& body = *carried[i];
        const bool axe = body.Owner->Axe != nullptr;
        SCOPED_TRACE(i);
        const auto worn = PlainPicture(scene, body);
        ASSERT_NE(worn, nullptr);
        EXPECT_TRUE(worn->visible);
        ASSERT_GT(worn->width, 0);
        // The third hangs on its chain.
        if (i != 2) {
            EXPECT_LT(body.Point->pos.Y, caughtAt[i] - 50);
        }
        // The bubble's centre as drawn is the body's centre as drawn and where its point is.
        const BaseElement& picture = *worn;
        const Vector bubbleCentre{picture.drawX + picture.width / 2.0f,
                                  picture.drawY + picture.height / 2.0f};
        const BaseElement& visual = *body.Visual;
        const Vector bodyCentre{visual.drawX + visual.width / 2.0f, visual.drawY + visual.height / 2.0f};
        EXPECT_NEAR(bubbleCentre.X, bodyCentre.X, 1.0f);
        EXPECT_NEAR(bubbleCentre.Y, bodyCentre.Y, 1.0f);
        EXPECT_NEAR(bubbleCentre.X, body.Point->pos.X, 1.0f);
        EXPECT_NEAR(bubbleCentre.Y, body.Point->pos.Y, 1.0f);
        // As drawn, turned or not: one bubble quad and every quad of the body's own pictures (the axe's
        // handle, its turning blade and its head; the bomb) are centred on the point.
        EXPECT_EQ(drawnAt(scene.textures("obj_bubble"), body.Point->pos), 1);
        EXPECT_EQ(drawnAt(scene.textures(axe ? "obj_axe" : "obj_bomb"), body.Point->pos), axe ? 3 : 1);
    }
}

TEST_F(BubbleScene, UnderInvertedGravityABubbledCandySinks) {
    auto player = Play(kDropIntoBubble + R"(<gravitySwitch x="750" y="400"/>)");
    const int caught = RunUntilCaught(*player);
    ASSERT_GT(caught, 0);
    // A tap on the switch turns gravity upside down: the bubble's lift turns with it.
    player->Tap(caught, {750, 400});
    player->Run(2, false);
    ASSERT_TRUE(player->Scene().gravity->IsInverted());
    CandyBody& body = MainBody(player->Scene());
    const float caughtAt = body.Point->pos.Y;
    player->Run(30, false);
    EXPECT_GT(body.Point->pos.Y, caughtAt + 100);
    EXPECT_GT(body.Point->v.Y, 0);
}

TEST_F(BubbleScene, ATapOnTheCandyPopsItsBubbleCountsItAndTheCandyFalls) {
    auto player = Play(kDropIntoBubble);
    const int caught = RunUntilCaught(*player);
    ASSERT_GT(caught, 0);
    player->Run(60, false);
    GameScene& scene = player->Scene();
    CandyBody& body = MainBody(scene);
    const int popsBefore = Preferences::GetIntForKey("PREFS_BUBBLES_POPPED");
    const int burstsBefore = scene.effectsPool->ChildsCount();
    // Level units of the candy's point, a little off its centre but within the tap square.
    const Vector at{(body.Point->pos.X - scene.Level().MapOrigin().X) / 3 + 5,
                    (body.Point->pos.Y - scene.Level().MapOrigin().Y) / 3 - 5};
    player->Tap(caught + 62, at);
    player->Run(3, false);
    EXPECT_EQ(body.Bubble, nullptr);
    ASSERT_NE(PlainPicture(scene, body), nullptr);
    EXPECT_FALSE(PlainPicture(scene, body)->visible);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_BUBBLES_POPPED"), popsBefore + 1);
    EXPECT_EQ(effects->Count("bubble_break"), 1);
    EXPECT_EQ(scene.effectsPool->ChildsCount(), burstsBefore + 1);
    player->Run(30, false);
    EXPECT_GT(body.Point->v.Y, 0);
}

TEST_F(BubbleScene, ATapBesideTheCandyLeavesTheBubble) {
    auto player = Play(kDropIntoBubble);
    const int caught = RunUntilCaught(*player);
    ASSERT_GT(caught, 0);
    GameScene& scene = player->Scene();
    CandyBody& body = MainBody(scene);
    const Vector at{(body.Point->pos.X - scene.Level().MapOrigin().X) / 3 + 40,
                    (body.Point->pos.Y - scene.Level().MapOrigin().Y) / 3};
    player->Tap(caught + 2, at);
    player->Run(4, false);
    EXPECT_NE(body.Bubble, nullptr);
    EXPECT_EQ(effects->Count("bubble_break"), 0);
}

TEST_F(BubbleScene, OfTwoBubblesReachedTogetherTheFirstCatchesAndTheSecondTakesOverNextStep) {
    auto player = Play(R"(<candy x="426" y="100"/><bubble x="426" y="200"/><bubble x="430" y="200"/>)");
    const auto bubbles = Bubbles(player->Scene())->Bubbles();
    ASSERT_EQ(bubbles.size(), 2u);
    ASSERT_GT(RunUntilCaught(*player), 0);
    CandyBody& body = MainBody(player->Scene());
    EXPECT_EQ(body.Bubble, bubbles[0]);
    EXPECT_FALSE(bubbles[1]->popped);
    const int burstsBefore = player->Scene().effectsPool->ChildsCount();
    player->Run(1, false);
    EXPECT_EQ(body.Bubble, bubbles[1]);
    EXPECT_TRUE(bubbles[1]->popped);
    EXPECT_EQ(effects->Count("bubble_break"), 1);
    ASSERT_EQ(player->Scene().effectsPool->ChildsCount(), burstsBefore + 1);
    const auto burst = player->Scene().effectsPool->GetChild(burstsBefore);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->x, bubbles[1]->x);
    EXPECT_EQ(burst->y, bubbles[1]->y);
}

}  // namespace
}  // namespace corvx
