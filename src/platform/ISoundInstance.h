// One playing (or ready) voice of a sound effect, as the audio backend hands it out, and the state that
// instances and the music report.
#pragma once

namespace corvx {

enum class SoundState { Playing = 0, Paused = 1, Stopped = 2 };

class ISoundInstance {
public:
    virtual ~ISoundInstance() = default;

    // False plays the effect once, true loops it without end; set before Play.
    virtual void IsLooped(bool looped) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // Stopped once a one-shot instance has played to its end.
    virtual SoundState State() const = 0;
    virtual void Dispose() = 0;
};

}  // namespace corvx
