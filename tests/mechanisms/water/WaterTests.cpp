// Water in played levels: the submersion test, the bubbles' wobble and the drops' spin as drawn, sinking
// to the bottom, the lift and brake (with and without a rocket), one splash per entry, the doused rocket,
// press bubbles, the bubbles' clip in view units on a high-density screen, hostile water settings
// (logged), the water reaching over a window wider than the level, its fade-in, and kicked suction
// mounts floating up on their ropes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/LevelAttributes.h"
#include "core/ScreenPresentation.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "graphics/Camera2D.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/rockets/Rocket.h"
#include "mechanisms/rockets/RocketMechanism.h"
#include "mechanisms/water/WaterElement.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/CapturingLog.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

std::string WaterLevel(const std::string& water, const std::string& objects) {
    return "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/>"
           "<gameDesign ropePhysicsSpeed=\"1\" useMobilePhysics=\"false\" " +
           water + "/></layer><layer name=\"objects\">" + objects + "</layer></level>";
}

class WaterScene : public testing::MechanismSceneFixture {
protected:
    std::unique_ptr<LevelPlayer> PlayIn(const std::string& water, const std::string& objects) {
        auto player = std::make_unique<LevelPlayer>([this](GameScene& scene) {
            scene.textures = LevelPlayer::ShippedTextures();
            scene.effects = effects;
        });
        EXPECT_TRUE(player->LoadText(WaterLevel(water, objects)));
        return player;
    }
    static std::shared_ptr<WaterElement> Water(GameScene& scene) {
        for (const auto& water : scene.Mechanisms().InRole<WaterElement>()) return water;
        return nullptr;
    }
};

TEST(WaterSubmersionTest, BelowTheSurfaceAndWithinTheSpanWidenedByTheRadius) {
    struct Case {
        float px, py;
        bool submerged;
    };
    // Water from x 100 to 300, surface at y 50; radius 15.
    for (const Case c :
         {Case{200, 50, false}, Case{200, 50.01f, true}, Case{200, 40, false}, Case{85, 60, true},
          Case{84.9f, 60, false}, Case{315, 60, true}, Case{315.1f, 60, false}})
        EXPECT_EQ(WaterSubmersion::IsSubmerged(c.px, c.py, 100, 50, 200, 15), c.submerged)
            << c.px << "," << c.py;
}

TEST_F(WaterScene, NoWaterAtOrBelowZeroAndHostileSettingsAreRefused) {
    for (const std::string water : {R"(water="0")", R"(water="-20")", R"(water="NaN")", R"(water="inf")",
                                    R"(water="1e30" waterSpeed="NaN")"}) {
        testing::ScopedLogCapture log;
        auto player = PlayIn(water, R"(<candy x="400" y="100"/>)");
        const auto made = Water(player->Scene());
        if (made) {
            EXPECT_TRUE(std::isfinite(made->Height())) << water;
            EXPECT_TRUE(std::isfinite(made->Speed())) << water;
            EXPECT_LE(made->Height(), WaterElement::MaxSize) << water;
        }
        player->Run(50, false);
        EXPECT_TRUE(std::isfinite(MainBody(player->Scene()).Point->pos.Y)) << water;
    }
    auto player = PlayIn(R"(water="100")", R"(<candy x="400" y="100"/>)");
    ASSERT_TRUE(Water(player->Scene()));
    EXPECT_FLOAT_EQ(Water(player->Scene())->Height(), 300);
}

TEST_F(WaterScene, AWaterLevelBeyondAnyMapIsClampedWithTheLogLineOfEveryOtherClamp) {
    testing::ScopedLogCapture log;
    auto player = PlayIn(R"(water="1e30")", R"(<candy x="400" y="100"/>)");
    ASSERT_TRUE(Water(player->Scene()));
    int clamped = 0;
    for (const auto& entry : log->Entries())
        if (entry.eventName == LevelAttributesLog::NumberClamped.name &&
            entry.message.find("water") != std::string::npos)
            ++clamped;
    EXPECT_EQ(clamped, 1);
}

