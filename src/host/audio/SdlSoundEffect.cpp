// Sound effects as SDL_mixer chunks, with the voices made from them.
#include "host/audio/SdlSoundEffect.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/audio/MixerApi.h"
#include "host/audio/SdlSoundInstance.h"

namespace corvx {

SdlSoundEffect::SdlSoundEffect(std::shared_ptr<SdlMixerChannels> channels, Mix_Chunk* chunk, std::string path)
    : channels_(std::move(channels)), chunk_(chunk), path_(std::move(path)) {}

SdlSoundEffect::~SdlSoundEffect() {
    Dispose();
}

std::shared_ptr<ISoundInstance> SdlSoundEffect::CreateInstance() {
    if (disposed_) throw std::logic_error("The sound effect '" + path_ + "' was used after it was disposed.");
    auto instance = std::make_shared<SdlSoundInstance>(this, channels_, chunk_);
    instances_.push_back(instance.get());
    return instance;
}

void SdlSoundEffect::Forget(SdlSoundInstance* instance) {
    std::erase(instances_, instance);
}

void SdlSoundEffect::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    const auto voices = std::move(instances_);
    instances_.clear();
    for (SdlSoundInstance* voice : voices) voice->Detach();
    // Every channel that played this chunk was halted by the detaches above.
    Mixer().FreeChunk(chunk_);
    chunk_ = nullptr;
}

}  // namespace corvx
