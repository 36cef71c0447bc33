// One voice of a sound effect on an SDL_mixer channel of its own while it plays.
#pragma once

#include <memory>

#include "platform/ISoundInstance.h"

struct Mix_Chunk;

namespace corvx {

class SdlMixerChannels;
class SdlSoundEffect;

class SdlSoundInstance : public ISoundInstance {
public:
    SdlSoundInstance(SdlSoundEffect* effect, std::shared_ptr<SdlMixerChannels> channels, Mix_Chunk* chunk);
    ~SdlSoundInstance() override;
    SdlSoundInstance(const SdlSoundInstance&) = delete;
    SdlSoundInstance& operator=(const SdlSoundInstance&) = delete;

    // Takes effect at the next Play: SDL_mixer cannot change the loop count of a channel that plays.
    void IsLooped(bool looped) override;
    // Starts from the beginning (again); raises std::runtime_error when no channel can take it.
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    // Stopped once the sound ended, was stopped, or its channel went to another sound.
    SoundState State() const override;
    // Releases the voice and leaves the effect's list; safe to call again.
    void Dispose() override;

    // The effect was disposed: the voice is gone and every operation does nothing.
    void Detach();
    bool HasVoice() const { return chunk_ != nullptr; }
    bool Looped() const { return looped_; }

private:
    bool OwnsChannel() const;

    SdlSoundEffect* effect_;
    std::shared_ptr<SdlMixerChannels> channels_;
    Mix_Chunk* chunk_;  // the effect's; null once the voice is released
    int channel_ = -1;
    bool looped_ = false;
};

}  // namespace corvx
