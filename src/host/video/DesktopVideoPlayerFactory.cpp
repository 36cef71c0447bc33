// The desktop's cut-scene player.
#include "host/video/DesktopVideoPlayerFactory.h"

#include "content/ContentPaths.h"
#include "host/video/FfmpegVideoPlayer.h"

namespace corvx {

std::shared_ptr<IVideoPlayer> DesktopVideoPlayerFactory::Create() {
    return std::make_shared<FfmpegVideoPlayer>(ContentPaths::GetContentRootAbsolute());
}

}  // namespace corvx