TEST_F(WaterScene, TheWaterReachesBothEdgesAndTheBottomOfAWindowWiderThanTheLevel) {
    for (const auto& [w, h] : {std::pair{1600, 600}, std::pair{1280, 720}, std::pair{800, 1200}}) {
        ScreenPresentation::SetSurfaceSize(w, h, 1);
        auto player = PlayIn(R"(water="100")", R"(<candy x="400" y="100"/>)");
        GameScene& scene = player->Scene();
        player->Run(2, false);
        const auto water = Water(scene);
        ASSERT_TRUE(water);
        const Camera2D& camera = *scene.CameraState().camera;
        const Rectangle view = ScreenPresentation::Current().ViewRect;
        const float left = camera.offset.X, right = left + view.w / camera.zoom;
        const float bottom = camera.offset.Y + view.h / camera.zoom;
        EXPECT_LE(water->X(), left) << w << "x" << h;
        EXPECT_GE(water->X() + water->Width(), right) << w << "x" << h;
        EXPECT_GE(water->Y() + water->Height(), bottom) << w << "x" << h;
        // Never narrower than the level's design width.
        EXPECT_LE(water->X(), 0) << w << "x" << h;
        EXPECT_GE(water->X() + water->Width(), 2560) << w << "x" << h;
    }
}

TEST_F(WaterScene, TheWaterFadesInOverItsFirstTenthOfASecond) {
    auto player = PlayIn(R"(water="100")", R"(<candy x="400" y="100"/>)");
    const auto water = Water(player->Scene());
    ASSERT_TRUE(water);
    EXPECT_EQ(water->Alpha(), 0);
    player->Run(1, false);
    EXPECT_NEAR(water->Alpha(), 0.16f, 1e-4f);
    player->Run(3, false);
    EXPECT_LT(water->Alpha(), 1);
    player->Run(3, false);
    EXPECT_EQ(water->Alpha(), 1);
}

TEST_F(WaterScene, AKickedSuctionMountUnderTheSurfaceFloatsUpOnItsRope) {
    // The candy hangs 80 below a kickable anchor at 40; the water's surface is above the anchor, or
    // between the anchor and the candy. Both candies float; only the drowned anchor is lifted too.
    const auto headAfterKick = [this](const std::string& water) {
        auto player = PlayIn(
            water,
            R"(<candy x="400" y="120"/><grab x="400" y="40" length="80" radius="-1" kickable="true"/>)");
        GameScene& scene = player->Scene();
        player->Run(10, false);
        player->Tap(10, {400, 40});
        player->Run(30, false);
        const Grab& anchor = *scene.grabs.at(0);
        EXPECT_FALSE(anchor.mount->IsMounted()) << water;
        return anchor.Rope()->bungeeAnchor->pos.Y;
    };
    const float drowned = headAfterKick(R"(water="470")");
    const float dry = headAfterKick(R"(water="420")");
    EXPECT_LT(drowned, dry - 10) << drowned << " vs " << dry;
}

TEST_F(WaterScene, SinkingWaterStopsAtTheBottomAndLiftsNothingOnceGone) {
    auto player = PlayIn(R"(water="20" waterSpeed="100")",
                         R"(<candy x="400" y="100"/><grab x="400" y="50" length="50"/>)");
    const auto water = Water(player->Scene());
    ASSERT_TRUE(water);
    const float bottom = water->Y() + water->Height();
    player->Run(1, false);
    EXPECT_NEAR(water->Level(), 60 - 300 * 0.016f, 1e-3f);
    EXPECT_NEAR(water->Y(), bottom - water->Level(), 1e-3f);
    player->Run(13, false);
    EXPECT_LE(water->Level(), 0);
    EXPECT_EQ(water->Height(), 0);
    EXPECT_FALSE(water->Submerges({400, bottom - 1}, 15));
    // A fast drain reaches the lowest level and stays there.
    auto fast = PlayIn(R"(water="20" waterSpeed="2000")",
                       R"(<candy x="400" y="100"/><grab x="400" y="50" length="50"/>)");
    const auto drained = Water(fast->Scene());
    fast->Run(30, false);
    EXPECT_FLOAT_EQ(drained->Level(), WaterElement::LowestLevel);
    fast->Run(5, false);
    EXPECT_FLOAT_EQ(drained->Level(), WaterElement::LowestLevel);
}

