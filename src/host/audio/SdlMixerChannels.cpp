// Channel ownership for sound effect instances on SDL_mixer.
#include "host/audio/SdlMixerChannels.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/audio/MixerApi.h"

namespace corvx {

// Hands out mixer channels and records the last owner of each in owners_, indexed by channel
// number. Play writes the entry, which takes the channel from its former owner; Owns compares
// against it, and Release acts only if it still matches. Close empties the table, after which Owns
// is false for everyone and Play throws.
SdlMixerChannels::SdlMixerChannels() {
    owners_.assign(static_cast<size_t>(Mixer().AllocateChannels(InitialChannels)), nullptr);
}

bool SdlMixerChannels::Owns(const void* owner, int channel) const {
    return open_ && owner && channel >= 0 && channel < static_cast<int>(owners_.size()) &&
           owners_[static_cast<size_t>(channel)] == owner;
}

int SdlMixerChannels::Play(const void* owner, int channel, Mix_Chunk* chunk, int loops) {
    if (!open_) throw std::logic_error("The audio mixer was closed.");
    if (!Owns(owner, channel)) channel = -1;
    int started = Mixer().PlayChannelTimed(channel, chunk, loops, -1);
    // Only a request for any free channel can be helped by growing. The pool doubles from 32 to
    // 64, 128 and 256.
    while (started < 0 && channel < 0 && static_cast<int>(owners_.size()) < MaxChannels) {
        // Every channel is busy: grow the pool and try again.
        const int wanted = std::min(MaxChannels, std::max(1, static_cast<int>(owners_.size())) * 2);
        // AllocateChannels returns the number it really provides, which keeps the table and the
        // mixer the same size.
        owners_.resize(static_cast<size_t>(Mixer().AllocateChannels(wanted)), nullptr);
        if (static_cast<int>(owners_.size()) < wanted) break;
        started = Mixer().PlayChannelTimed(-1, chunk, loops, -1);
    }
    if (started < 0 || started >= static_cast<int>(owners_.size()))
        throw std::runtime_error(std::string("Could not start a sound: ") + SDL_GetError());
    owners_[static_cast<size_t>(started)] = owner;
    return started;
}

void SdlMixerChannels::Release(const void* owner, int channel) {
    if (!Owns(owner, channel)) return;
    Mixer().HaltChannel(channel);
    owners_[static_cast<size_t>(channel)] = nullptr;
}

void SdlMixerChannels::Close() {
    if (!open_) return;
    Mixer().HaltChannel(-1);
    owners_.clear();
    open_ = false;
}

}  // namespace corvx
