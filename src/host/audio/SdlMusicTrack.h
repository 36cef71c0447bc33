// A piece of music loaded for streaming: decoded while it plays.
#pragma once

#include <string>

#include "platform/IAudioBackend.h"

typedef struct _Mix_Music Mix_Music;

namespace corvx {

class SdlMusicTrack : public IMusicHandle {
public:
    // Takes ownership of the music.
    SdlMusicTrack(Mix_Music* music, std::string path) : music_(music), path_(std::move(path)) {}
    ~SdlMusicTrack() override;
    SdlMusicTrack(const SdlMusicTrack&) = delete;
    SdlMusicTrack& operator=(const SdlMusicTrack&) = delete;

    // Frees the music; safe to call again.
    void Dispose();
    // Null once disposed.
    Mix_Music* Music() const { return music_; }
    // The file it was loaded from, with the extension chosen.
    const std::string& Path() const { return path_; }

private:
    Mix_Music* music_;
    std::string path_;
};

}  // namespace corvx
