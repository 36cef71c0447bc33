// The desktop's cut-scene player.
#include "host/video/DesktopVideoPlayerFactory.h"

#include "content/ContentPaths.h"
#include "core/ScreenPresentation.h"
#include "host/video/FfmpegVideoPlayer.h"

namespace corvx {

std::shared_ptr<IVideoPlayer> DesktopVideoPlayerFactory::Create(std::function<double()> clock) {
    // The host draws the movie over the whole surface rectangle (SdlDesktopHost::DrawMovie).
    const auto shown = [] {
        const Rectangle& view = ScreenPresentation::Current().SurfaceRect;
        return std::pair<int, int>{static_cast<int>(view.w), static_cast<int>(view.h)};
    };
    return std::make_shared<FfmpegVideoPlayer>(ContentPaths::GetContentRootAbsolute(), std::move(clock),
                                               shown);
}

}  // namespace corvx
