// The movie player that plays nothing.
#include "audio/VideoPlayerNone.h"

namespace corvx {

void VideoPlayerNone::Play(const std::string& url, bool mute) {
    (void)url;
    (void)mute;
    if (PlaybackFinished) PlaybackFinished();
}

}  // namespace corvx
