// Reads the picture of a cut-scene file with FFmpeg, one frame at a time, as RGBA pixels. The file is
// outside input: only the MP4 family of containers is opened, only from the file system, and stream
// counts and frame sizes are checked before anything is allocated for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace corvx {

class FfmpegVideoDecoder {
public:
    // Opens the file and its video decoder; raises std::runtime_error naming the problem for a file that
    // cannot be opened, is not an MP4 family file, has too many streams, no video, an unsupported codec or
    // a picture size outside the frame texture's limits.
    explicit FfmpegVideoDecoder(const std::string& path);
    ~FfmpegVideoDecoder();
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    // Decodes the next picture; false at the end of the video. Broken data raises std::runtime_error.
    bool Next();
    // Seconds from the start of the video to the picture Next decoded.
    double FrameTime() const { return frameTime_; }
    int FrameWidth() const;
    int FrameHeight() const;
    // Converts the picture Next decoded into `pixels` (width x height x 4 bytes, red first, rows without
    // padding), resizing it when needed. A picture size outside the limits raises std::length_error.
    void CopyRgba(std::vector<uint8_t>& pixels);

private:
    void Open();
    void Close();
    bool ReceiveFrame();
    [[noreturn]] void Fail(const std::string& what, int error) const;

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    int64_t startTime_ = 0;
    int64_t framesDecoded_ = 0;
    double frameRate_ = 30;
    double frameTime_ = 0;
    bool draining_ = false;
    bool ended_ = false;
};

}  // namespace corvx
