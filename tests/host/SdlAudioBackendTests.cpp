// The SDL_mixer audio backend on SDL's dummy audio driver: effects, loops, music with FLAC preferred,
// pause and resume, and the silent start without a playback device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "content/Resources.h"
#include "host/MediaFiles.h"
#include "host/audio/SdlAudioBackend.h"
#include "host/audio/SdlMusicTrack.h"
#include "host/audio/SdlSoundEffect.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

// Waits up to two seconds of the dummy device's real-time mixing for the condition.
bool Eventually(const std::function<bool()>& condition) {
    // Generous: on a busy machine the mixer's thread can fall seconds behind.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 10 ms and tests the condition before the clock, so one that already holds
    // returns at once. After ten seconds without success the answer is false.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Gives each test a backend of its own, opened on a temporary content folder that the test fills
// with generated tones. Some tests dispose the backend themselves, so the disposal in TearDown may
// be the second one and has to be harmless.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the backend opens, since SDL reads the variable when audio starts. The
        // final 0 keeps a driver the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        backend = SdlAudioBackend::TryOpen(content.Root());
        if (!backend) GTEST_SKIP() << "No audio here even on the dummy driver: " << SDL_GetError();
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped the test, and then there is no backend.
        if (backend) backend->Dispose();
    }

    void Wav(const std::string& name, int rate, int channels, double seconds) {
        WriteWav(content.Root() / (name + ".wav"), rate, channels, seconds);
    }
    void Flac(const std::string& name, double seconds) {
        if (!WriteFlac(content.Root() / (name + ".flac"), 44100, seconds)) GTEST_SKIP() << "No FLAC encoder";
    }

    // Declared before the backend, so it is destroyed after it: the files stay in place until the
    // backend is gone.
    TempContentFolder content;
    std::shared_ptr<SdlAudioBackend> backend;
};

TEST_F(SdlAudioBackendTest, EffectsAreConvertedToTheMixersRateWithTheirLengthKept) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The result counts how often the mixer has been opened, so 1 also shows that no earlier test
    // left it open.
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    // Turns a chunk's size in bytes into seconds. A 44100 Hz stereo 16-bit mixer takes 44100 * 2 *
    // 2 = 176400 bytes a second, so half a second is 88200 bytes.
    const double bytesPerSecond = rate * channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
    for (const int source : {22050, 44100, 48000}) {
        const std::string name = "sounds/sfx/tone" + std::to_string(source);
        Wav(name, source, 1, 0.5);
        auto effect = std::dynamic_pointer_cast<SdlSoundEffect>(backend->LoadSound(name));
        ASSERT_NE(effect, nullptr);
        // A 16-bit mono tone at 22050 Hz left unconverted would be 22050 bytes, which such a mixer
        // would play in 0.125 s instead of 0.5 s.
        EXPECT_NEAR(effect->Chunk()->alen / bytesPerSecond, 0.5, 0.01) << source << " Hz";
    }
    EXPECT_EQ(rate, SdlAudioBackend::SampleRate);
}

TEST_F(SdlAudioBackendTest, AnEffectPlaysPausesResumesStopsAndEndsByItself) {
    // Half a second: long enough that it is still playing when it is paused and resumed, even when the test
    // is held up for a moment on a busy machine.
    Wav("sounds/sfx/click", 44100, 2, 0.5);
    Wav("sounds/sfx/hum", 44100, 2, 0.05);
    auto click = backend->LoadSound("sounds\\sfx\\click");  // either slash
    auto hum = backend->LoadSound("sounds/sfx/hum");

    auto once = click->CreateInstance();
    EXPECT_EQ(once->State(), SoundState::Stopped);  // not started
    once->IsLooped(false);
    once->Play();
    EXPECT_EQ(once->State(), SoundState::Playing);
    once->Pause();
    EXPECT_EQ(once->State(), SoundState::Paused);
    once->Resume();
    EXPECT_EQ(once->State(), SoundState::Playing);
    // Nothing calls Stop here, so the state has to follow the mixer when the sound runs out.
    EXPECT_TRUE(Eventually([&] { return once->State() == SoundState::Stopped; })) << "a one-shot never ended";

    auto loop = hum->CreateInstance();
    loop->IsLooped(true);
    loop->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // five times its length
    EXPECT_EQ(loop->State(), SoundState::Playing);
    loop->Stop();
    EXPECT_EQ(loop->State(), SoundState::Stopped);
    loop->Play();  // a stopped voice plays again
    EXPECT_EQ(loop->State(), SoundState::Playing);
    loop->Dispose();
    EXPECT_EQ(loop->State(), SoundState::Stopped);
    // Disposing a voice twice must do no harm.
    loop->Dispose();
}

