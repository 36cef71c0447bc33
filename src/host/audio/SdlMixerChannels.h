// The SDL_mixer channels that sound effect instances play on, and which instance owns each one, so that
// an instance whose channel was taken over by a later sound reads as stopped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct Mix_Chunk;

namespace corvx {

class SdlMixerChannels {
public:
    static constexpr int InitialChannels = 32;
    // Beyond this many sounds at once a new one fails to start.
    static constexpr int MaxChannels = 256;

    // Allocates the initial channels; the mixer must be open.
    SdlMixerChannels();

    // Starts the chunk for `owner`: on `channel` again when the owner still holds it, else on a free
    // channel (growing the pool up to MaxChannels). `loops` is -1 for endless, 0 for once. Returns the
    // channel; raises std::runtime_error with SDL's text when nothing can start.
    int Play(const void* owner, int channel, Mix_Chunk* chunk, int loops);
    // True when `owner` started the sound on `channel` and no other sound took it over since.
    bool Owns(const void* owner, int channel) const;
    // Forgets the owner of the channel (the sound is halted when it still belongs to it).
    void Release(const void* owner, int channel);
    // Halts every channel and forgets every owner; later calls do nothing. The mixer is closing.
    void Close();
    bool IsOpen() const { return open_; }

private:
    std::vector<const void*> owners_;
    bool open_ = true;
};

}  // namespace corvx
