// Full-screen cut-scene movies: plays them through the platform's video player and tells the listener
// when one has finished.
#pragma once

#include <memory>
#include <string>

#include "audio/IMovieMgrDelegate.h"
#include "core/FrameworkTypes.h"
#include "core/Log.h"
#include "platform/IVideoPlayer.h"

namespace corvx {

class MovieMgrLog {
public:
    static constexpr LogEvent PlayRequested{1071, "PlayRequested", LogLevel::Debug,
                                            "Play {Url}, mute={Mute}, listener={Listener}"};
    static constexpr LogEvent StopRequested{1072, "StopRequested", LogLevel::Debug, "Stop {Url}"};
    static constexpr LogEvent PauseRequested{1073, "PauseRequested", LogLevel::Debug,
                                             "Pause requested: playing={Playing}, alreadyPaused={Paused}"};
    static constexpr LogEvent ResumeRequested{1074, "ResumeRequested", LogLevel::Debug,
                                              "Resume requested: playing={Playing}, paused={Paused}"};
    static constexpr LogEvent Finished{1075, "Finished", LogLevel::Debug,
                                       "Finished {Url}; notifying {Listener}"};
    static constexpr LogEvent FinishedUnobserved{
        1076, "FinishedUnobserved", LogLevel::Warning,
        "Finished {Url} with no listener; nothing will leave the movie view"};
};

class MovieMgr : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    // Takes the player from PlatformServices::VideoPlayerFactory, or a VideoPlayerNone when there is
    // no factory or it gives none.
    MovieMgr();
    ~MovieMgr() override;
    // The player's finish callback points back at this object.
    MovieMgr(const MovieMgr&) = delete;
    MovieMgr& operator=(const MovieMgr&) = delete;

    // With a player that cannot play, the listener hears of the finish before this returns.
    void PlayURL(const std::string& url, bool mute);
    // Only while a movie is loaded.
    void Stop();
    void Pause();
    void Resume();

    const std::shared_ptr<IVideoPlayer>& Player() const { return player; }
    // The listener never owns; the screen that starts a movie sets it and clears it when it goes.
    IMovieMgrDelegate* Delegate() const { return delegate; }
    void Delegate(IMovieMgrDelegate* listener) { delegate = listener; }

protected:
    void Dispose(bool disposing) override;

private:
    void OnPlaybackFinished();
    std::string ListenerName() const;

    std::shared_ptr<IVideoPlayer> player;
    std::string url;
    IMovieMgrDelegate* delegate = nullptr;
    bool disposed = false;
};

}  // namespace corvx
