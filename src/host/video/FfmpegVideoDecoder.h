// Reads the picture of a cut-scene file with FFmpeg, one frame at a time, and turns the one to show into
// pixels of the size it is shown. The file is
// outside input: only the MP4 family of containers is opened, only from the file system, and stream
// counts and frame sizes are checked before anything is allocated for them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
    // Keeps the picture Next decoded as the one to show: later calls of Next do not touch it. Cheap (the
    // picture's buffers are handed over, not copied), so that of several pictures due at once only the
    // latest is ever converted.
    void Keep();
    bool HasKept() const;
    int KeptWidth() const;
    int KeptHeight() const;
    // Converts and scales the kept picture in one pass (FFmpeg's scaler, bilinear) to `width` x `height`
    // ARGB8888 pixels (B G R A in memory, opaque) at `pixels`, rows `pitch` bytes apart. Colours follow the
    // file's matrix (BT.709 when it says so, else BT.601) and range. A size outside the frame texture's
    // limits raises std::length_error, a format the scaler refuses std::runtime_error.
    void ConvertKept(uint8_t* pixels, int pitch, int width, int height);
    // Whether ConvertKeptRows takes the kept picture (8-bit 4:2:0, the movies' format).
    bool KeptConvertsByRows() const;
    // Converts the kept picture at its own size, as ConvertKept does, BandRows rows at a time into a band
    // of its own, handing each band to `take` (its first row, its rows, its pixels, rows `pitch` bytes
    // apart): no buffer of the whole picture. Raises std::logic_error for a picture that is not 4:2:0.
    void ConvertKeptRows(const std::function<void(int y, int rows, const uint8_t* pixels, int pitch)>& take);
    static constexpr int BandRows = 16;

private:
    void Open();
    void Close();
    void CheckKept() const;
    void PrepareScaler(int sourceWidth, int sourceHeight, int width, int height);
    bool ReceiveFrame();
    [[noreturn]] void Fail(const std::string& what, int error) const;

    FfmpegUse use_;  // first: let go after everything below is freed
    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* kept_ = nullptr;  // the picture to show; empty until Keep
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::vector<uint8_t> band_;  // ConvertKeptRows' rows
    // The sizes, formats and colour details the scaler was last set up for.
    std::array<int, 7> scalerSetUp_{};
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
