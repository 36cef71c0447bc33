// The full-screen movie player the host provides, and the frame texture it hands to the movie drawing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ITextureHandle.h"

namespace corvx {

// The current movie frame on the graphics device.
class IVideoFrameTexture : public ITextureHandle {};

class IVideoPlayer {
public:
    virtual ~IVideoPlayer() = default;

    // Raised once when a movie ends; empty when nobody listens.
    std::function<void()> PlaybackFinished;

    // Loads and starts the movie.
    virtual void Play(const std::string& url, bool mute) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // True while a movie is loaded, also while it is paused.
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // The current frame, or null before the first one.
    virtual std::shared_ptr<IVideoFrameTexture> GetTexture() = 0;
    virtual bool IsTextureReady() const = 0;
    virtual void Start() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

}  // namespace corvx
