// Demuxing, decoding and RGBA conversion of cut-scene pictures with FFmpeg.
#include "host/video/FfmpegVideoDecoder.h"

#include "host/video/FfmpegApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <stdexcept>

#include "host/video/FfmpegCutSceneFile.h"
#include "render/SdlVideoFrameTexture.h"

namespace corvx {

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

FfmpegVideoDecoder::FfmpegVideoDecoder(const std::string& path) : path_(path) {
    try {
        Open();
    } catch (...) {
        Close();
        throw;
    }
}

void FfmpegVideoDecoder::Open() {
    format_ = FfmpegCutSceneFile::Open(path_, "video");
    const AVCodec* decoder = nullptr;
    stream_ = Ffmpeg().av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder)
        Fail("has no picture this program can decode", stream_ < 0 ? stream_ : AVERROR_DECODER_NOT_FOUND);
    const AVStream* stream = format_->streams[stream_];
    const AVCodecParameters* parameters = stream->codecpar;
    if (SdlVideoFrameTexture::FrameBytes(parameters->width, parameters->height) < 0)
        throw std::runtime_error(
            "The video '" + path_ + "' has a " + SizeText(parameters->width, parameters->height) +
            " picture; each side must be 1 to " + std::to_string(SdlVideoFrameTexture::MaxSide) + " pixels.");
    timeBase_ = av_q2d(stream->time_base);
    startTime_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        frameRate_ = av_q2d(stream->avg_frame_rate);
    codec_ =
        FfmpegCutSceneFile::OpenDecoder(format_, stream_, decoder, "video", path_, [](AVCodecContext& codec) {
            codec.thread_count = 2;
            codec.thread_type = FF_THREAD_SLICE;
        });
    frame_ = Ffmpeg().av_frame_alloc();
    packet_ = Ffmpeg().av_packet_alloc();
    if (!frame_ || !packet_) throw std::bad_alloc();
}

FfmpegVideoDecoder::~FfmpegVideoDecoder() {
    Close();
}

void FfmpegVideoDecoder::Close() {
    // The file is the first thing opened: without it nothing is held, and FFmpeg (perhaps missing, or
    // never loaded) is not needed to let go of nothing.
    if (!format_) return;
    Ffmpeg().sws_freeContext(scaler_);
    scaler_ = nullptr;
    Ffmpeg().av_packet_free(&packet_);
    Ffmpeg().av_frame_free(&frame_);
    Ffmpeg().avcodec_free_context(&codec_);
    Ffmpeg().avformat_close_input(&format_);
}

void FfmpegVideoDecoder::Fail(const std::string& what, int error) const {
    FfmpegCutSceneFile::Fail("video", path_, what, error);
}

bool FfmpegVideoDecoder::ReceiveFrame() {
    const int received = Ffmpeg().avcodec_receive_frame(codec_, frame_);
    if (received == AVERROR(EAGAIN)) return false;
    if (received == AVERROR_EOF) {
        ended_ = true;
        return false;
    }
    if (received < 0) Fail("has a picture that cannot be decoded", received);
    const int64_t pts = frame_->best_effort_timestamp;
    frameTime_ = pts != AV_NOPTS_VALUE ? static_cast<double>(pts - startTime_) * timeBase_
                                       : static_cast<double>(framesDecoded_) / frameRate_;
    ++framesDecoded_;
    return true;
}

bool FfmpegVideoDecoder::Next() {
    while (!ended_) {
        if (ReceiveFrame()) return true;
        if (ended_) break;
        if (draining_) {
            // A drained decoder that still asks for input has nothing more to give.
            ended_ = true;
            break;
        }
        if (!FfmpegCutSceneFile::FeedNextPacket(format_, codec_, packet_, stream_, "video", path_,
                                                "has a picture that cannot be decoded"))
            draining_ = true;
    }
    return false;
}

int FfmpegVideoDecoder::FrameWidth() const {
    return frame_ ? frame_->width : 0;
}

int FfmpegVideoDecoder::FrameHeight() const {
    return frame_ ? frame_->height : 0;
}

void FfmpegVideoDecoder::CopyPicture(std::vector<uint8_t>& planes) {
    const int width = frame_->width;
    const int height = frame_->height;
    const int64_t bytes = SdlVideoFrameTexture::FrameBytes(width, height);
    if (bytes < 0)
        throw std::length_error("The video '" + path_ + "' has a " + SizeText(width, height) + " frame.");
    // The same format at the same size is a plain copy; anything else (full range, 4:2:2, 4:4:4, RGB) is
    // converted to it.
    scaler_ = Ffmpeg().sws_getCachedContext(scaler_, width, height,
                                            static_cast<AVPixelFormat>(frame_->format), width, height,
                                            AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        throw std::runtime_error("The video '" + path_ + "' has a picture format that cannot be converted.");
    planes.resize(static_cast<size_t>(bytes));
    const int chromaWidth = (width + 1) / 2;
    const size_t lumaBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t chromaBytes = static_cast<size_t>(chromaWidth) * static_cast<size_t>((height + 1) / 2);
    uint8_t* targets[4] = {planes.data(), planes.data() + lumaBytes, planes.data() + lumaBytes + chromaBytes,
                           nullptr};
    const int strides[4] = {width, chromaWidth, chromaWidth, 0};
    Ffmpeg().sws_scale(scaler_, frame_->data, frame_->linesize, 0, height, targets, strides);
}

bool FfmpegVideoDecoder::Bt709() const {
    return frame_ && frame_->colorspace == AVCOL_SPC_BT709;
}

}  // namespace corvx
