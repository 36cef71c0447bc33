// Reads the soundtrack of a cut-scene file with FFmpeg and converts it to interleaved 32-bit float
// samples at the rate and channel count the sound output plays. The file is outside input like the
// picture: it is opened with the same restrictions, and the channel count and sample rate of the
// sound are checked before a decoder is started for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/video/FfmpegUse.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace corvx {

class FfmpegSoundtrackDecoder {
public:
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 192000;
    static constexpr int MaxChannels = 8;

    // The soundtrack of the file converted to `outputRate` and `outputChannels`; null for a file without
    // sound. Raises std::runtime_error naming the file for a file that cannot be read, a sound this
    // program cannot decode, or a channel count or sample rate outside the ranges above.
    static std::unique_ptr<FfmpegSoundtrackDecoder> Open(const std::string& path, int outputRate,
                                                         int outputChannels);
    ~FfmpegSoundtrackDecoder();
    FfmpegSoundtrackDecoder(const FfmpegSoundtrackDecoder&) = delete;
    FfmpegSoundtrackDecoder& operator=(const FfmpegSoundtrackDecoder&) = delete;

    // The format Next converts to; only before the first Next. Raises std::invalid_argument for a rate
    // or channel count outside the ranges above, std::logic_error once decoding has begun.
    void SetOutputFormat(int outputRate, int outputChannels);
    // Replaces `samples` with the next piece of sound (interleaved, possibly empty); false at the end of
    // the soundtrack. Broken data raises std::runtime_error.
    bool Next(std::vector<float>& samples);
    // Seconds from the start of the soundtrack to the first sample Next gave last, and to the end of
    // everything given so far.
    double PieceTime() const { return pieceTime_; }
    double DecodedSeconds() const { return static_cast<double>(framesGiven_) / outputRate_; }
    int OutputRate() const { return outputRate_; }
    int OutputChannels() const { return outputChannels_; }

private:
    FfmpegSoundtrackDecoder(std::string path, int outputRate, int outputChannels);
    bool OpenStream();
    void Close();
    void Convert(const AVFrame* frame, std::vector<float>& samples);
    [[noreturn]] void Fail(const std::string& what, int error) const;

    FfmpegUse use_;  // first: let go after everything below is freed
    std::string path_;
    int outputRate_;
    int outputChannels_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int stream_ = -1;
    int inputRate_ = 0;
    int inputChannels_ = 0;
    int inputFormat_ = -1;
    int64_t framesGiven_ = 0;  // output sample frames handed out so far
    double pieceTime_ = 0;
    bool draining_ = false;
    bool flushed_ = false;
};

}  // namespace corvx
