// Cut-scene playback with FFmpeg: a small MP4 made here plays through the video frame texture, a press
// skips it, and missing, truncated or damaged files end the movie without a crash.
#include <gtest/gtest.h>

#include <SDL.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <fstream>
#include <vector>

#include "audio/MovieMgr.h"
#include "host/MediaFiles.h"
#include "host/input/SdlInputRouter.h"
#include "host/video/FfmpegApi.h"
#include "host/video/FfmpegCutSceneFile.h"
#include "host/video/FfmpegUse.h"
#include "host/video/FfmpegVideoDecoder.h"
#include "host/video/FfmpegVideoPlayer.h"
#include "platform/PlatformServices.h"
#include "render/RenderTestDevice.h"
#include "render/SdlVideoFrameTexture.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

constexpr int VideoWidth = 64;
constexpr int VideoHeight = 48;
constexpr uint32_t Red = 0xE02010;
constexpr uint32_t Blue = 0x1030D0;

// Ten pictures at ten a second: red for the first half second, blue for the second.
void WriteIntro(const TempContentFolder& content) {
    ASSERT_TRUE(WriteMp4(content.Root() / "video_hd" / "intro.mp4", VideoWidth, VideoHeight, 10, 10,
                         [](int frame) { return frame < 5 ? Red : Blue; }));
}

std::vector<char> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The picture as the host draws it: the frame texture copied over the whole window, then the window's
// centre read back.
::testing::AssertionResult CentreIs(SDL_Renderer* renderer, const std::shared_ptr<IVideoFrameTexture>& handle,
                                    uint32_t rgb) {
    const auto texture = std::dynamic_pointer_cast<SdlVideoFrameTexture>(handle);
    if (!texture || !texture->Texture()) return ::testing::AssertionFailure() << "no video frame texture";
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, texture->Texture(), nullptr, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const SDL_Rect centre{width / 2, height / 2, 1, 1};
    uint8_t pixel[4] = {};
    if (SDL_RenderReadPixels(renderer, &centre, SDL_PIXELFORMAT_ABGR8888, pixel, 4) != 0)
        return ::testing::AssertionFailure() << "could not read the window: " << SDL_GetError();
    const int expected[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - expected[c]) > 12)
            return ::testing::AssertionFailure()
                   << "channel " << c << " is " << int(pixel[c]) << ", not " << expected[c];
    return ::testing::AssertionSuccess();
}

// A movie listener that counts the finishes it hears of.
struct Listener : IMovieMgrDelegate {
    void MoviePlaybackFinished(const std::string& url) override { finished.push_back(url); }
    std::vector<std::string> finished;
};

// Drawing on the software driver, with a clock the test moves.
class FfmpegVideoPlayerTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        if (IsSkipped()) return;
        player = std::make_shared<FfmpegVideoPlayer>(content.Root(), [this] { return now; });
        player->PlaybackFinished = [this] { ++finishes; };
    }
    void TearDown() override {
        if (player) player->Dispose();
        player.reset();
        RenderDeviceTest::TearDown();
    }

    TempContentFolder content;
    double now = 100;
    int finishes = 0;
    std::shared_ptr<FfmpegVideoPlayer> player;
};

TEST_P(FfmpegVideoPlayerTest, AMoviePlaysThroughTheFrameTextureAndEndsAfterItsLastPicture) {
    WriteIntro(content);
    player->Play("intro", false);
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->IsTextureReady());
    player->Update();  // waits for its view to start it
    EXPECT_EQ(finishes, 0);

    player->Start();
    EXPECT_TRUE(player->IsTextureReady());
    const auto first = player->GetTexture();
    ASSERT_NE(first, nullptr);
    const auto frame = std::dynamic_pointer_cast<SdlVideoFrameTexture>(first);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), VideoWidth);
    EXPECT_EQ(frame->Height(), VideoHeight);
    EXPECT_TRUE(CentreIs(device->Renderer(), first, Red));

    now += 0.25;
    player->Update();
    EXPECT_EQ(player->GetTexture(), first);  // one texture for the whole movie
    player->Pause();
    now += 5;  // paused time does not count
    player->Update();
    EXPECT_TRUE(CentreIs(device->Renderer(), player->GetTexture(), Red));
    player->Resume();
    now += 0.4;
    player->Update();
    EXPECT_TRUE(CentreIs(device->Renderer(), player->GetTexture(), Blue));
    EXPECT_GE(player->FramesCopied(), 2);
    EXPECT_EQ(finishes, 0);

    now += 1;
    player->Update();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetTexture(), nullptr);
}