TEST_F(SdlAudioBackendTest, ManyVoicesAtOnceGetChannelsOfTheirOwn) {
    Wav("sounds/sfx/hum", 44100, 1, 0.05);
    auto hum = backend->LoadSound("sounds/sfx/hum");
    std::vector<std::shared_ptr<ISoundInstance>> voices;
    for (int i = 0; i < 40; ++i) {  // more than the channels first allocated
        voices.push_back(hum->CreateInstance());
        // The tone lasts 50 ms, so a voice that did not loop could end before the last one starts
        // or the states are read.
        voices.back()->IsLooped(true);
        voices.back()->Play();
    }
    for (const auto& voice : voices) EXPECT_EQ(voice->State(), SoundState::Playing);
    // Stopping one voice must leave the others alone, which would fail if the first and last
    // shared a channel.
    voices.front()->Stop();
    EXPECT_EQ(voices.front()->State(), SoundState::Stopped);
    EXPECT_EQ(voices.back()->State(), SoundState::Playing);
}

TEST_F(SdlAudioBackendTest, ADisposedEffectSilencesItsVoicesWhichThenIgnoreEverything) {
    Wav("sounds/sfx/hum", 44100, 1, 0.05);
    auto hum = backend->LoadSound("sounds/sfx/hum");
    auto voice = hum->CreateInstance();
    voice->IsLooped(true);
    voice->Play();
    // The voice is still looping when its effect goes away, so the effect has to stop it rather
    // than leave the mixer playing a sound that is gone.
    hum->Dispose();
    EXPECT_EQ(voice->State(), SoundState::Stopped);
    // The voice outlives its effect. Calls on it do nothing and do not throw, while asking the
    // effect for a new voice is an error.
    voice->Play();
    voice->Stop();
    voice->Dispose();
    EXPECT_EQ(voice->State(), SoundState::Stopped);
    EXPECT_THROW(hum->CreateInstance(), std::logic_error);
    hum->Dispose();
}

