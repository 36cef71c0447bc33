// Cut-scene playback on FFmpeg into a video frame texture of the shown size.
#include "host/video/FfmpegVideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "content/ContentPaths.h"
#include "host/audio/SdlSoundtrackOutput.h"
#include "host/video/FfmpegSoundtrackDecoder.h"
#include "host/video/FfmpegVideoDecoder.h"
#include "platform/PlatformServices.h"
#include "render/SdlRenderBackend.h"
#include "render/SdlVideoFrameTexture.h"

namespace corvx {

namespace {

// Plays one movie at a time against a clock: Play opens the file and its sound, Start fixes the
// moment play time counts from, and after that Update and GetTexture both pull pictures and sound
// forward to Position. A due picture is only kept inside the decoder and flagged; its conversion
// into the texture waits until GetTexture asks for it. Once a movie runs, its end, a decoding
// error or Stop merely sets finished_, and the next Update tears everything down and tells the
// listener. Failures while opening are reported from within Play instead.
std::shared_ptr<ILogger> Logger() {
    return Log::For("Media.Video");
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FfmpegVideoPlayer::FfmpegVideoPlayer(std::filesystem::path contentRoot, Clock clock, ShownSize shownSize)
    : contentRoot_(std::move(contentRoot)),
      clock_(clock ? std::move(clock) : Clock(SteadySeconds)),
      shownSize_(std::move(shownSize)) {}

FfmpegVideoPlayer::~FfmpegVideoPlayer() {
    Cleanup();
}

double FfmpegVideoPlayer::Now() const {
    return clock_();
}

// Play time is what had built up before the last resume plus the clock time since. A movie paused
// at 3.0 s and resumed at clock 100 stands at 4.5 s when the clock reads 101.5.
double FfmpegVideoPlayer::Position() const {
    if (!startedAt_) return 0;
    return paused_ ? playedBeforeResume_ : playedBeforeResume_ + (Now() - resumedAt_);
}

// Calls a copy of the handler, so the callable stays alive if the listener replaces
// PlaybackFinished while it runs.
void FfmpegVideoPlayer::RaiseFinished() {
    // The listener may start the next movie from inside the callback.
    if (auto handler = PlaybackFinished) handler();
}

void FfmpegVideoPlayer::Play(const std::string& name, bool mute) {
    Log::Write(*Logger(), FfmpegVideoPlayerLog::PlayRequested, name, mute);
    // A movie still loaded is dropped here without PlaybackFinished being raised for it.
    Cleanup();
    firstFrameLogged_ = false;
    path_ = (contentRoot_ / std::filesystem::path(ContentPaths::GetVideoPath(name))).string();
    std::error_code error;
    // With the error code overload a path that cannot be examined counts as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path_, error)) {
        Log::Write(*Logger(), FfmpegVideoPlayerLog::MissingVideo, path_);
        RaiseFinished();
        // Nothing may follow the callback: the listener may already have called Play again, and
        // the members would then belong to that movie.
        return;
    }
    try {
        decoder_ = std::make_unique<FfmpegVideoDecoder>(path_);
    } catch (const std::exception& ex) {
        Log::Write(*Logger(), FfmpegVideoPlayerLog::BrokenVideo, path_, ex.what());
        RaiseFinished();
        return;
    }
    soundFramesQueued_ = 0;
    OpenSoundtrack(mute);
    waitingForStart_ = true;
}

// Leaves either both soundtrack_ and sound_ set or neither. Any failure costs only the sound,
// never the movie.
void FfmpegVideoPlayer::OpenSoundtrack(bool mute) {
    if (mute) return;
    try {
        soundtrack_ = FfmpegSoundtrackDecoder::Open(path_, SdlSoundtrackOutput::DeviceSampleRate,
                                                    SdlSoundtrackOutput::DeviceChannels);
        if (!soundtrack_) return;  // a silent movie
        sound_ = SdlSoundtrackOutput::TryOpen();
        // The output that was opened may differ from the format asked for above, and the decoder
        // accepts a new format only before its first Next.
        if (sound_) soundtrack_->SetOutputFormat(sound_->SampleRate(), sound_->Channels());
    } catch (const std::exception& ex) {
        Log::Write(*Logger(), FfmpegVideoPlayerLog::BrokenSoundtrack, path_, ex.what());
        sound_.reset();
    }
    if (!sound_) soundtrack_.reset();
}

int64_t FfmpegVideoPlayer::SoundFramesQueued() const {
    return soundFramesQueued_;
}

bool FfmpegVideoPlayer::SoundThroughMixer() const {
    return sound_ && sound_->ThroughMixer();
}

double FfmpegVideoPlayer::SoundQueuedSeconds() const {
    return sound_ ? sound_->QueuedSeconds() : 0;
}

void FfmpegVideoPlayer::FeedSound() {
    if (!sound_ || !soundtrack_ || waitingForStart_ || finished_ || paused_) return;
    // The sound queued is the sound of the play time up to SoundLead ahead; what the play time has
    // already passed (a stall, a slow tick) is left out, so the sound never trails the picture.
    const double position = Position();
    const int rate = soundtrack_->OutputRate();
    const int channels = soundtrack_->OutputChannels();
    try {
        // At position 2.0 this decodes until the soundtrack is given up to 2.3 s.
        while (soundtrack_->DecodedSeconds() < position + SoundLead) {
            if (!soundtrack_->Next(samples_)) {
                soundtrack_.reset();  // read to its end: what is queued plays out
                return;
            }
            // The time is cut to whole sample frames before it is multiplied by the channels, so
            // the interleaving stays in step. At 48000 Hz stereo, a piece of 1024 frames (2048
            // samples) that starts 0.01 s late loses 480 frames, or 960 samples, and 544 frames
            // are queued. One that starts 0.25 s late would lose 24000 samples, which is capped at
            // its 2048, so nothing of it is queued.
            const double late = position - soundtrack_->PieceTime();
            const size_t skip =
                late > 0 ? std::min(samples_.size(), static_cast<size_t>(late * rate) * channels) : 0;
            sound_->Queue(samples_.data() + skip, samples_.size() - skip);
            soundFramesQueued_ += static_cast<int64_t>((samples_.size() - skip) / channels);
        }
    } catch (const std::exception& ex) {
        Log::Write(*Logger(), FfmpegVideoPlayerLog::BrokenSoundtrack, path_, ex.what());
        StopSound();
    }
}

void FfmpegVideoPlayer::StopSound() {
    soundtrack_.reset();
    sound_.reset();  // clears what is queued and closes the device
    samples_.clear();
    samples_.shrink_to_fit();
}

void FfmpegVideoPlayer::Start() {
    if (!waitingForStart_ || !decoder_) return;
    Log::Write(*Logger(), FfmpegVideoPlayerLog::Start);
    // Has to be cleared before FeedSound, which does nothing while the movie waits.
    waitingForStart_ = false;
    startedAt_ = Now();
    resumedAt_ = *startedAt_;
    playedBeforeResume_ = 0;
    // Queues the first stretch of sound before the output starts, so that it does not begin empty.
    // A movie paused before Start skips both steps, and its sound begins with Resume.
    FeedSound();
    if (sound_ && !paused_) sound_->Play();
}

// Only marks the end, because callers are still in the middle of using the decoder or the texture;
// the next Update frees them.
void FfmpegVideoPlayer::FinishWithError(const std::string& reason) {
    Log::Write(*Logger(), FfmpegVideoPlayerLog::BrokenVideo, path_, reason);
    finished_ = true;
}

void FfmpegVideoPlayer::Advance() {
    AdvancePicture();
    FeedSound();
}

void FfmpegVideoPlayer::AdvancePicture() {
    if (!decoder_ || waitingForStart_ || finished_ || paused_) return;
    const double position = Position();
    try {
        // With pictures at 0, 0.04, 0.08 and 0.12 s and a position of 0.1, the first three are
        // kept in turn, each replacing the one before, and the fourth stays in the decoder.
        // decodedAhead_ remembers it, since another Next would decode past it unseen.
        while (true) {
            if (!decodedAhead_) {
                if (!decoder_->Next()) {
                    Log::Write(*Logger(), FfmpegVideoPlayerLog::PlaybackFinished, texture_ != nullptr);
                    finished_ = true;
                    return;
                }
                decodedAhead_ = true;
            }
            if (decoder_->FrameTime() > position) return;
            // Only the latest due picture is converted, when it is shown.
            decoder_->Keep();
            pendingUpload_ = true;
            decodedAhead_ = false;
        }
    } catch (const std::exception& ex) {
        FinishWithError(ex.what());
    }
}

void FfmpegVideoPlayer::Update() {
    if (waitingForStart_) return;
    if (!finished_) {
        Advance();
        if (!finished_) return;
    }
    Log::Write(*Logger(), FfmpegVideoPlayerLog::UpdateCleanup, texture_ != nullptr);
    // Cleanup comes before the callback; the other way round it would tear down a movie the
    // listener had just started. It also clears finished_, so the end is reported once.
    Cleanup();
    paused_ = false;
    Log::Write(*Logger(), FfmpegVideoPlayerLog::UpdateFinishing);
    RaiseFinished();
}

void FfmpegVideoPlayer::Stop() {
    if (!decoder_ || finished_) return;
    Log::Write(*Logger(), FfmpegVideoPlayerLog::Stop);
    finished_ = true;
    StopSound();
}

void FfmpegVideoPlayer::Pause() {
    if (!decoder_ || finished_ || paused_) return;
    Log::Write(*Logger(), FfmpegVideoPlayerLog::Pause);
    // Must be read before paused_ is set, as Position stops counting the clock from then on.
    playedBeforeResume_ = Position();
    paused_ = true;
    if (sound_) sound_->Pause();
}

void FfmpegVideoPlayer::Resume() {
    if (!decoder_ || finished_ || !paused_) return;
    Log::Write(*Logger(), FfmpegVideoPlayerLog::Resume);
    paused_ = false;
    resumedAt_ = Now();
    if (sound_) sound_->Play();
}

bool FfmpegVideoPlayer::IsTextureReady() const {
    // The first picture is due the moment the movie starts.
    return framesCopied_ > 0 || (decoder_ && startedAt_.has_value());
}

std::shared_ptr<IVideoFrameTexture> FfmpegVideoPlayer::GetTexture() {
    if (!decoder_ || finished_) {
        Log::Write(*Logger(), FfmpegVideoPlayerLog::GetTextureEarlyReturn, decoder_ != nullptr, finished_,
                   texture_ != nullptr);
        return texture_;
    }
    // Advances again rather than relying on the last Update, so the picture matches the moment it
    // is asked for.
    Advance();
    if (!pendingUpload_) return texture_;
    pendingUpload_ = false;
    UploadKeptPicture();
    // Counts pictures taken from the decoder, also when there is no texture to fill.
    ++framesCopied_;
    return texture_;
}

void FfmpegVideoPlayer::UploadKeptPicture() {
    int width = decoder_->KeptWidth(), height = decoder_->KeptHeight();
    const auto backend = std::dynamic_pointer_cast<SdlRenderBackend>(PlatformServices::RenderBackend);
    SDL_Renderer* renderer = backend ? backend->Renderer() : nullptr;
    // The processors get the picture converted once at the size it is shown, straight into the texture;
    // a graphics driver gets it at its own size, a band of rows at a time, and scales it itself.
    const bool processors = SdlVideoFrameTexture::ShowAtDrawnSize(renderer);
    const bool byRows = !processors && decoder_->KeptConvertsByRows();
    if (shownSize_ && processors) {
        // Asked anew for each picture, so a resized view gets a texture of the new size with the
        // next one. A size the texture refuses falls back to the picture's own.
        const auto [shownWidth, shownHeight] = shownSize_();
        if (SdlVideoFrameTexture::FrameBytes(shownWidth, shownHeight) > 0) {
            width = shownWidth;
            height = shownHeight;
        }
    }
    EnsureTexture(width, height,
                  byRows ? SdlVideoFrameTexture::Access::Rows : SdlVideoFrameTexture::Access::Whole);
    if (!texture_) return;
    try {
        if (byRows)
            decoder_->ConvertKeptRows([&](int y, int rows, const uint8_t* pixels, int pitch) {
                texture_->WriteRows(y, rows, pixels, pitch);
            });
        else
            texture_->Write(
                [&](uint8_t* pixels, int pitch) { decoder_->ConvertKept(pixels, pitch, width, height); });
    } catch (const std::exception& ex) {
        FinishWithError(ex.what());
        return;
    }
    if (!firstFrameLogged_) {
        firstFrameLogged_ = true;
        Log::Write(*Logger(), FfmpegVideoPlayerLog::FirstFrame, width_, height_);
    }
}

void FfmpegVideoPlayer::EnsureTexture(int width, int height, SdlVideoFrameTexture::Access access) {
    if (texture_ && width_ == width && height_ == height && texture_->GetAccess() == access) return;
    // GetTexture hands out shared references, so the old texture is disposed of explicitly instead
    // of waiting for the last holder to let go.
    if (texture_) texture_->Dispose();
    texture_.reset();
    width_ = width;
    height_ = height;
    const auto backend = std::dynamic_pointer_cast<SdlRenderBackend>(PlatformServices::RenderBackend);
    if (!backend) return;  // headless: the movie plays and finishes unseen
    try {
        // If this throws, texture_ stays null and the next picture tries again.
        texture_ = std::make_shared<SdlVideoFrameTexture>(backend->Renderer(), width, height, access);
    } catch (const std::exception& ex) {
        Log::Write(*Logger(), FfmpegVideoPlayerLog::TextureFailed, ex.what());
    }
}

// Returns to the state before any Play, except for paused_, which Update and Dispose clear
// themselves, and soundFramesQueued_, which stays readable until the next movie opens.
void FfmpegVideoPlayer::Cleanup() {
    StopSound();
    decoder_.reset();
    if (texture_) texture_->Dispose();
    texture_.reset();
    width_ = height_ = 0;
    pendingUpload_ = false;
    decodedAhead_ = false;
    framesCopied_ = 0;
    startedAt_.reset();
    playedBeforeResume_ = 0;
    resumedAt_ = 0;
    waitingForStart_ = false;
    finished_ = false;
}

void FfmpegVideoPlayer::Dispose() {
    Log::Write(*Logger(), FfmpegVideoPlayerLog::Disposing);
    Cleanup();
    paused_ = false;
}

}  // namespace corvx
