// Streamed music on SDL_mixer.
#include "host/audio/SdlMusicTrack.h"

#include <SDL_mixer.h>

#include "host/audio/MixerApi.h"

namespace corvx {

SdlMusicTrack::~SdlMusicTrack() {
    Dispose();
}

void SdlMusicTrack::Dispose() {
    if (!music_) return;
    // Freeing the music that plays halts it first.
    Mixer().FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace corvx
