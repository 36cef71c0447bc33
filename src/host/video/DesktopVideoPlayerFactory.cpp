// The desktop's cut-scene player.
#include "host/video/DesktopVideoPlayerFactory.h"

#include "content/ContentPaths.h"
#include "host/video/FfmpegVideoPlayer.h"

namespace corvx {

std::shared_ptr<IVideoPlayer> DesktopVideoPlayerFactory::Create(std::function<double()> clock) {
    return std::make_shared<FfmpegVideoPlayer>(ContentPaths::GetContentRootAbsolute(), std::move(clock));
}

}  // namespace corvx
