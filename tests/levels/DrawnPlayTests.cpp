// A level plays the same whether a window draws it or not: a solution replayed with the scene drawn
// after every step (as the game's window does) moves the candy exactly as the same solution replayed
// without drawing (as the level tests do), so a solution the level tests win is won through the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "support/LevelPlayer.h"
#include "support/RecordingRenderBackend.h"

namespace corvx {
namespace {

namespace fs = std::filesystem;
using testing::LevelPlayer;

const fs::path kSource{CORVX_SOURCE_DIR};

struct Track {
    std::vector<Vector> candy;  // the main candy's point after each step
    testing::PlayResult result;
};

// Drawn into `backend` when given, which keeps no frame: the candy's path is what is compared, and
// recording every draw call of a whole level took longer than the play.
Track Play(const std::string& stem, testing::RecordingRenderBackend* backend) {
    LevelPlayer player(LevelPlayer::UseShippedTextures);
    const auto [level, ticks] = player.QueueSolution(kSource / "tests/support/solutions" / (stem + ".json"));
    std::string error;
    EXPECT_TRUE(player.LoadFile(kSource / "content/maps" / level, &error)) << error;
    Track track;
    for (int tick = 0; tick < ticks; ++tick) {
        track.result = player.Run(1, false);
        const auto& candies = player.Scene().Bodies().candies;
        if (!candies.empty() && candies[0]->WholeBody && candies[0]->WholeBody->Point)
            track.candy.push_back(candies[0]->WholeBody->Point->pos);
        if (backend) {
            player.Scene().Draw();
            backend->ClearCalls();
        }
    }
    ActivePhysicsConstants::Reset();
    Bungee::Reset();
    return track;
}

// Every level with a solution. 6_5 once played otherwise drawn: its rocket, carrying the candy on a rope,
// lines up across the rope and turns with the candy only while the rope is stretched, which only the
// rope's drawing measured.
std::vector<std::string> SolvedLevels() {
    std::vector<std::string> stems;
    for (const std::string& file : LevelPlayer::ShippedLevelFiles()) {
        const std::string stem = fs::path(file).stem().string();
        if (fs::exists(kSource / "tests/support/solutions" / (stem + ".json"))) stems.push_back(stem);
    }
    return stems;
}

class DrawnPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(DrawnPlay, MovesTheCandyAsTheUndrawnPlayDoes) {
    testing::ScopedRecordingBackend backend;
    const Track plain = Play(GetParam(), nullptr);
    const Track drawn = Play(GetParam(), backend.get().get());
    ASSERT_EQ(plain.candy.size(), drawn.candy.size());
    for (size_t tick = 0; tick < plain.candy.size(); ++tick) {
        ASSERT_EQ(plain.candy[tick].X, drawn.candy[tick].X) << "tick " << tick;
        ASSERT_EQ(plain.candy[tick].Y, drawn.candy[tick].Y) << "tick " << tick;
    }
    EXPECT_EQ(plain.result.ToString(), drawn.result.ToString());
    EXPECT_EQ(drawn.result.outcome, testing::LevelOutcome::Won) << drawn.result.ToString();
}

INSTANTIATE_TEST_SUITE_P(Solutions, DrawnPlay, ::testing::ValuesIn(SolvedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return "Level" + info.param;
                         });

}  // namespace
}  // namespace corvx
