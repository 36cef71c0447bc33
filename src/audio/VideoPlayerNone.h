// The movie player for platforms without video: every movie finishes as soon as it is asked for.
#pragma once

#include "platform/IVideoPlayer.h"

namespace corvx {

class VideoPlayerNone : public IVideoPlayer {
public:
    // Raises PlaybackFinished at once when anybody listens.
    void Play(const std::string& url, bool mute) override;
    void Stop() override {}
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    bool IsPlaying() const override { return false; }
    bool IsPaused() const override { return paused; }
    std::shared_ptr<IVideoFrameTexture> GetTexture() override { return nullptr; }
    bool IsTextureReady() const override { return false; }
    void Start() override {}
    void Update() override {}
    void Dispose() override {}

private:
    bool paused = false;
};

}  // namespace corvx
