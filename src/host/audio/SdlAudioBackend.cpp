// SDL_mixer set-up, sound and music loading, and the music voice.
#include "host/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>

#include "host/audio/MixerApi.h"
#include "host/audio/SdlMixerChannels.h"
#include "host/audio/SdlMusicTrack.h"
#include "host/audio/SdlSoundEffect.h"

namespace corvx {

namespace {

// SDL_mixer's decoders are started once for any number of backends.
std::mutex mixerLock;
// Guarded by mixerLock. Going from 0 to 1 runs Mix_Init and going back to 0 runs Mix_Quit.
int32_t mixerUsers = 0;

// At 44100 frames a second, 1024 frames are about 23 ms of sound per buffer.
constexpr int ChunkFrames = 1024;

void ReportUnavailable(const char* step, const std::string& reason) {
    Log::Write(*Log::For("Media.Sound"), SdlAudioBackendLog::Unavailable, step, reason);
}

void ReportUnavailable(const char* step) {
    ReportUnavailable(step, SDL_GetError());
}

bool EndsWithFlac(const std::string& path) {
    // Without this, size() - 5 would wrap around for a shorter path and substr would throw.
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 5);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".flac";
}

void RequireFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code form does not throw, so a path that cannot be examined is reported as not
    // found too.
    if (!std::filesystem::is_regular_file(path, error))
        throw std::runtime_error("Audio file not found: " + path.string());
}

}  // namespace

// Takes over what TryOpen has acquired by then: the SDL audio subsystem, one mixer use and the
// open device. Dispose gives back all three.
SdlAudioBackend::SdlAudioBackend(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

SdlAudioBackend::~SdlAudioBackend() {
    Dispose();
}

int32_t SdlAudioBackend::MixerUsers() {
    std::lock_guard lock(mixerLock);
    return mixerUsers;
}

bool SdlAudioBackend::AcquireMixer() {
    std::lock_guard lock(mixerLock);
    if (mixerUsers > 0) {
        ++mixerUsers;
        return true;
    }
    // Mix_Init returns the set of decoders that are ready, so the FLAC bit is tested rather than
    // the whole value. On failure the count stays 0 and the next caller tries again.
    if ((Mixer().Init(MIX_INIT_FLAC) & MIX_INIT_FLAC) == 0) return false;
    mixerUsers = 1;
    return true;
}

void SdlAudioBackend::ReleaseMixer() {
    std::lock_guard lock(mixerLock);
    if (mixerUsers <= 0) return;
    if (--mixerUsers == 0) Mixer().Quit();
}

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::TryOpen(const std::filesystem::path& contentRoot) {
    // SDL_mixer is loaded now, not with the program: without it the game runs silent, saying why.
    std::string missing;
    if (!TryMixer(missing)) {
        ReportUnavailable("load SDL_mixer", missing);
        return nullptr;
    }
    // SDL counts the starts of a subsystem, so each failure exit after this one calls
    // SDL_QuitSubSystem once to balance it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportUnavailable("start SDL audio");
        return nullptr;
    }
    if (!AcquireMixer()) {
        ReportUnavailable("start SDL_mixer");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The last 0 allows no change of format: SDL converts if the device differs, and the mixer
    // keeps 44100 Hz stereo float. The null name picks the default device.
    if (Mixer().OpenAudioDevice(SampleRate, AUDIO_F32SYS, 2, ChunkFrames, nullptr, 0) != 0) {
        ReportUnavailable("open the default playback device");
        ReleaseMixer();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it. The channels follow separately
    // because allocating them needs the device opened above.
    std::shared_ptr<SdlAudioBackend> backend(new SdlAudioBackend(contentRoot));
    backend->channels_ = std::make_shared<SdlMixerChannels>();
    return backend;
}

// The extension is appended to the text, not substituted, so a dot in a name survives: "sfx\v1.2"
// becomes "sfx/v1.2.wav" below the content root.
std::filesystem::path SdlAudioBackend::ResolveFile(const std::string& name, bool music) const {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path base = contentRoot_ / std::filesystem::path(relative).make_preferred();
    if (!music) return base.string() + ".wav";
    std::error_code error;
    const std::filesystem::path flac = base.string() + ".flac";
    if (std::filesystem::is_regular_file(flac, error)) return flac;
    const std::filesystem::path wav = base.string() + ".wav";
    if (std::filesystem::is_regular_file(wav, error)) return wav;
    return flac;
}

std::shared_ptr<ISoundEffect> SdlAudioBackend::LoadSound(const std::string& name) {
    if (disposed_) throw std::logic_error("The audio backend was used after it was disposed.");
    const std::filesystem::path path = ResolveFile(name, false);
    RequireFile(path);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) throw std::runtime_error("Could not open audio '" + path.string() + "': " + SDL_GetError());
    // Decoded now and converted to the mixer's rate, format and channels, so a play only starts a voice.
    Mix_Chunk* chunk = Mixer().LoadWAV_RW(file, 1);
    // The 1 passed to LoadWAV_RW makes the mixer close the file, on failure as well, so nothing is
    // left to release here.
    if (!chunk) throw std::runtime_error("Could not load audio '" + path.string() + "': " + SDL_GetError());
    return std::make_shared<SdlSoundEffect>(channels_, chunk, path.string());
}

std::shared_ptr<IMusicHandle> SdlAudioBackend::LoadMusic(const std::string& name) {
    if (disposed_) throw std::logic_error("The audio backend was used after it was disposed.");
    // The key is the name as the caller wrote it, before the slashes are unified. A cached track
    // stays loaded until Dispose.
    if (const auto cached = musicCache_.find(name); cached != musicCache_.end()) return cached->second;
    const std::filesystem::path path = ResolveFile(name, true);
    RequireFile(path);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) throw std::runtime_error("Could not open audio '" + path.string() + "': " + SDL_GetError());
    // MUS_NONE leaves the mixer to detect the type from the data.
    Mix_Music* music = Mixer().LoadMUSType_RW(file, EndsWithFlac(path.string()) ? MUS_FLAC : MUS_NONE, 1);
    if (!music) throw std::runtime_error("Could not load audio '" + path.string() + "': " + SDL_GetError());
    auto track = std::make_shared<SdlMusicTrack>(music, path.string());
    musicCache_.emplace(name, track);
    return track;
}

