// Reads the picture of a cut-scene file with FFmpeg, one frame at a time, as planar YUV. The file is
// outside input: only the MP4 family of containers is opened, only from the file system, and stream
// counts and frame sizes are checked before anything is allocated for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/video/FfmpegUse.h"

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
    // Copies the picture Next decoded into `planes` in the form the video frame texture takes (planar
    // YUV 4:2:0 in video range, Y then U then V, rows without padding; other pixel formats are converted),
    // resizing it when needed. A picture size outside the limits raises std::length_error.
    void CopyPicture(std::vector<uint8_t>& planes);
    // Whether the file says its colours follow BT.709; otherwise BT.601 is meant.
    bool Bt709() const;

private:
    void Open();
    void Close();
    bool ReceiveFrame();
    [[noreturn]] void Fail(const std::string& what, int error) const;

    FfmpegUse use_;  // first: let go after everything below is freed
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