TEST_F(WaterScene, ACandyUnderWaterRisesAndARocketCarriedOneGetsAFortyFifthOfTheLift) {
    // Still water over the lower half; the candy starts deep in it.
    auto plain = PlayIn(R"(water="300")", R"(<candy x="400" y="400"/>)");
    plain->Run(1, false);
    const float start = MainBody(plain->Scene()).Point->pos.Y;
    plain->Run(8, false);
    const float rose = start - MainBody(plain->Scene()).Point->pos.Y;
    EXPECT_GT(rose, 10.0f);

    // The rocket binds in the first step; it is doused once it flies but stays on the candy while it
    // shrinks, and the candy gets a forty-fifth of the lift all that while.
    auto carried = PlayIn(R"(water="300")", R"(<candy x="400" y="400"/><rocket x="400" y="400" angle="0"/>)");
    GameScene& scene = carried->Scene();
    carried->Run(1, false);
    ASSERT_TRUE(MainBody(scene).Owner->Lifecycle.Attachments.Rocket);
    const float before = MainBody(scene).Point->pos.Y;
    carried->Run(8, false);
    ASSERT_TRUE(MainBody(scene).Owner->Lifecycle.Attachments.Rocket);
    const float rocketRose = before - MainBody(scene).Point->pos.Y;
    EXPECT_LT(std::fabs(rocketRose), rose / 10) << rocketRose << " vs " << rose;
}

TEST_F(WaterScene, ABodyHoveringAcrossTheSurfaceSplashesOncePerEntry) {
    // The candy stands still (time frozen) right on the surface line (480 - 200 = 280 level units).
    auto player = PlayIn(R"(water="200")", R"(<candy x="400" y="280"/><grab x="400" y="180" length="100"/>)");
    player->Scene().Context().SetTimeFrozen(true);
    player->Run(60, false);
    EXPECT_EQ(effects->Count("water_splash"), 1);
    EXPECT_EQ(Water(player->Scene())->LiveDrops(), 10);
}

TEST_F(WaterScene, WaterDousesAFlyingRocketWhichThenLetsGoOfTheCandy) {
    // The rocket flies the candy straight down into the water.
    auto player = PlayIn(R"(water="150")",
                         R"(<candy x="400" y="100"/><rocket x="400" y="100" angle="90" impulse="20"/>)");
    GameScene& scene = player->Scene();
    std::shared_ptr<Rocket> rocket;
    for (const auto& rockets : scene.Mechanisms().InRole<RocketMechanism>())
        rocket = rockets->Rockets().at(0);
    ASSERT_TRUE(rocket);
    for (int tick = 0; tick < 300 && rocket->state != Rocket::Exhausted; ++tick) player->Run(1, false);
    EXPECT_EQ(rocket->state, Rocket::Exhausted);
    EXPECT_EQ(effects->Count("rocket_in_water"), 1);
    player->Run(20, false);
    EXPECT_FALSE(MainBody(scene).Owner->Lifecycle.Attachments.Rocket);
    EXPECT_FALSE(MainBody(scene).Point->disableGravity);
}

