// A cut-scene player that plays until it is stopped, counting the stops: for tests of what the menus and
// the host do while a movie plays.
#pragma once

#include <memory>
#include <string>

#include "platform/IVideoPlayer.h"

namespace corvx::testing {

class PlayingMovie : public IVideoPlayer {
public:
    void Play(const std::string&, bool) override { playing = true; }
    void Stop() override {
        ++stops;
        playing = false;
    }
    void Pause() override {}
    void Resume() override {}
    bool IsPlaying() const override { return playing; }
    bool IsPaused() const override { return false; }
    std::shared_ptr<IVideoFrameTexture> GetTexture() override { return nullptr; }
    bool IsTextureReady() const override { return false; }
    void Start() override {}
    void Update() override {}
    void Dispose() override {}
    bool playing = false;
    int stops = 0;
};

}  // namespace corvx::testing
