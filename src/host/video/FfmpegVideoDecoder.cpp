// Demuxing, decoding, and conversion and scaling of cut-scene pictures with FFmpeg.
#include "host/video/FfmpegVideoDecoder.h"

#include "host/video/FfmpegApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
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
            // One thread: the movies are encoded one slice a picture, so slice threads would only hold
            // contexts and stacks of their own, and picture threads a picture each.
            codec.thread_count = 1;
        });
    frame_ = Ffmpeg().av_frame_alloc();
    kept_ = Ffmpeg().av_frame_alloc();
    packet_ = Ffmpeg().av_packet_alloc();
    if (!frame_ || !kept_ || !packet_) throw std::bad_alloc();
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
    Ffmpeg().av_frame_free(&kept_);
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

void FfmpegVideoDecoder::Keep() {
    Ffmpeg().av_frame_unref(kept_);
    Ffmpeg().av_frame_move_ref(kept_, frame_);
}

bool FfmpegVideoDecoder::HasKept() const {
    return kept_ && kept_->width > 0 && kept_->height > 0;
}

int FfmpegVideoDecoder::KeptWidth() const {
    return HasKept() ? kept_->width : 0;
}

int FfmpegVideoDecoder::KeptHeight() const {
    return HasKept() ? kept_->height : 0;
}

void FfmpegVideoDecoder::PrepareScaler(int sourceWidth, int sourceHeight, int width, int height) {
    // From the decoder's format at its size to the shown pixels at the shown size, in one pass. BGRA is
    // SDL's ARGB8888 on this little-endian machine.
    const int matrix = kept_->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    const int range = kept_->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    const std::array<int, 7> setUp{sourceWidth, sourceHeight, kept_->format, width, height, matrix, range};
    if (scaler_ && setUp == scalerSetUp_) return;
    Ffmpeg().sws_freeContext(scaler_);
    scaler_ = Ffmpeg().sws_getCachedContext(nullptr, sourceWidth, sourceHeight,
                                            static_cast<AVPixelFormat>(kept_->format), width, height,
                                            AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        throw std::runtime_error("The video '" + path_ + "' has a picture format that cannot be converted.");
    // Video range (or full) in, full range out; brightness, contrast and saturation left alone.
    Ffmpeg().sws_setColorspaceDetails(scaler_, Ffmpeg().sws_getCoefficients(matrix), range,
                                      Ffmpeg().sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    scalerSetUp_ = setUp;
}

void FfmpegVideoDecoder::CheckKept() const {
    if (!HasKept()) throw std::logic_error("No picture of '" + path_ + "' is kept.");
    if (SdlVideoFrameTexture::FrameBytes(kept_->width, kept_->height) < 0)
        throw std::length_error("The video '" + path_ + "' has a " + SizeText(kept_->width, kept_->height) +
                                " frame.");
}

void FfmpegVideoDecoder::ConvertKept(uint8_t* pixels, int pitch, int width, int height) {
    CheckKept();
    if (SdlVideoFrameTexture::FrameBytes(width, height) < 0 || pitch < width * 4)
        throw std::length_error("The video '" + path_ + "' cannot be shown at " + SizeText(width, height) +
                                ".");
    PrepareScaler(kept_->width, kept_->height, width, height);
    uint8_t* targets[4] = {pixels, nullptr, nullptr, nullptr};
    const int strides[4] = {pitch, 0, 0, 0};
    Ffmpeg().sws_scale(scaler_, kept_->data, kept_->linesize, 0, kept_->height, targets, strides);
}

bool FfmpegVideoDecoder::KeptConvertsByRows() const {
    return HasKept() && (kept_->format == AV_PIX_FMT_YUV420P || kept_->format == AV_PIX_FMT_YUVJ420P);
}

void FfmpegVideoDecoder::ConvertKeptRows(
    const std::function<void(int y, int rows, const uint8_t* pixels, int pitch)>& take) {
    CheckKept();
    if (!KeptConvertsByRows()) throw std::logic_error("The kept picture of '" + path_ + "' is not 4:2:0.");
    const int width = kept_->width, height = kept_->height;
    // A band of an even number of rows starts on a row of its own chroma: converted on its own, at the
    // same size, it comes out as the same rows of the whole picture would.
    const int pitch = width * 4;
    band_.resize(static_cast<size_t>(pitch) * BandRows);
    PrepareScaler(width, BandRows, width, BandRows);
    for (int y = 0; y < height; y += BandRows) {
        const int rows = std::min(BandRows, height - y);
        const uint8_t* sources[4] = {kept_->data[0] + static_cast<ptrdiff_t>(y) * kept_->linesize[0],
                                     kept_->data[1] + static_cast<ptrdiff_t>(y / 2) * kept_->linesize[1],
                                     kept_->data[2] + static_cast<ptrdiff_t>(y / 2) * kept_->linesize[2],
                                     nullptr};
        uint8_t* targets[4] = {band_.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {pitch, 0, 0, 0};
        Ffmpeg().sws_scale(scaler_, sources, kept_->linesize, 0, rows, targets, strides);
        take(y, rows, band_.data(), pitch);
    }
}

}  // namespace corvx
