// Movie manager: player choice, play/stop/pause requests and the finish notice.
#include "audio/MovieMgr.h"

#include <cstdlib>
#include <typeinfo>

#include "audio/VideoPlayerNone.h"
#include "platform/PlatformServices.h"

namespace corvx {

namespace {

// Routes movie requests to one video player and passes its finish notice on to the delegate. The
// constructor guarantees a player and hooks its callback to OnPlaybackFinished, which hands over
// the URL kept by PlayURL. The requests therefore use the player without a null check.
std::shared_ptr<ILogger> Logger() {
    return Log::For("Media.Movie");
}

}  // namespace

MovieMgr::MovieMgr() {
    if (PlatformServices::VideoPlayerFactory) player = PlatformServices::VideoPlayerFactory();
    if (!player) player = std::make_shared<VideoPlayerNone>();
    player->PlaybackFinished = [this] { OnPlaybackFinished(); };
}

MovieMgr::~MovieMgr() {
    Dispose(true);
}

void MovieMgr::PlayURL(const std::string& movieUrl, bool mute) {
    Log::Write(*Logger(), MovieMgrLog::PlayRequested, movieUrl, mute, ListenerName());
    // Stored before Play because the player may report the finish inside that call, and
    // OnPlaybackFinished reads this field.
    url = movieUrl;
    player->Play(movieUrl, mute);
}

void MovieMgr::Stop() {
    if (!player->IsPlaying()) return;
    Log::Write(*Logger(), MovieMgrLog::StopRequested, url);
    player->Stop();
}

void MovieMgr::Pause() {
    Log::Write(*Logger(), MovieMgrLog::PauseRequested, player->IsPlaying(), player->IsPaused());
    player->Pause();
}

void MovieMgr::Resume() {
    Log::Write(*Logger(), MovieMgrLog::ResumeRequested, player->IsPlaying(), player->IsPaused());
    player->Resume();
}

void MovieMgr::OnPlaybackFinished() {
    if (delegate) {
        Log::Write(*Logger(), MovieMgrLog::Finished, url, ListenerName());
        delegate->MoviePlaybackFinished(url);
    } else {
        Log::Write(*Logger(), MovieMgrLog::FinishedUnobserved, url);
    }
}

std::string MovieMgr::ListenerName() const {
    return delegate ? ShortTypeName(typeid(*delegate)) : "nobody";
}

void MovieMgr::Dispose(bool disposing) {
    // An explicit Dispose is followed by the destructor's call, which this flag turns into a
    // no-op.
    if (disposed || !disposing) return;
    disposed = true;
    // The callback captures this object, so it is detached before the player is disposed.
    player->PlaybackFinished = nullptr;
    player->Dispose();
}

}  // namespace corvx
