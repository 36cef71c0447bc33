// The cut-scene soundtrack's output: mixed into SDL_mixer's output after everything else when the mixer
// is open, else SDL's queued audio on a device of its own.
#include "host/audio/SdlSoundtrackOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "host/audio/MixerApi.h"

namespace corvx {

struct SdlSoundtrackOutput::MixerQueue {
    std::mutex lock;
    std::deque<float> samples;
    std::atomic<bool> paused{true};
};

namespace {

// SDL_mixer has one post-mix hook: one soundtrack at a time is mixed in.
std::atomic<bool> mixerHookTaken{false};

void ReportUnavailable(const char* step, const std::string& reason) {
    Log::Write(*Log::For("Media.Video"), SdlSoundtrackOutputLog::Unavailable, step, reason);
}

// Runs on SDL's audio thread after SDL_mixer mixed its channels and music into `stream`.
void SDLCALL MixSoundtrack(void* user, Uint8* stream, int bytes) {
    auto& queue = *static_cast<SdlSoundtrackOutput::MixerQueue*>(user);
    if (queue.paused.load(std::memory_order_acquire)) return;
    std::lock_guard guard(queue.lock);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = std::min(queue.samples.size(), static_cast<size_t>(bytes) / sizeof(float));
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i] + queue.samples[i], -1.0f, 1.0f);
    queue.samples.erase(queue.samples.begin(), queue.samples.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

std::unique_ptr<SdlSoundtrackOutput> SdlSoundtrackOutput::TryOpen() {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // Without SDL_mixer nothing holds the device: the soundtrack opens one of its own.
    std::string noMixer;
    const MixerApi* mixer = TryMixer(noMixer);
    if (mixer && mixer->QuerySpec(&rate, &format, &channels) != 0) {
        // The game's mixer holds the playback device: mix into it.
        if (format != AUDIO_F32SYS || rate <= 0 || channels < 1) {
            ReportUnavailable("mix into the game's audio", "the mixer plays another sample format");
            return nullptr;
        }
        if (mixerHookTaken.exchange(true)) {
            ReportUnavailable("mix into the game's audio", "another cut-scene's sound is mixed in");
            return nullptr;
        }
        auto queue = std::make_shared<MixerQueue>();
        mixer->SetPostMix(MixSoundtrack, queue.get());
        return std::unique_ptr<SdlSoundtrackOutput>(
            new SdlSoundtrackOutput(0, std::move(queue), rate, channels));
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportUnavailable("start SDL audio", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = DeviceSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = DeviceChannels;
    wanted.samples = 1024;
    // No changes allowed: SDL converts to whatever the hardware plays, so the queue always takes the
    // format above.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        ReportUnavailable("open a playback device", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlSoundtrackOutput>(
        new SdlSoundtrackOutput(device, nullptr, DeviceSampleRate, DeviceChannels));
}

SdlSoundtrackOutput::~SdlSoundtrackOutput() {
    if (mixer_) {
        // Once the hook is replaced, SDL_mixer's thread no longer reads the queue.
        Mixer().SetPostMix(nullptr, nullptr);
        mixerHookTaken.store(false);
        return;
    }
    SDL_ClearQueuedAudio(device_);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundtrackOutput::Queue(const float* samples, size_t count) {
    const size_t frames = count / static_cast<size_t>(channels_);
    if (frames == 0) return;
    const size_t used = frames * static_cast<size_t>(channels_);
    if (mixer_) {
        std::lock_guard guard(mixer_->lock);
        mixer_->samples.insert(mixer_->samples.end(), samples, samples + used);
        return;
    }
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(used * sizeof(float)));
}

double SdlSoundtrackOutput::QueuedSeconds() const {
    size_t samples = 0;
    if (mixer_) {
        std::lock_guard guard(mixer_->lock);
        samples = mixer_->samples.size();
    } else {
        samples = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    }
    return static_cast<double>(samples) / (static_cast<double>(channels_) * rate_);
}

void SdlSoundtrackOutput::Play() {
    if (mixer_)
        mixer_->paused.store(false, std::memory_order_release);
    else
        SDL_PauseAudioDevice(device_, 0);
}

void SdlSoundtrackOutput::Pause() {
    if (mixer_)
        mixer_->paused.store(true, std::memory_order_release);
    else
        SDL_PauseAudioDevice(device_, 1);
}

void SdlSoundtrackOutput::Clear() {
    if (mixer_) {
        std::lock_guard guard(mixer_->lock);
        mixer_->samples.clear();
        return;
    }
    SDL_ClearQueuedAudio(device_);
}

}  // namespace corvx