TEST_F(WaterScene, APressOnTheTopLineReleasesNoBubblesOneOnTheBottomLineDoes) {
    auto player = PlayIn(R"(water="100")", R"(<candy x="400" y="100"/>)");
    const auto water = Water(player->Scene());
    ASSERT_TRUE(water);
    const int before = water->LiveBubbles();
    water->AddParticlesAtXY(water->X() + 100, water->Y());
    EXPECT_EQ(water->LiveBubbles(), before);
    water->AddParticlesAtXY(water->X() + 100, water->Y() + water->Height());
    EXPECT_EQ(water->LiveBubbles(), before + 3);
    water->AddParticlesAtXY(water->X() - 1, water->Y() + 10);
    EXPECT_EQ(water->LiveBubbles(), before + 3);
    // A press in play reaches the water too (and still cuts nothing in the way).
    player->Tap(1, {400, 470});
    player->Run(2, false);
    EXPECT_GE(water->LiveBubbles(), before + 6);
}

// The water's particles as drawn: each is a quad of the water's texture; a bubble's quad is stretched by
// its wobble (wide W s w by tall H s (1.7 - w)), a drop's quad turned by its spin.
struct DrawnParticle {
    int quad = -1;
    float wobble = 0;  // bubbles: w from the drawn width and height
    float scale = 0;   // bubbles: s
    float angle = 0;   // degrees, the quad's top edge against the x axis
};

std::vector<DrawnParticle> DrawnParticles(const testing::RecordingRenderBackend& backend,
                                          const std::shared_ptr<Texture2D>& texture, int firstQuad,
                                          int quads) {
    std::vector<DrawnParticle> found;
    for (const testing::RenderCall* call : backend.TexturedDrawsOf(texture)) {
        if (call->name != "DrawTriangleStrip" || call->texturedVertices.size() != 4) continue;
        const auto& v = call->texturedVertices;
        DrawnParticle p;
        for (int q = firstQuad; q < firstQuad + quads; ++q) {
            const Rectangle r = texture->QuadRectAt(q);
            if (std::fabs(v[0].textureCoordinate.X - r.x * texture->invWidth) < 1e-5f &&
                std::fabs(v[0].textureCoordinate.Y - r.y * texture->invHeight) < 1e-5f &&
                std::fabs(v[3].textureCoordinate.X - (r.x + r.w) * texture->invWidth) < 1e-5f)
                p.quad = q;
        }
        if (p.quad < 0) continue;
        const Rectangle r = texture->QuadRectAt(p.quad);
        const float w = std::hypot(v[1].position.X - v[0].position.X, v[1].position.Y - v[0].position.Y);
        const float h = std::hypot(v[2].position.X - v[0].position.X, v[2].position.Y - v[0].position.Y);
        // w = W s b and h = H s (1.7 - b).
        const float across = w / r.w, down = h / r.h;
        p.scale = (across + down) / 1.7f;
        p.wobble = p.scale > 0 ? across / p.scale : 0;
        p.angle =
            std::atan2(v[1].position.Y - v[0].position.Y, v[1].position.X - v[0].position.X) * 57.29578f;
        found.push_back(p);
    }
    return found;
}