// On the software driver the player converts each shown picture once, at the size the host shows it (the
// window's), so that the host's copy is a plain one; pictures that fell due together are converted once, the
// latest; a new shown size takes effect with the next picture.
TEST_P(FfmpegVideoPlayerTest, PicturesAreScaledOnceToTheShownSizeAndOnlyTheLatestDueIsConverted) {
    WriteIntro(content);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(device->Renderer(), &outputWidth, &outputHeight);
    std::pair<int, int> shown{outputWidth, outputHeight};
    auto scaled = std::make_shared<FfmpegVideoPlayer>(
        content.Root(), [this] { return now; }, [&shown] { return shown; });
    // A graphics driver scales the picture itself and gets it at the movie's own size, written a band of
    // rows at a time into a texture that keeps no copy of it.
    const bool processors = SdlVideoFrameTexture::ShowAtDrawnSize(device->Renderer());
    EXPECT_EQ(processors, GetParam() == std::string("software"));
    const auto expectAccess =
        processors ? SdlVideoFrameTexture::Access::Whole : SdlVideoFrameTexture::Access::Rows;
    const auto expectWidth = [&](int shownWidth) { return processors ? shownWidth : VideoWidth; };
    const auto expectHeight = [&](int shownHeight) { return processors ? shownHeight : VideoHeight; };
    scaled->Play("intro", true);
    scaled->Start();
    const auto frame = std::dynamic_pointer_cast<SdlVideoFrameTexture>(scaled->GetTexture());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), expectWidth(outputWidth));
    EXPECT_EQ(frame->Height(), expectHeight(outputHeight));
    EXPECT_EQ(frame->GetAccess(), expectAccess);
    EXPECT_TRUE(CentreIs(device->Renderer(), frame, Red));
    EXPECT_EQ(scaled->FramesCopied(), 1);

    // A size of no use (a minimised window) keeps the picture's own; a new size comes with a picture.
    shown = {0, 0};
    now += 0.15;
    const auto own = std::dynamic_pointer_cast<SdlVideoFrameTexture>(scaled->GetTexture());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Width(), VideoWidth);
    EXPECT_EQ(own->Height(), VideoHeight);
    shown = {301, 157};
    now += 0.1;
    const auto odd = std::dynamic_pointer_cast<SdlVideoFrameTexture>(scaled->GetTexture());
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->Width(), expectWidth(301));
    EXPECT_EQ(odd->Height(), expectHeight(157));
    EXPECT_TRUE(CentreIs(device->Renderer(), odd, Red));
    EXPECT_EQ(scaled->FramesCopied(), 3);

    // Several pictures fall due at once: one conversion, of the latest (blue).
    now += 0.5;
    scaled->Update();
    const auto later = std::dynamic_pointer_cast<SdlVideoFrameTexture>(scaled->GetTexture());
    EXPECT_EQ(scaled->FramesCopied(), 4);
    EXPECT_EQ(later->GetAccess(), expectAccess);
    EXPECT_TRUE(CentreIs(device->Renderer(), later, Blue));
    scaled->Dispose();
}

TEST_P(FfmpegVideoPlayerTest, FfmpegIsLoadedOnlyWhileAMovieIsOpenAndLoadsAgainForTheNext) {
    WriteIntro(content);
    EXPECT_FALSE(FfmpegUse::Loaded());
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "skipped" : "played to its end");
        player->Play("intro", false);
        player->Start();
        EXPECT_TRUE(FfmpegUse::Loaded());
        // It decodes after the libraries were let go.
        EXPECT_TRUE(CentreIs(device->Renderer(), player->GetTexture(), Red));
        if (skipped) player->Stop();
        now += skipped ? 0.1 : 2;
        player->Update();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(FfmpegUse::Loaded());
    }
    EXPECT_EQ(finishes, 2);
}

