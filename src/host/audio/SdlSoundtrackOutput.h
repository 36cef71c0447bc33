// Where the soundtrack of a cut-scene is heard. The player queues decoded samples and they play in order
// on SDL's audio thread. When the game's SDL_mixer is open, the samples are mixed into its output after
// the effects and music (SDL_mixer holds the one playback device, and many drivers open no second one);
// without the mixer a playback device of its own takes them. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/Log.h"

namespace corvx {

class SdlSoundtrackOutputLog {
public:
    static constexpr LogEvent Unavailable{4611, "SoundtrackUnavailable", LogLevel::Information,
                                          "The cut-scene plays without sound: could not {Step}: {Reason}"};
};

class SdlSoundtrackOutput {
public:
    // The format of an output of its own.
    static constexpr int DeviceSampleRate = 44100;
    static constexpr int DeviceChannels = 2;

    // A paused output taking interleaved 32-bit float samples at SampleRate() and Channels(); null, with
    // `Unavailable` logged, when there is no playback device or the mixer's output cannot take them
    // (another soundtrack is mixed in already, or the mixer plays another sample format).
    static std::unique_ptr<SdlSoundtrackOutput> TryOpen();
    ~SdlSoundtrackOutput();
    SdlSoundtrackOutput(const SdlSoundtrackOutput&) = delete;
    SdlSoundtrackOutput& operator=(const SdlSoundtrackOutput&) = delete;

    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }
    // Whether the samples are mixed into SDL_mixer's output rather than played on a device of their own.
    bool ThroughMixer() const { return mixer_ != nullptr; }

    // Adds samples after those already queued; a count that is not whole frames drops the odd tail.
    void Queue(const float* samples, size_t count);
    // Seconds of sound queued and not yet played.
    double QueuedSeconds() const;
    void Play();
    void Pause();
    // Drops everything queued: the sound stops at once.
    void Clear();

    struct MixerQueue;  // the samples waiting for the mixer's thread

private:
    SdlSoundtrackOutput(uint32_t device, std::shared_ptr<MixerQueue> mixer, int rate, int channels)
        : device_(device), mixer_(std::move(mixer)), rate_(rate), channels_(channels) {}

    uint32_t device_;                    // the device of its own; 0 through the mixer
    std::shared_ptr<MixerQueue> mixer_;  // null on a device of its own
    int rate_;
    int channels_;
};

}  // namespace corvx