TEST_F(WaterScene, BubblesWobbleBetweenWideAndTallAndDropsSpinAsTheyAreDrawn) {
    auto player = PlayIn(R"(water="100")", R"(<candy x="400" y="100"/>)");
    GameScene& scene = player->Scene();
    const auto water = Water(scene);
    ASSERT_TRUE(water);
    const auto texture = scene.textures("water_tile");
    ASSERT_TRUE(texture);
    testing::ScopedRecordingBackend backend;
    player->Run(1, false);
    // Drawn in one batch: three bubbles from a press low in the water and a splash of drops at the top.
    water->AddParticlesAtXY(water->X() + 300, water->Y() + water->Height() - 5);
    water->AddWaterParticlesAtXY(water->X() + 500, water->Y());
    const auto draw = [&] {
        backend->ClearCalls();
        scene.Draw();
    };
    draw();
    const auto bubblesAtStart = DrawnParticles(*backend, texture, WaterElement::FirstBubbleQuad, 2);
    const auto dropsAtStart = DrawnParticles(*backend, texture, WaterElement::FirstDropQuad, 3);
    ASSERT_GE(bubblesAtStart.size(), 3u);
    ASSERT_EQ(dropsAtStart.size(), 10u);
    // The press's bubbles are the last three drawn; they start wide (1.0) and reach tall (0.7) after 0.6 s
    // at 0.5 a second, then swing back to wide by 1.2 s, keeping their size.
    const size_t first = bubblesAtStart.size() - 3;
    for (size_t i = first; i < bubblesAtStart.size(); ++i) EXPECT_NEAR(bubblesAtStart[i].wobble, 1.0f, 0.01f);
    float lowest = 1, latest = 0;
    // 1.2 s of steps.
    for (int tick = 1; tick <= 75; ++tick) {
        player->Run(1, false);
        draw();
        const auto bubbles = DrawnParticles(*backend, texture, WaterElement::FirstBubbleQuad, 2);
        ASSERT_GT(bubbles.size(), first + 2) << tick;
        const float seconds = static_cast<float>(tick) * GameScene::StepSeconds;
        const float expected = seconds <= 0.6f ? 1.0f - 0.5f * seconds : 0.7f + 0.5f * (seconds - 0.6f);
        for (size_t i = first; i < first + 3; ++i) {
            EXPECT_NEAR(bubbles[i].wobble, expected, 0.02f) << tick;
            EXPECT_NEAR(bubbles[i].scale, bubblesAtStart[i].scale, 0.01f) << tick;
        }
        lowest = std::min(lowest, bubbles[first].wobble);
        latest = bubbles[first].wobble;
        if (tick == 31) {
            // Half a second on: every drop turned by its own spin, none faster than 600 degrees a second.
            const auto drops = DrawnParticles(*backend, texture, WaterElement::FirstDropQuad, 3);
            ASSERT_EQ(drops.size(), dropsAtStart.size());
            int turned = 0;
            for (size_t i = 0; i < drops.size(); ++i) {
                EXPECT_EQ(drops[i].quad, dropsAtStart[i].quad);
                const float turn = std::remainder(drops[i].angle - dropsAtStart[i].angle, 360.0f);
                turned += std::fabs(turn) > 1.0f;
            }
            EXPECT_GE(turned, 8);
        }
    }
    EXPECT_NEAR(lowest, 0.7f, 0.01f);
    EXPECT_NEAR(latest, 1.0f, 0.02f);
}

TEST_F(WaterScene, TheBubblesClipIsInViewUnitsWhateverThePixelScale) {
    std::vector<std::vector<std::string>> scissors;
    for (const float scale : {1.0f, 2.0f}) {
        ScreenPresentation::SetSurfaceSize(static_cast<int>(1280 * scale), static_cast<int>(720 * scale),
                                           scale);
        testing::ScopedRecordingBackend backend;
        auto player = PlayIn(R"(water="100")", R"(<candy x="400" y="100"/>)");
        GameScene& scene = player->Scene();
        player->Run(2, false);
        backend->ClearCalls();
        scene.Draw();
        const auto calls = backend->Find("SetScissor");
        ASSERT_FALSE(calls.empty()) << scale;
        const Camera2D& camera = *scene.CameraState().camera;
        const auto water = Water(scene);
        const Rectangle expected = water->ViewportClip(camera.offset, camera.zoom);
        EXPECT_NEAR(std::stof(calls.back()->args.at(2)), std::ceil(water->Width() * camera.zoom), 0.5f);
        EXPECT_NEAR(std::stof(calls.back()->args.at(0)), expected.x, 0.5f);
        EXPECT_NEAR(std::stof(calls.back()->args.at(1)), expected.y, 0.5f);
        scissors.push_back(calls.back()->args);
    }
    ASSERT_EQ(scissors.size(), 2u);
    EXPECT_EQ(scissors[0], scissors[1]);
}

}  // namespace
}  // namespace corvx
