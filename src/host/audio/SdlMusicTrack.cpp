// Streamed music on SDL_mixer.
#include "host/audio/SdlMusicTrack.h"

#include <SDL_mixer.h>

namespace corvx {

SdlMusicTrack::~SdlMusicTrack() {
    Dispose();
}

void SdlMusicTrack::Dispose() {
    if (!music_) return;
    // Freeing the music that plays halts it first.
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace corvx
