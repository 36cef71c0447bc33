// The time-freeze switch in a played level: a completed tap on a switch freezes time with its sound, the
// candy holds exactly where the step left it and resumes from rest after the thaw, two switches share the
// one flag and the one overlay, a press released over another switch or by another pointer toggles
// nothing, and the overlay shows from the freeze and hides after the thaw's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ScreenPresentation.h"
#include "game/CandyBody.h"
#include "game/GameScene.h"
#include "mechanisms/MechanismSceneFixture.h"
#include "mechanisms/timefreeze/PauseSwitcher.h"
#include "mechanisms/timefreeze/TimeFreezeMechanism.h"
#include "physics/ConstrainedPoint.h"
#include "presentation/AtlasSheets.h"
#include "support/LevelPlayer.h"
#include "visual/AnimationsPool.h"

namespace corvx {
namespace {

using testing::LevelPlayer;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TimeFreezeScene : public testing::MechanismSceneFixture {
protected:
    static std::shared_ptr<TimeFreezeMechanism> Freeze(GameScene& scene) {
        for (const auto& mechanism : scene.Mechanisms().InRole<TimeFreezeMechanism>()) return mechanism;
        return nullptr;
    }
    static constexpr const char* kSwinging =
        R"(<candy x="500" y="150"/><grab x="426" y="40" length="140" radius="-1"/>
        <pauseSwitcher x="150" y="400"/><pauseSwitcher x="700" y="400"/>)";
};

TEST_F(TimeFreezeScene, ATapFreezesTheCandyWhereItIsAndTheNextLetsItGoOnFromRest) {
    auto player = Play(kSwinging);
    GameScene& scene = player->Scene();
    ASSERT_TRUE(Freeze(scene));
    ASSERT_EQ(Freeze(scene)->Switchers().size(), 2u);
    player->Tap(20, {150, 400});
    // The tap's release lands on tick 21: the freeze holds from that step on.
    player->Run(22, false);
    ASSERT_TRUE(scene.Context().TimeFrozen());
    EXPECT_EQ(effects->Count("pause_down"), 1);
    ConstrainedPoint& point = *MainBody(scene).Point;
    const Vector held = point.pos;
    player->Run(60, false);
    EXPECT_EQ(point.pos, held);
    EXPECT_EQ(point.prevPos, held);
    EXPECT_EQ(point.v, (Vector{0, 0}));
    // Either switch lets time run again.
    player->Tap(90, {700, 400});
    player->Run(12, false);
    EXPECT_FALSE(scene.Context().TimeFrozen());
    EXPECT_EQ(effects->Count("pause_up"), 1);
    player->Run(1, false);
    // From rest: one step of gravity (and the rope) moves it only a little.
    EXPECT_LT(std::hypot(point.pos.X - held.X, point.pos.Y - held.Y), 5.0f);
    player->Run(30, false);
    EXPECT_NE(point.pos, held);
}

TEST_F(TimeFreezeScene, APressReleasedOverTheOtherSwitchOrByAnotherPointerTogglesNothing) {
    auto player = Play(kSwinging);
    GameScene& scene = player->Scene();
    player->Down(5, 0, {150, 400});
    player->Move(6, 0, {400, 400});
    player->Move(7, 0, {700, 400});
    player->Up(8, 0, {700, 400});
    player->Down(12, 1, {150, 400});
    player->Down(13, 2, {700, 400});
    player->Up(14, 2, {150, 400});
    player->Up(15, 1, {700, 400});
    player->Run(30, false);
    EXPECT_FALSE(scene.Context().TimeFrozen());
    EXPECT_EQ(effects->Count("pause_down"), 0);
}

TEST_F(TimeFreezeScene, TheOverlayShowsFromTheFreezeAndHidesAfterTheThaw) {
    auto player = Play(kSwinging);
    GameScene& scene = player->Scene();
    const auto waves = Freeze(scene)->Waves();
    ASSERT_TRUE(waves);
    EXPECT_EQ(waves->CoverWidth(), 2560);
    EXPECT_EQ(waves->CoverHeight(), 1440);
    EXPECT_FALSE(waves->visible);
    player->Tap(5, {150, 400});
    player->Run(20, false);
    EXPECT_TRUE(waves->visible);
    EXPECT_FLOAT_EQ(waves->color.a, 1);
    for (const auto& switcher : Freeze(scene)->Switchers()) EXPECT_TRUE(switcher->Frozen());
    player->Tap(25, {700, 400});
    player->Run(40, false);
    EXPECT_FALSE(waves->visible);
    for (const auto& switcher : Freeze(scene)->Switchers()) EXPECT_FALSE(switcher->Frozen());
}

TEST_F(TimeFreezeScene, TheOverlayKeepsItsWavesOnTheirEdgesWhenResized) {
    // The waves' effect file and sheet, as the game's content has them, so that waves are made at all.
    testing::AtlasSheets sheets;
    sheets.Add("fx_pause", 1);
    sheets.content.Write("images/animations/fx_pause.xml", ReadFile(std::filesystem::path(CORVX_CONTENT_DIR) /
                                                                    "images/animations/fx_pause.xml"));
    auto player = Play(kSwinging);
    const auto waves = Freeze(player->Scene())->Waves();
    ASSERT_TRUE(waves);
    waves->CreateWaves();
    const int spawned = waves->Waves()->ChildsCount();
    // 5 along each long edge and 8 along each short one.
    EXPECT_EQ(spawned, 26);
    waves->Resize(1280, 720);
    EXPECT_EQ(waves->CoverWidth(), 1280);
    for (int i = 0; i < waves->Waves()->ChildsCount(); ++i) {
        const auto wave = waves->Waves()->GetChild(i);
        if (wave->rotation == 0) {
            EXPECT_EQ(wave->y, 720);
        }
        if (wave->rotation == -90) {
            EXPECT_EQ(wave->x, 1280);
        }
        EXPECT_LE(wave->x, 1280);
        EXPECT_LE(wave->y, 720);
    }
    EXPECT_EQ(waves->Waves()->ChildsCount(), 26);
    // Every edge holds its share: a wave turned to each of the four sides.
    int perSide[4] = {0, 0, 0, 0};
    for (int i = 0; i < waves->Waves()->ChildsCount(); ++i) {
        const float rotation = waves->Waves()->GetChild(i)->rotation;
        perSide[rotation == 0 ? 0 : rotation == 180 ? 1 : rotation == 90 ? 2 : 3]++;
    }
    EXPECT_EQ(perSide[0], PauseSwitcherWaves::WavesAlongWidth);
    EXPECT_EQ(perSide[1], PauseSwitcherWaves::WavesAlongWidth);
    EXPECT_EQ(perSide[2], PauseSwitcherWaves::WavesAlongHeight);
    EXPECT_EQ(perSide[3], PauseSwitcherWaves::WavesAlongHeight);
}

TEST_F(TimeFreezeScene, TheFreezeOverlayCoversTheWholeViewWhateverTheWindowsShape) {
    for (const auto& [w, h] : {std::pair{1600, 600}, std::pair{1280, 720}, std::pair{900, 1200}}) {
        ScreenPresentation::SetSurfaceSize(w, h, 1);
        auto player = Play(kSwinging);
        player->Run(2, false);
        const auto waves = Freeze(player->Scene())->Waves();
        ASSERT_TRUE(waves);
        const Rectangle view = ScreenPresentation::Current().ViewRect;
        EXPECT_EQ(waves->width, static_cast<int>(std::lround(view.w))) << w << "x" << h;
        EXPECT_EQ(waves->height, static_cast<int>(std::lround(view.h))) << w << "x" << h;
    }
}

}  // namespace
}  // namespace corvx
