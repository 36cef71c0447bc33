// The cut-scene player the desktop host installs as PlatformServices::VideoPlayerFactory.
#pragma once

#include <functional>
#include <memory>

#include "platform/IVideoPlayer.h"

namespace corvx {

class DesktopVideoPlayerFactory {
public:
    // An FFmpeg player on the content root beside the executable, timing the movie by `clock` (seconds;
    // empty: the steady clock) and showing its pictures at the size of the current surface, which the host
    // copies them onto.
    static std::shared_ptr<IVideoPlayer> Create(std::function<double()> clock = {});
};

}  // namespace corvx
