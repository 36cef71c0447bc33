// The cut-scene player the desktop host installs as PlatformServices::VideoPlayerFactory.
#pragma once

#include <memory>

#include "platform/IVideoPlayer.h"

namespace corvx {

class DesktopVideoPlayerFactory {
public:
    // An FFmpeg player on the content root beside the executable.
    static std::shared_ptr<IVideoPlayer> Create();
};

}  // namespace corvx
