// The soundtrack of a cut-scene: decoded with FFmpeg, converted to the sound output's format and queued
// in time with the picture on the dummy audio driver; muted, paused, skipped, silent, refused and
// damaged soundtracks.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/MediaFiles.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/audio/SdlSoundtrackOutput.h"
#include "host/video/FfmpegSoundtrackDecoder.h"
#include "host/video/FfmpegVideoPlayer.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

constexpr int Rate = SdlSoundtrackOutput::DeviceSampleRate;
// The decoder hands out whole pieces: what is queued may pass the wanted time by one piece.
constexpr double PieceSlack = 4096.0 / Rate;

// One second of pictures (ten at ten a second), with a soundtrack when `sound` is given.
std::filesystem::path WriteMovie(const TempContentFolder& content, const std::string& name,
                                 const Mp4Sound* sound) {
    const auto path = content.Root() / "video_hd" / (name + ".mp4");
    EXPECT_TRUE(WriteMp4(
        path, 32, 32, 10, 10, [](int) { return 0x808080u; }, sound));
    return path;
}

// The dummy driver plays queued sound in real time and needs no hardware.
class FfmpegSoundtrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        player = std::make_unique<FfmpegVideoPlayer>(content.Root(), [this] { return now; });
        player->PlaybackFinished = [this] { ++finishes; };
    }
    void TearDown() override { player->Dispose(); }

    double QueuedSecondsTotal() const { return static_cast<double>(player->SoundFramesQueued()) / Rate; }

    TempContentFolder content;
    double now = 10;
    int finishes = 0;
    std::unique_ptr<FfmpegVideoPlayer> player;
};

TEST_F(FfmpegSoundtrackTest, TheSoundtrackIsQueuedAheadOfThePlayTimeAndWhatThePlayTimePassedIsLeftOut) {
    const Mp4Sound sound;
    WriteMovie(content, "intro", &sound);
    player->Play("intro", false);
    ASSERT_TRUE(player->HasSoundtrack());
    EXPECT_EQ(player->SoundFramesQueued(), 0);  // nothing before the picture starts

    player->Start();
    EXPECT_GE(QueuedSecondsTotal(), FfmpegVideoPlayer::SoundLead);
    EXPECT_LE(QueuedSecondsTotal(), FfmpegVideoPlayer::SoundLead + PieceSlack);
    EXPECT_GT(player->SoundQueuedSeconds(), 0);

    // A long tick: the sound of the time passed is not queued late, the sound ahead of it is.
    now += 0.6;
    player->Update();
    const double queued = QueuedSecondsTotal();
    EXPECT_GE(queued, 2 * FfmpegVideoPlayer::SoundLead);
    EXPECT_LE(queued, 2 * FfmpegVideoPlayer::SoundLead + 2 * PieceSlack);

    // To the end: the whole soundtrack has been read and the movie finishes with its picture.
    now += 2;
    player->Update();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(player->HasSoundtrack());
}

