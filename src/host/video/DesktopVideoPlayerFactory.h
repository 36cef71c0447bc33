// The cut-scene player the desktop host installs as PlatformServices::VideoPlayerFactory.
#pragma once

#include <functional>
#include <memory>

#include "platform/IVideoPlayer.h"

namespace corvx {

class DesktopVideoPlayerFactory {
public:
    // An FFmpeg player on the content root beside the executable, timing the movie by `clock` (seconds;
    // empty: the steady clock).
    static std::shared_ptr<IVideoPlayer> Create(std::function<double()> clock = {});
};

}  // namespace corvx