void SdlAudioBackend::PlayMusic(const std::shared_ptr<IMusicHandle>& music, bool loop) {
    if (disposed_) throw std::logic_error("The audio backend was used after it was disposed.");
    // The cast gives null for a null handle or another backend's handle, and Music() is null for a
    // disposed track; all are refused before the current music is touched.
    auto track = std::dynamic_pointer_cast<SdlMusicTrack>(music);
    if (!track || !track->Music())
        throw std::invalid_argument("music: not a loaded track of this audio backend");
    // Halted before playing_ changes, since that assignment may drop the last reference to the old
    // track.
    Mixer().HaltMusic();
    playing_ = track;
    if (Mixer().PlayMusic(track->Music(), loop ? -1 : 0) != 0)
        throw std::runtime_error(std::string("Could not start music: ") + SDL_GetError());
}

void SdlAudioBackend::StopMusic() {
    // playing_ is kept after a stop, so the track stays referenced until another replaces it or
    // the backend is disposed.
    if (disposed_ || !playing_) return;
    Mixer().HaltMusic();
}

SoundState SdlAudioBackend::MusicState() const {
    // Mix_PlayingMusic also reports paused music as playing, so Paused has to be told apart by the
    // second question.
    if (disposed_ || !playing_ || Mixer().PlayingMusic() == 0) return SoundState::Stopped;
    return Mixer().PausedMusic() != 0 ? SoundState::Paused : SoundState::Playing;
}

void SdlAudioBackend::PauseMusic() {
    if (!disposed_ && playing_) Mixer().PauseMusic();
}

void SdlAudioBackend::ResumeMusic() {
    if (!disposed_ && playing_) Mixer().ResumeMusic();
}

// Undoes TryOpen in reverse. Music is halted and freed and the channels closed while the device is
// still open; then come the device, the mixer use and the SDL subsystem.
void SdlAudioBackend::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Mixer().HaltMusic();
    playing_.reset();
    // Disposed explicitly because callers may still hold handles; clearing the map alone would
    // leave those tracks loaded past the closing of the mixer.
    for (auto& [name, track] : musicCache_) track->Dispose();
    musicCache_.clear();
    // Null when creating the channels threw in TryOpen and the half-built backend is being
    // destroyed.
    if (channels_) channels_->Close();
    Mixer().CloseAudio();
    ReleaseMixer();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace corvx
