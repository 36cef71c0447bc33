// Sound effect voices on SDL_mixer channels.
#include "host/audio/SdlSoundInstance.h"

#include <SDL_mixer.h>

#include <utility>

#include "host/audio/MixerApi.h"
#include "host/audio/SdlMixerChannels.h"
#include "host/audio/SdlSoundEffect.h"

namespace corvx {

// Plays the effect's chunk on a channel obtained from SdlMixerChannels and remembers only its
// number. Pause, Resume, Stop and State first check ownership, because that number may by now
// belong to another sound. The effect ends a voice through Detach, while Dispose also removes it
// from the effect's list.
SdlSoundInstance::SdlSoundInstance(SdlSoundEffect* effect, std::shared_ptr<SdlMixerChannels> channels,
                                   Mix_Chunk* chunk)
    : effect_(effect), channels_(std::move(channels)), chunk_(chunk) {}

SdlSoundInstance::~SdlSoundInstance() {
    Dispose();
}

bool SdlSoundInstance::OwnsChannel() const {
    return chunk_ && channels_ && channels_->Owns(this, channel_);
}

void SdlSoundInstance::IsLooped(bool looped) {
    looped_ = looped;
}

void SdlSoundInstance::Play() {
    if (!chunk_ || !channels_ || !channels_->IsOpen()) return;
    channel_ = channels_->Play(this, channel_, chunk_, looped_ ? -1 : 0);
}

void SdlSoundInstance::Pause() {
    if (OwnsChannel()) Mixer().Pause(channel_);
}

void SdlSoundInstance::Resume() {
    if (OwnsChannel()) Mixer().Resume(channel_);
}

void SdlSoundInstance::Stop() {
    // Ownership is kept, so the next Play reuses this channel unless another sound has taken it.
    if (OwnsChannel()) Mixer().HaltChannel(channel_);
}

SoundState SdlSoundInstance::State() const {
    if (!OwnsChannel() || Mixer().Playing(channel_) == 0) return SoundState::Stopped;
    return Mixer().Paused(channel_) != 0 ? SoundState::Paused : SoundState::Playing;
}

void SdlSoundInstance::Detach() {
    // Halts the channel first, so it no longer plays the chunk when the effect frees it.
    if (channels_) channels_->Release(this, channel_);
    chunk_ = nullptr;
    effect_ = nullptr;
    channel_ = -1;
}

void SdlSoundInstance::Dispose() {
    if (!chunk_) return;
    // Saved because Detach clears effect_.
    SdlSoundEffect* effect = effect_;
    Detach();
    if (effect) effect->Forget(this);
}

}  // namespace corvx
