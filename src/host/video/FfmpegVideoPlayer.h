// Cut-scene playback: decodes the movie's pictures with FFmpeg as the play time reaches them and converts
// the latest one into a video frame texture that the host copies over the viewport: on the processors
// scaled once to the size it is shown, on a graphics driver at its own size, a band of rows at a time.
// Unless the movie is
// muted, its soundtrack is decoded a little ahead of the play time and queued on a sound output of its
// own, started, paused and stopped with the picture. The movie manager starts, pauses, resumes and stops
// it; the menu updates it every tick. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "platform/IVideoPlayer.h"
#include "render/SdlVideoFrameTexture.h"

namespace corvx {

class FfmpegSoundtrackDecoder;
class FfmpegVideoDecoder;
class SdlSoundtrackOutput;

class FfmpegVideoPlayerLog {
public:
    static constexpr LogEvent PlayRequested{4620, "PlayRequested", LogLevel::Debug,
                                            "Play requested: {MoviePath}, mute={Mute}"};
    static constexpr LogEvent MissingVideo{4621, "MissingVideo", LogLevel::Warning,
                                           "Missing video: {FullPath}"};
    static constexpr LogEvent BrokenVideo{4622, "BrokenVideo", LogLevel::Error,
                                          "Cannot play the video {FullPath}: {Reason}"};
    static constexpr LogEvent GetTextureEarlyReturn{
        4623, "GetTextureEarlyReturn", LogLevel::Trace,
        "GetTexture early return: player={HasPlayer}, playbackFinished={PlaybackFinished}, "
        "videoTexture={HasTexture}"};
    static constexpr LogEvent FirstFrame{4624, "FirstFrame", LogLevel::Debug,
                                         "First frame: {Width}x{Height}"};
    static constexpr LogEvent Stop{4625, "Stop", LogLevel::Debug, "Stop"};
    static constexpr LogEvent Pause{4626, "Pause", LogLevel::Debug, "Pause"};
    static constexpr LogEvent Resume{4627, "Resume", LogLevel::Debug, "Resume"};
    static constexpr LogEvent Start{4628, "Start", LogLevel::Debug, "Start"};
    static constexpr LogEvent UpdateCleanup{4629, "UpdateCleanup", LogLevel::Debug,
                                            "Update: triggering cleanup, videoTexture={HasTexture}"};
    static constexpr LogEvent UpdateFinishing{4630, "UpdateFinishing", LogLevel::Debug,
                                              "Update: invoking PlaybackFinished"};
    static constexpr LogEvent Disposing{4631, "Disposing", LogLevel::Debug, "Dispose"};
    static constexpr LogEvent PlaybackFinished{4632, "PlaybackFinished", LogLevel::Debug,
                                               "Playback finished, videoTexture={HasTexture}"};
    static constexpr LogEvent TextureFailed{4633, "TextureFailed", LogLevel::Warning,
                                            "No video frame texture, the movie plays unseen: {Reason}"};
    static constexpr LogEvent BrokenSoundtrack{4634, "BrokenSoundtrack", LogLevel::Error,
                                               "The video {FullPath} plays on without sound: {Reason}"};
};

class FfmpegVideoPlayer : public IVideoPlayer {
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;
    // The size in pixels the pictures are shown at (the host's view); a side below 1 means the picture's
    // own size. Used where the renderer draws on the processors; a graphics driver gets the picture's own
    // size and scales it.
    using ShownSize = std::function<std::pair<int, int>()>;

    // Movies are read from `contentRoot`; the clock defaults to the steady clock, the shown size to the
    // picture's own.
    explicit FfmpegVideoPlayer(std::filesystem::path contentRoot, Clock clock = {}, ShownSize shownSize = {});
    ~FfmpegVideoPlayer() override;
    FfmpegVideoPlayer(const FfmpegVideoPlayer&) = delete;
    FfmpegVideoPlayer& operator=(const FfmpegVideoPlayer&) = delete;

    // Prepares the movie named `name` ("video_hd/<name>.mp4" below the content root) without starting
    // it. A missing, broken or truncated file is logged and finishes at once: PlaybackFinished is raised
    // before Play returns. With `mute` the soundtrack is not read at all; a soundtrack that cannot be
    // played (refused format, no playback device) leaves the movie silent, and one that breaks while
    // playing ends only the sound (both logged).
    void Play(const std::string& name, bool mute) override;
    // Starts a prepared movie.
    void Start() override;
    // Every tick: decodes what the play time reached and, once the movie has ended or was stopped,
    // cleans up and raises PlaybackFinished.
    void Update() override;
    void Pause() override;
    void Resume() override;
    // Ends the movie and silences its sound at once; the next Update raises PlaybackFinished.
    void Stop() override;
    bool IsPlaying() const override { return decoder_ != nullptr; }
    bool IsPaused() const override { return paused_; }
    // The texture with the latest picture; null before the first one or without a render backend.
    std::shared_ptr<IVideoFrameTexture> GetTexture() override;
    bool IsTextureReady() const override;
    void Dispose() override;

    // Seconds of the movie played, pauses excluded.
    double Position() const;
    int FramesCopied() const { return framesCopied_; }
    // Whether the movie's sound is being played (or waits for Start or Resume).
    bool HasSoundtrack() const { return sound_ != nullptr; }
    // Whether it is mixed into the game's SDL_mixer output (else it has a device of its own).
    bool SoundThroughMixer() const;
    // Sample frames of the soundtrack queued since Play; 0 without a soundtrack.
    int64_t SoundFramesQueued() const;
    // Seconds of soundtrack queued and not yet heard; 0 without a soundtrack.
    double SoundQueuedSeconds() const;
    // How far ahead of the play time the soundtrack is decoded and queued.
    static constexpr double SoundLead = 0.3;

private:
    void Advance();
    void AdvancePicture();
    void OpenSoundtrack(bool mute);
    void FeedSound();
    void StopSound();
    void Cleanup();
    void EnsureTexture(int width, int height, SdlVideoFrameTexture::Access access);
    void UploadKeptPicture();
    void FinishWithError(const std::string& reason);
    void RaiseFinished();
    double Now() const;

    std::filesystem::path contentRoot_;
    Clock clock_;
    ShownSize shownSize_;
    std::string path_;
    std::unique_ptr<FfmpegVideoDecoder> decoder_;
    std::shared_ptr<SdlVideoFrameTexture> texture_;
    std::unique_ptr<FfmpegSoundtrackDecoder> soundtrack_;  // null once the soundtrack is read to its end
    std::unique_ptr<SdlSoundtrackOutput> sound_;
    std::vector<float> samples_;     // the latest piece of sound, interleaved
    int64_t soundFramesQueued_ = 0;  // kept after the sound stops, for the counters
    int width_ = 0;                  // the texture's size
    int height_ = 0;
    bool pendingUpload_ = false;  // the decoder keeps a picture not yet converted into the texture
    bool decodedAhead_ = false;   // the decoder holds a picture whose time has not come
    int framesCopied_ = 0;
    bool paused_ = false;
    bool waitingForStart_ = false;
    bool finished_ = false;
    bool firstFrameLogged_ = false;
    std::optional<double> startedAt_;
    double playedBeforeResume_ = 0;
    double resumedAt_ = 0;
};

}  // namespace corvx