TEST_F(FfmpegSoundtrackTest, AMutedMovieQueuesNoSound) {
    const Mp4Sound sound;
    WriteMovie(content, "intro", &sound);
    player->Play("intro", true);
    EXPECT_FALSE(player->HasSoundtrack());
    player->Start();
    now += 0.5;
    player->Update();
    EXPECT_EQ(player->SoundFramesQueued(), 0);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(FfmpegSoundtrackTest, SkippingTheMovieSilencesItAtOnce) {
    const Mp4Sound sound;
    WriteMovie(content, "intro", &sound);
    player->Play("intro", false);
    player->Start();
    ASSERT_GT(player->SoundQueuedSeconds(), 0);
    const int64_t queued = player->SoundFramesQueued();

    player->Stop();
    EXPECT_FALSE(player->HasSoundtrack());
    EXPECT_EQ(player->SoundQueuedSeconds(), 0);
    now += 0.5;
    player->Update();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(player->SoundFramesQueued(), queued);
}

TEST_F(FfmpegSoundtrackTest, PausingHoldsTheQueuedSoundAndResumingPlaysIt) {
    const Mp4Sound sound;
    WriteMovie(content, "intro", &sound);
    player->Play("intro", false);
    player->Start();
    player->Pause();
    const double held = player->SoundQueuedSeconds();
    const int64_t queued = player->SoundFramesQueued();
    ASSERT_GT(held, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    now += 1;
    player->Update();
    EXPECT_EQ(player->SoundQueuedSeconds(), held);   // a paused device plays nothing
    EXPECT_EQ(player->SoundFramesQueued(), queued);  // and paused time queues nothing

    player->Resume();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (player->SoundQueuedSeconds() >= held && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LT(player->SoundQueuedSeconds(), held);
}

TEST_F(FfmpegSoundtrackTest, AMovieWithoutSoundPlaysAsBefore) {
    WriteMovie(content, "silent", nullptr);
    ScopedLogCapture log;
    player->Play("silent", false);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->HasSoundtrack());
    player->Start();
    now += 2;
    player->Update();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(player->SoundFramesQueued(), 0);
    EXPECT_FALSE(log->Contains("plays on without sound", "BrokenSoundtrack"));
}

TEST_F(FfmpegSoundtrackTest, ASoundtrackAtARateOutsideTheRangeLeavesTheMovieSilent) {
    const Mp4Sound sound{7350, 1};
    WriteMovie(content, "low", &sound);
    ScopedLogCapture log;
    player->Play("low", false);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->HasSoundtrack());
    EXPECT_TRUE(log->Contains("sample rate of 7350 Hz", "BrokenSoundtrack"));
    player->Start();
    now += 2;
    player->Update();
    EXPECT_EQ(finishes, 1);  // the picture played to its end
}

// Overwrites the sound packets after the first few with noise, leaving the pictures whole.
void DamageSound(const std::filesystem::path& path) {
    std::vector<std::pair<int64_t, int>> damaged;
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    int seen = 0;
    while (av_read_frame(format, packet) == 0) {
        if (packet->stream_index == audio && ++seen > 8 && packet->pos >= 0)
            damaged.emplace_back(packet->pos, packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    ASSERT_FALSE(damaged.empty());
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    uint32_t noise = 12345;
    for (const auto& [at, size] : damaged) {
        file.seekp(at);
        for (int i = 0; i < size; ++i) {
            noise = noise * 1103515245u + 12345u;
            file.put(static_cast<char>(noise >> 24));
        }
    }
}

TEST_F(FfmpegSoundtrackTest, ASoundtrackThatBreaksWhilePlayingEndsOnlyTheSound) {
    const Mp4Sound sound;
    const auto path = WriteMovie(content, "intro", &sound);
    DamageSound(path);
    ScopedLogCapture log;
    player->Play("intro", false);
    ASSERT_TRUE(player->HasSoundtrack());
    player->Start();
    for (int step = 0; step < 8 && player->HasSoundtrack(); ++step) {
        now += 0.1;
        player->Update();
    }
    EXPECT_FALSE(player->HasSoundtrack());
    EXPECT_TRUE(log->Contains("plays on without sound", "BrokenSoundtrack"));
    EXPECT_TRUE(player->IsPlaying());  // the picture goes on
    EXPECT_EQ(finishes, 0);
    now += 2;
    player->Update();
    EXPECT_EQ(finishes, 1);
}

TEST_F(FfmpegSoundtrackTest, TheSoundtrackPlaysBesideTheGamesMixerAndGivesBackOnlyItsOwnAudioStart) {
    const auto backend = SdlAudioBackend::TryOpen(content.Root());
    if (!backend) GTEST_SKIP() << "No audio here even on the dummy driver: " << SDL_GetError();
    const Mp4Sound sound;
    WriteMovie(content, "intro", &sound);
    player->Play("intro", false);
    ASSERT_TRUE(player->HasSoundtrack());
    EXPECT_TRUE(player->SoundThroughMixer());
    player->Start();
    const double queued = player->SoundQueuedSeconds();
    EXPECT_GT(queued, 0);
    // The mixer's thread takes the sound as it plays.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (player->SoundQueuedSeconds() >= queued && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LT(player->SoundQueuedSeconds(), queued);
    player->Dispose();
    EXPECT_FALSE(player->HasSoundtrack());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the mixer's device is still open
    EXPECT_EQ(SdlAudioBackend::MixerUsers(), 1);
    backend->Dispose();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(FfmpegSoundtrackOutput, WithoutAPlaybackDeviceTheMovieIsSilentWithANotice) {
    TempContentFolder content;
    const Mp4Sound sound;
    WriteMovie(content, "intro", &sound);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    ScopedLogCapture log;
    double now = 0;
    FfmpegVideoPlayer player(content.Root(), [&] { return now; });
    player.Play("intro", false);
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.HasSoundtrack());
    EXPECT_TRUE(log->Contains("The cut-scene plays without sound", "SoundtrackUnavailable"));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // the subsystem start it took is given back
    player.Dispose();
}

// Every soundtrack comes out at the output's rate and channel count, as long as it lasts and not silent.
TEST(FfmpegSoundtrackDecoder, SoundtracksAreConvertedToTheOutputFormatKeepingTheirLength) {
    struct Case {
        int rate;
        int channels;
    };
    for (const Case c : {Case{22050, 1}, Case{48000, 2}, Case{44100, 6}}) {
        TempContentFolder content;
        const Mp4Sound sound{c.rate, c.channels};
        const auto path = WriteMovie(content, "intro", &sound);
        const auto decoder = FfmpegSoundtrackDecoder::Open(path.string(), Rate, 2);
        ASSERT_NE(decoder, nullptr) << c.rate;
        std::vector<float> samples;
        int64_t frames = 0;
        float loudest = 0;
        bool inRange = true;
        while (decoder->Next(samples)) {
            ASSERT_EQ(samples.size() % 2, 0u);
            frames += static_cast<int64_t>(samples.size() / 2);
            for (const float s : samples) {
                loudest = std::max(loudest, std::abs(s));
                inRange = inRange && std::isfinite(s) && std::abs(s) <= 1.5f;
            }
        }
        // One second, give or take the encoder's padding of its last piece.
        EXPECT_NEAR(static_cast<double>(frames) / Rate, 1.0, 0.1) << c.rate << " Hz, " << c.channels;
        EXPECT_NEAR(decoder->DecodedSeconds(), static_cast<double>(frames) / Rate, 1e-9);
        EXPECT_GT(loudest, 0.05f) << c.rate;
        EXPECT_TRUE(inRange) << c.rate;
    }
}

}  // namespace
}  // namespace corvx::testing
