// A sound effect decoded into memory at load, converted to the mixer's format, that hands out voices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ISoundEffect.h"

struct Mix_Chunk;

namespace corvx {

class SdlMixerChannels;
class SdlSoundInstance;

class SdlSoundEffect : public ISoundEffect {
public:
    // Takes ownership of the chunk.
    SdlSoundEffect(std::shared_ptr<SdlMixerChannels> channels, Mix_Chunk* chunk, std::string path);
    ~SdlSoundEffect() override;
    SdlSoundEffect(const SdlSoundEffect&) = delete;
    SdlSoundEffect& operator=(const SdlSoundEffect&) = delete;

    // A voice that has not started; after Dispose raises std::logic_error.
    std::shared_ptr<ISoundInstance> CreateInstance() override;
    // Silences and detaches every voice made from it and frees the samples; safe to call again.
    void Dispose() override;

    // A voice leaving the list (its own Dispose).
    void Forget(SdlSoundInstance* instance);

    const std::string& Path() const { return path_; }
    // The decoded samples in the mixer's format; null once disposed.
    const Mix_Chunk* Chunk() const { return chunk_; }
    size_t LiveInstances() const { return instances_.size(); }

private:
    std::shared_ptr<SdlMixerChannels> channels_;
    Mix_Chunk* chunk_;
    std::string path_;
    std::vector<SdlSoundInstance*> instances_;
    bool disposed_ = false;
};

}  // namespace corvx
