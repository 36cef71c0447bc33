// The music a player hears: the menu's track and a level's, chosen by the season and the pack's music,
// through the real menu and game screens into the audio backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "app/HeadlessAssetPlatform.h"
#include "app/RootController.h"
#include "content/PackConfig.h"
#include "presentation/MusicTracks.h"
#include "presentation/SpecialEvents.h"
#include "support/CapturingLog.h"
#include "support/FakeAudioBackend.h"
#include "support/FrameState.h"
#include "support/HeadlessJourney.h"

using namespace corvx;
using namespace corvx::testing;
using namespace std::chrono;

namespace {

class HeardMusic : public FrameTest {
protected:
    // A first pack that names its music pack as the shipped one does, from start-up into its first level
    // on a day of `month`.
    void PlayFirstLevel(unsigned month) {
        SpecialEvents::OverrideToday = local_days{2026y / std::chrono::month{month} / 10} + hours{15};
        PackDefinition first{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}};
        first.MusicPack = {"qvr_original", ""};
        PackConfig::ReplacePacks({first});
        GameBootstrap::Initialize(std::make_shared<HeadlessAssetPlatform>(), audio, 2560, 1440,
                                  Language::LANGEN, 1);
        GoToMenu();
        menuTracks = Played();
        PressLevel(0, 0);
        TickUntilScreen("game");
    }
    // The names of the tracks started so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& file : audio->musicPlays)
            names.push_back(std::filesystem::path(file).stem().string());
        return names;
    }

    std::shared_ptr<FakeAudioBackend> audio = std::make_shared<FakeAudioBackend>(CORVX_CONTENT_DIR);
    std::vector<std::string> menuTracks;
};

TEST_F(HeardMusic, TheFirstPacksLevelsPlayATrackOfItsMusicPack) {
    PlayFirstLevel(3);
    ASSERT_FALSE(menuTracks.empty());
    EXPECT_EQ(menuTracks.back(), "menu_music");
    const auto played = Played();
    ASSERT_GT(played.size(), menuTracks.size()) << "the level started no music";
    const std::vector<std::string> pack{"game_music", "game_music2", "game_music3", "game_music4",
                                        "game_music_remake"};
    EXPECT_NE(std::find(pack.begin(), pack.end(), played.back()), pack.end()) << played.back();
}

TEST_F(HeardMusic, TheShippedFirstPackNamesAMusicPackThatExists) {
    SpecialEvents::OverrideToday = local_days{2026y / 3 / 10};
    PackConfig::Reset();
    ScopedLogCapture log;
    EXPECT_EQ(MusicTracks::Game(0).size(), 5u);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(HeardMusic, DecemberPlaysTheWinterTracksInTheMenuAndTheLevels) {
    PlayFirstLevel(12);
    ASSERT_FALSE(menuTracks.empty());
    EXPECT_EQ(menuTracks.back(), "menu_music_xmas");
    EXPECT_EQ(Played().back(), "game_music_xmas");
}

}  // namespace