TEST_P(FfmpegVideoPlayerTest, APressOnThePlayingMovieSkipsIt) {
    WriteIntro(content);
    PlatformServices::VideoPlayerFactory = [this] { return player; };
    Listener listener;
    MovieMgr movies;
    movies.Delegate(&listener);

    // The host's part: a pointer pressed while the movie is drawn stops it.
    SdlInputRouter router;
    router.Touches = [&](const TouchLocation& touch) {
        if (touch.State == TouchLocation::Pressed && movies.Player()->IsPlaying()) movies.Stop();
    };

    movies.PlayURL("intro", false);
    player->Start();
    ASSERT_NE(player->GetTexture(), nullptr);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 10;
    router.HandleEvent(press);
    now += 0.1;
    player->Update();
    EXPECT_EQ(listener.finished, std::vector<std::string>{"intro"});
    EXPECT_FALSE(player->IsPlaying());
    player->Stop();  // after the end: nothing
    player->Update();
    EXPECT_EQ(listener.finished.size(), 1u);
    movies.Dispose();
}

TEST_P(FfmpegVideoPlayerTest, MissingAndTruncatedFilesFinishAtOnceWithALoggedReason) {
    WriteIntro(content);
    const auto intro = content.Root() / "video_hd" / "intro.mp4";
    const std::vector<char> bytes = ReadAll(intro);
    WriteAll(content.Root() / "video_hd" / "half.mp4", {bytes.begin(), bytes.begin() + bytes.size() / 2});
    WriteAll(content.Root() / "video_hd" / "empty.mp4", {});
    content.Write("video_hd/text.mp4", "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n");

    ScopedLogCapture log;
    player->Play("none", false);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(log->Contains("Missing video", "MissingVideo"));
    for (const char* name : {"half", "empty", "text"}) {
        player->Play(name, false);
        EXPECT_FALSE(player->IsPlaying()) << name;
    }
    EXPECT_EQ(finishes, 4);
    int broken = 0;
    for (const auto& entry : log->Entries())
        broken += entry.eventName == "BrokenVideo" && entry.level == LogLevel::Error;
    EXPECT_EQ(broken, 3);
}