TEST_F(SdlAudioBackendTest, MusicPrefersFlacOverWavAndIsLoadedOnce) {
    // Both formats exist under one name, so the choice between them is the loader's. The game
    // music below has only a WAV and shows the fallback.
    Flac("sounds/menu_music", 0.3);
    Wav("sounds/menu_music", 44100, 2, 0.3);
    Wav("sounds/game_music", 44100, 2, 0.3);

    auto menu = std::dynamic_pointer_cast<SdlMusicTrack>(backend->LoadMusic("sounds/menu_music"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(std::filesystem::path(menu->Path()).extension(), ".flac");
    EXPECT_EQ(Mix_GetMusicType(menu->Music()), MUS_FLAC);
    // Compares the pointers: a second load must hand back the same track object, not an equal
    // copy.
    EXPECT_EQ(backend->LoadMusic("sounds/menu_music"), menu);

    auto game = std::dynamic_pointer_cast<SdlMusicTrack>(backend->LoadMusic("sounds/game_music"));
    EXPECT_EQ(std::filesystem::path(game->Path()).extension(), ".wav");

    try {
        backend->LoadMusic("sounds/none");
        FAIL() << "missing music loaded";
    } catch (const std::runtime_error& error) {
        // With neither format present, the error names the FLAC, the preferred one.
        EXPECT_EQ(std::string(error.what()),
                  "Audio file not found: " + (content.Root() / "sounds/none.flac").string());
    }
}

TEST_F(SdlAudioBackendTest, MusicReplacesMusicPausesResumesAndAOneShotEnds) {
    Flac("sounds/menu_music", 0.3);
    Wav("sounds/game_music", 44100, 2, 0.2);
    EXPECT_EQ(backend->MusicState(), SoundState::Stopped);  // nothing played yet

    backend->PlayMusic(backend->LoadMusic("sounds/menu_music"), true);
    EXPECT_EQ(backend->MusicState(), SoundState::Playing);
    backend->PauseMusic();
    EXPECT_EQ(backend->MusicState(), SoundState::Paused);
    backend->ResumeMusic();
    EXPECT_EQ(backend->MusicState(), SoundState::Playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));  // past its length: it loops
    EXPECT_EQ(backend->MusicState(), SoundState::Playing);

    // Starts while the looping menu music is still playing, with no stop in between. The new track
    // brings its own loop choice, so the endless loop must not carry over and this one ends after
    // 0.2 s.
    backend->PlayMusic(backend->LoadMusic("sounds/game_music"), false);
    EXPECT_EQ(backend->MusicState(), SoundState::Playing);
    EXPECT_TRUE(Eventually([&] { return backend->MusicState() == SoundState::Stopped; }));

    backend->PlayMusic(backend->LoadMusic("sounds/menu_music"), true);
    backend->StopMusic();
    EXPECT_EQ(backend->MusicState(), SoundState::Stopped);
}

// The loops the content generator writes (stereo 16-bit WAV at 44.1 kHz) load as music, last as long as their
// stereo frames say and play looped.
TEST(SdlAudioBackendContent, EveryGeneratedMusicLoopDecodesAsStereoAndPlays) {
    // This test does not use the fixture, because it reads the real content folder. It therefore
    // picks the driver and disposes the backend itself.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto backend = SdlAudioBackend::TryOpen(CORVX_CONTENT_DIR);
    if (!backend) GTEST_SKIP() << "No audio here even on the dummy driver: " << SDL_GetError();
    for (const ResourceRow& row : Resources::Music::Rows) {
        const std::string name = "sounds/" + std::string(row.Name);
        const std::filesystem::path wav = std::filesystem::path(CORVX_CONTENT_DIR) / (name + ".wav");
        auto track = std::dynamic_pointer_cast<SdlMusicTrack>(backend->LoadMusic(name));
        ASSERT_NE(track, nullptr) << name;
        // As a FLAC would be preferred, this also shows that the WAV measured below is the file
        // that was loaded.
        EXPECT_EQ(Mix_GetMusicType(track->Music()), MUS_WAV) << name;
        // The 44 bytes are the plain WAV header, and the rest is 44100 frames of two 2-byte
        // samples a second. A file of 8820044 bytes thus lasts 8820000 / 176400 = 50 s.
        const double stereoSeconds =
            static_cast<double>(std::filesystem::file_size(wav) - 44) / (44100.0 * 2 * 2);
        // The decoder's own figure has to agree. Taking the samples for mono would double the
        // length.
        EXPECT_NEAR(Mix_MusicDuration(track->Music()), stereoSeconds, 0.01) << name;
        EXPECT_GT(stereoSeconds, 40.0) << name;
        backend->PlayMusic(track, true);
        EXPECT_EQ(backend->MusicState(), SoundState::Playing) << name;
    }
    backend->Dispose();
}

TEST_F(SdlAudioBackendTest, MissingAndBrokenSoundsRaiseNamingTheFile) {
    // Starts with the right tag but holds no wave data, so the failure comes from decoding and not
    // from a missing file.
    content.Write("sounds/sfx/broken.wav", "RIFF....not a wave");
    EXPECT_THROW(backend->LoadSound("sounds/sfx/none"), std::runtime_error);
    try {
        backend->LoadSound("sounds/sfx/broken");
        FAIL() << "a broken file loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Could not load audio '"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("broken.wav"), std::string::npos) << error.what();
    }
    backend->Dispose();
    // The same missing name raised a runtime_error above. Once closed, the backend must refuse
    // with a logic_error before it looks for the file.
    EXPECT_THROW(backend->LoadSound("sounds/sfx/none"), std::logic_error);
    EXPECT_EQ(backend->MusicState(), SoundState::Stopped);
    backend->StopMusic();
}

TEST_F(SdlAudioBackendTest, EffectsHeldAfterTheBackendClosesAreSilentAndFreeSafely) {
    Wav("sounds/sfx/hum", 44100, 1, 0.05);
    auto hum = backend->LoadSound("sounds/sfx/hum");
    auto voice = hum->CreateInstance();
    voice->Play();
    // The voice and its effect are still held when the mixer closes. Their later calls must notice
    // this and not reach into a mixer that is no longer open.
    backend->Dispose();
    // The count of users must be back at zero although an effect and a voice still exist, so these
    // do not keep the mixer open.
    EXPECT_EQ(SdlAudioBackend::MixerUsers(), 0);
    EXPECT_EQ(voice->State(), SoundState::Stopped);
    voice->Play();
    voice->Dispose();
    hum->Dispose();
}

TEST(SdlAudioBackendUnavailable, WithoutAnAudioDeviceThereIsNoBackendAndANotice) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string saved = previous ? previous : "";
    // The final 1 overwrites the dummy driver that earlier tests may have set.
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    ScopedLogCapture log;
    TempContentFolder content;
    const auto backend = SdlAudioBackend::TryOpen(content.Root());
    // The environment is shared by the whole process, so it is put back before the checks, and
    // later tests find the driver they expect.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_EQ(backend, nullptr);
    EXPECT_TRUE(log->Contains("Audio unavailable: could not start SDL audio", "Unavailable"));
    // A failed opening must undo what it started and leave neither SDL's audio nor a mixer user
    // behind.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(SdlAudioBackend::MixerUsers(), 0);
}

}  // namespace
}  // namespace corvx::testing
