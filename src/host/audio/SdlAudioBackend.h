// The game's audio output on SDL_mixer: one mixer on the default playback device, sound effects decoded
// at load and played on a channel each, and music streamed on the mixer's one music voice. Without a
// playback device there is no backend and the game runs silent. Main thread only; SDL_mixer mixes on
// its own audio thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/Log.h"
#include "platform/IAudioBackend.h"

namespace corvx {

class SdlMixerChannels;
class SdlMusicTrack;

class SdlAudioBackendLog {
public:
    static constexpr LogEvent Unavailable{4610, "Unavailable", LogLevel::Warning,
                                          "Audio unavailable: could not {Step}: {Reason}"};
};

class SdlAudioBackend : public IAudioBackend {
public:
    static constexpr int32_t SampleRate = 44100;

    // Opens SDL audio, SDL_mixer and the default playback device; null, with `Unavailable` logged,
    // when any step fails, leaving SDL's audio subsystem as it was.
    static std::shared_ptr<SdlAudioBackend> TryOpen(const std::filesystem::path& contentRoot);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // `name` below the content root without extension; the file is name + ".wav". A missing file raises
    // std::runtime_error "Audio file not found: <path>", an unreadable one "Could not load audio '<path>':
    // <reason>". After Dispose raises std::logic_error.
    std::shared_ptr<ISoundEffect> LoadSound(const std::string& name) override;
    // The ".flac" file when there is one, else the ".wav"; the same name twice gives the same track.
    // Neither file raises "Audio file not found: <path>.flac".
    std::shared_ptr<IMusicHandle> LoadMusic(const std::string& name) override;
    // Replaces any music at once; plays once or loops without end.
    void PlayMusic(const std::shared_ptr<IMusicHandle>& music, bool loop) override;
    void StopMusic() override;
    SoundState MusicState() const override;
    void PauseMusic() override;
    void ResumeMusic() override;
    // Frees the music and closes the mixer; effects still held elsewhere fall silent. Safe to call again.
    void Dispose();

    // The file a sound name stands for: both slash kinds become the directory separator; music prefers
    // ".flac" over ".wav" and names the ".flac" when neither exists.
    std::filesystem::path ResolveFile(const std::string& name, bool music) const;
    // How many open backends hold SDL_mixer's decoders.
    static int32_t MixerUsers();

private:
    SdlAudioBackend(std::filesystem::path contentRoot);
    static bool AcquireMixer();
    static void ReleaseMixer();

    std::filesystem::path contentRoot_;
    std::map<std::string, std::shared_ptr<SdlMusicTrack>> musicCache_;
    std::shared_ptr<SdlMixerChannels> channels_;
    std::shared_ptr<SdlMusicTrack> playing_;  // kept alive while the music voice plays it
    bool disposed_ = false;
};

}  // namespace corvx