TEST_P(FfmpegVideoPlayerTest, DamagedPicturesEndTheMovieWithoutACrash) {
    WriteIntro(content);
    const auto intro = content.Root() / "video_hd" / "intro.mp4";
    std::vector<char> bytes = ReadAll(intro);
    // Overwrite the middle of the file, where the pictures are, with noise.
    for (size_t i = bytes.size() / 8; i < bytes.size() * 5 / 8; ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    WriteAll(intro, bytes);

    player->Play("intro", false);
    player->Start();
    for (int step = 0; step < 40 && finishes == 0; ++step) {
        now += 0.1;
        player->Update();
        player->GetTexture();
    }
    EXPECT_EQ(finishes, 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FfmpegVideoPlayerTest, ::testing::ValuesIn(kRenderDrivers), DriverName);

TEST(FfmpegVideoPlayerHeadless, WithoutARenderBackendTheMoviePlaysUnseenAndFinishes) {
    TempContentFolder content;
    WriteIntro(content);
    double now = 0;
    int finishes = 0;
    FfmpegVideoPlayer player(content.Root(), [&] { return now; });
    player.PlaybackFinished = [&] { ++finishes; };
    player.Play("intro", true);
    player.Start();
    EXPECT_EQ(player.GetTexture(), nullptr);
    now = 2;
    player.Update();
    EXPECT_EQ(finishes, 1);
}

// The game's own intro, as built into the content folder.
std::filesystem::path ShippedIntro() {
    return std::filesystem::path(CORVX_CONTENT_DIR) / "video_hd" / "intro.mp4";
}

// A picture converted a band of rows at a time (as for a graphics driver) comes out byte for byte as the
// whole picture converted at once.
TEST(FfmpegVideoDecoderBands, TheShippedIntroConvertedByBandsIsItsWholeConversion) {
    const auto intro = ShippedIntro();
    if (!std::filesystem::exists(intro)) GTEST_SKIP() << "no intro in " << CORVX_CONTENT_DIR;
    FfmpegVideoDecoder video(intro.string());
    int pictures = 0;
    while (video.Next()) {
        // Every eighth picture, to keep the test short.
        if (pictures++ % 8 != 0) continue;
        video.Keep();
        ASSERT_TRUE(video.KeptConvertsByRows());
        const int width = video.KeptWidth(), height = video.KeptHeight();
        std::vector<uint8_t> whole(static_cast<size_t>(width) * height * 4), byRows(whole.size());
        video.ConvertKept(whole.data(), width * 4, width, height);
        int rowsSeen = 0;
        video.ConvertKeptRows([&](int y, int rows, const uint8_t* pixels, int pitch) {
            EXPECT_EQ(y, rowsSeen);
            EXPECT_LE(rows, FfmpegVideoDecoder::BandRows);
            for (int row = 0; row < rows; ++row)
                std::copy_n(pixels + static_cast<size_t>(row) * pitch, width * 4,
                            byRows.data() + static_cast<size_t>(y + row) * width * 4);
            rowsSeen += rows;
        });
        EXPECT_EQ(rowsSeen, height);
        EXPECT_TRUE(whole == byRows) << "picture " << pictures;
    }
    EXPECT_GT(pictures, 8);
}

// The intro is opened from its header alone (no probing of the streams by decoding), and what the
// decoders are opened with is what probing would have found: the picture's size, rate and start, and the
// AAC sound's real rate and channels rather than the sample entry's placeholders.
TEST(FfmpegCutSceneFileTest, TheShippedIntroIsDescribedByItsHeaderAsProbingWouldFindIt) {
    const auto intro = ShippedIntro();
    if (!std::filesystem::exists(intro)) GTEST_SKIP() << "no intro in " << CORVX_CONTENT_DIR;
    FfmpegUse use;
    AVFormatContext* header = FfmpegCutSceneFile::Open(intro.string(), "video");
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(FfmpegCutSceneFile::HeaderDescribesStreams(header));
    AVFormatContext* probed = nullptr;
    ASSERT_EQ(avformat_open_input(&probed, intro.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(probed, nullptr), 0);
    ASSERT_EQ(header->nb_streams, probed->nb_streams);
    bool sound = false;
    for (unsigned i = 0; i < probed->nb_streams; ++i) {
        const AVStream* a = header->streams[i];
        const AVStream* b = probed->streams[i];
        EXPECT_EQ(a->codecpar->codec_id, b->codecpar->codec_id) << i;
        EXPECT_EQ(a->codecpar->width, b->codecpar->width) << i;
        EXPECT_EQ(a->codecpar->height, b->codecpar->height) << i;
        EXPECT_EQ(a->codecpar->sample_rate, b->codecpar->sample_rate) << i;
        EXPECT_EQ(a->codecpar->ch_layout.nb_channels, b->codecpar->ch_layout.nb_channels) << i;
        EXPECT_EQ(av_cmp_q(a->time_base, b->time_base), 0) << i;
        EXPECT_EQ(a->avg_frame_rate.num, b->avg_frame_rate.num) << i;
        EXPECT_EQ(a->avg_frame_rate.den, b->avg_frame_rate.den) << i;
        EXPECT_EQ(a->start_time, b->start_time) << i;
        if (b->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            sound = true;
            EXPECT_EQ(b->codecpar->codec_id, AV_CODEC_ID_AAC);
            EXPECT_GT(a->codecpar->sample_rate, 0);
        }
    }
    EXPECT_TRUE(sound);
    avformat_close_input(&probed);
    Ffmpeg().avformat_close_input(&header);
}

}  // namespace
}  // namespace corvx::testing
