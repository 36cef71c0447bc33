// Demuxing, decoding and resampling of cut-scene soundtracks with FFmpeg.
#include "host/video/FfmpegSoundtrackDecoder.h"

#include "host/video/FfmpegApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/video/FfmpegCutSceneFile.h"

namespace corvx {

namespace {

// Turns a movie's soundtrack into interleaved float samples at the chosen output rate and channel
// count, one piece per call of Next. Open finds and checks the sound stream and starts its
// decoder. Next receives a decoded frame, feeding packets until one comes, and passes it through
// Convert, which builds the resampler from the first frame's format. When the decoder has run out,
// what the resampler still holds becomes a last piece. The output format can be changed only
// before the first piece is converted.
constexpr const char* Kind = "soundtrack of";
// Ten seconds at the highest rate: no decoder hands out longer pieces of a real soundtrack.
constexpr int MaxPieceFrames = FfmpegSoundtrackDecoder::MaxSampleRate * 10;

// The layout FFmpeg is told about: the stream's own, or the usual one for its channel count when the
// file leaves the order unsaid.
AVChannelLayout LayoutOf(const AVChannelLayout& given) {
    // The copy may own memory when the channel order is a custom one, so the caller releases the
    // result with av_channel_layout_uninit.
    AVChannelLayout layout{};
    if (given.order == AV_CHANNEL_ORDER_UNSPEC || Ffmpeg().av_channel_layout_check(&given) == 0)
        Ffmpeg().av_channel_layout_default(&layout, given.nb_channels);
    else
        Ffmpeg().av_channel_layout_copy(&layout, &given);
    return layout;
}

}  // namespace

FfmpegSoundtrackDecoder::FfmpegSoundtrackDecoder(std::string path, int outputRate, int outputChannels)
    : path_(std::move(path)), outputRate_(outputRate), outputChannels_(outputChannels) {}

// Null means a movie without sound; other obstacles are raised as exceptions.
std::unique_ptr<FfmpegSoundtrackDecoder> FfmpegSoundtrackDecoder::Open(const std::string& path,
                                                                       int outputRate, int outputChannels) {
    std::unique_ptr<FfmpegSoundtrackDecoder> decoder(
        new FfmpegSoundtrackDecoder(path, outputRate, outputChannels));
    try {
        // On the null return the unique_ptr destroys the decoder, whose destructor closes the file
        // already opened.
        if (!decoder->OpenStream()) return nullptr;
    } catch (...) {
        decoder->Close();
        throw;
    }
    return decoder;
}

FfmpegSoundtrackDecoder::~FfmpegSoundtrackDecoder() {
    Close();
}

void FfmpegSoundtrackDecoder::Close() {
    // The file is the first thing opened: without it nothing is held, and FFmpeg (perhaps missing, or
    // never loaded) is not needed to let go of nothing.
    if (!format_) return;
    // These calls accept null and reset their pointers, so a decoder that failed halfway through
    // OpenStream can be closed, and a second Close stops at the check above.
    Ffmpeg().swr_free(&resampler_);
    Ffmpeg().av_packet_free(&packet_);
    Ffmpeg().av_frame_free(&frame_);
    Ffmpeg().avcodec_free_context(&codec_);
    Ffmpeg().avformat_close_input(&format_);
}

void FfmpegSoundtrackDecoder::Fail(const std::string& what, int error) const {
    FfmpegCutSceneFile::Fail(Kind, path_, what, error);
}

void FfmpegSoundtrackDecoder::SetOutputFormat(int outputRate, int outputChannels) {
    if (outputRate < MinSampleRate || outputRate > MaxSampleRate || outputChannels < 1 ||
        outputChannels > MaxChannels)
        throw std::invalid_argument("Unsupported sound output format: " + std::to_string(outputChannels) +
                                    " channels at " + std::to_string(outputRate) + " Hz.");
    // framesGiven_ counts frames at one output rate. Changing the rate midway would shift the
    // piece times: 48000 frames are 1 s at 48000 Hz but about 1.09 s at 44100 Hz.
    if (resampler_ || framesGiven_ > 0) throw std::logic_error("The soundtrack is already being decoded.");
    outputRate_ = outputRate;
    outputChannels_ = outputChannels;
}

bool FfmpegSoundtrackDecoder::OpenStream() {
    // The constructor stores its values unchecked; passing them through here refuses a bad output
    // format before the file is opened.
    SetOutputFormat(outputRate_, outputChannels_);
    format_ = FfmpegCutSceneFile::Open(path_, Kind);
    const AVCodec* decoder = nullptr;
    stream_ = Ffmpeg().av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream_ == AVERROR_STREAM_NOT_FOUND) return false;  // a silent movie
    // A stream can be found without a decoder for it; stream_ is then no error code, so
    // AVERROR_DECODER_NOT_FOUND supplies the text.
    if (stream_ < 0 || !decoder)
        Fail("has no sound this program can decode", stream_ < 0 ? stream_ : AVERROR_DECODER_NOT_FOUND);
    const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
    const int channels = parameters->ch_layout.nb_channels;
    if (channels < 1 || channels > MaxChannels)
        throw std::runtime_error("The soundtrack of '" + path_ + "' has " + std::to_string(channels) +
                                 " channels; 1 to " + std::to_string(MaxChannels) + " are played.");
    if (parameters->sample_rate < MinSampleRate || parameters->sample_rate > MaxSampleRate)
        throw std::runtime_error("The soundtrack of '" + path_ + "' has a sample rate of " +
                                 std::to_string(parameters->sample_rate) + " Hz; " +
                                 std::to_string(MinSampleRate) + " to " + std::to_string(MaxSampleRate) +
                                 " Hz are played.");
    codec_ = FfmpegCutSceneFile::OpenDecoder(format_, stream_, decoder, Kind, path_);
    frame_ = Ffmpeg().av_frame_alloc();
    packet_ = Ffmpeg().av_packet_alloc();
    // Whichever of the two was allocated is freed by Close, which Open calls when this throws.
    if (!frame_ || !packet_) throw std::bad_alloc();
    return true;
}

// Replaces the contents of samples with the frame's sound in the output format. The resampler
// carries some sound over from piece to piece, so the number of frames it gives need not follow
// exactly from this frame's length.
void FfmpegSoundtrackDecoder::Convert(const AVFrame* frame, std::vector<float>& samples) {
    const int channels = frame->ch_layout.nb_channels;
    // The header was checked, but every frame is outside input too: its own format must be in range.
    if (channels < 1 || channels > MaxChannels || frame->sample_rate < MinSampleRate ||
        frame->sample_rate > MaxSampleRate || frame->nb_samples < 0 || frame->nb_samples > MaxPieceFrames)
        throw std::runtime_error("The soundtrack of '" + path_ + "' has a piece with " +
                                 std::to_string(channels) + " channels at " +
                                 std::to_string(frame->sample_rate) + " Hz.");
    if (!resampler_ || channels != inputChannels_ || frame->sample_rate != inputRate_ ||
        frame->format != inputFormat_) {
        // The first piece, or one whose format changed mid-stream: the resampler follows it.
        Ffmpeg().swr_free(&resampler_);
        AVChannelLayout input = LayoutOf(frame->ch_layout);
        AVChannelLayout output{};
        Ffmpeg().av_channel_layout_default(&output, outputChannels_);
        const int set = Ffmpeg().swr_alloc_set_opts2(&resampler_, &output, AV_SAMPLE_FMT_FLT, outputRate_,
                                                     &input, static_cast<AVSampleFormat>(frame->format),
                                                     frame->sample_rate, 0, nullptr);
        // The resampler keeps its own copies of the layouts, and releasing these before looking at
        // the result covers the failure path too.
        Ffmpeg().av_channel_layout_uninit(&input);
        Ffmpeg().av_channel_layout_uninit(&output);
        if (set < 0) Fail("has a sound format that cannot be converted", set);
        if (const int ready = Ffmpeg().swr_init(resampler_); ready < 0)
            Fail("has a sound format that cannot be converted", ready);
        inputChannels_ = channels;
        inputRate_ = frame->sample_rate;
        inputFormat_ = frame->format;
    }
    // An upper bound that includes sound kept from earlier pieces; the buffer is cut to the real
    // count afterwards. For example, 1024 frames at 44100 Hz make about 1115 at 48000 Hz, which is
    // 2230 floats in stereo.
    const int room = Ffmpeg().swr_get_out_samples(resampler_, frame->nb_samples);
    if (room < 0) Fail("has a piece that cannot be converted", room);
    samples.resize(static_cast<size_t>(room) * static_cast<size_t>(outputChannels_));
    // AV_SAMPLE_FMT_FLT is interleaved, so one plane pointer serves all the output channels.
    auto* out = reinterpret_cast<uint8_t*>(samples.data());
    // extended_data also reaches the planes of planar sound with more channels than the frame's
    // fixed data array has room for.
    const int converted = Ffmpeg().swr_convert(
        resampler_, &out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) Fail("has a piece that cannot be converted", converted);
    samples.resize(static_cast<size_t>(converted) * static_cast<size_t>(outputChannels_));
}

bool FfmpegSoundtrackDecoder::Next(std::vector<float>& samples) {
    samples.clear();
    // The start time of the piece about to be made, taken from the frames already given and not
    // from the file's timestamps: 96000 frames at 48000 Hz give 2.0 s.
    pieceTime_ = static_cast<double>(framesGiven_) / outputRate_;
    // Once flushed_ is set, further calls answer false with samples empty and leave the decoder
    // alone.
    while (!flushed_) {
        const int received = Ffmpeg().avcodec_receive_frame(codec_, frame_);
        if (received == 0) {
            Convert(frame_, samples);
            Ffmpeg().av_frame_unref(frame_);
            // A piece can be empty while the resampler is still filling, and the answer is true
            // all the same: the end is told by the answer, not by the size.
            framesGiven_ += static_cast<int64_t>(samples.size()) / outputChannels_;
            return true;
        }
        // While draining there is no packet left to answer EAGAIN with, so it counts as the end;
        // otherwise the loop would go on reading past the end of the file.
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && draining_)) {
            // What the resampler still holds ends the soundtrack.
            flushed_ = true;
            if (resampler_) {
                const int room = Ffmpeg().swr_get_out_samples(resampler_, 0);
                if (room > 0) {
                    samples.resize(static_cast<size_t>(room) * static_cast<size_t>(outputChannels_));
                    auto* out = reinterpret_cast<uint8_t*>(samples.data());
                    // Null input asks the resampler for its remaining sound. A negative result
                    // counts as 0 frames, so a failure here ends the soundtrack without a last
                    // piece.
                    const int converted = Ffmpeg().swr_convert(resampler_, &out, room, nullptr, 0);
                    samples.resize(static_cast<size_t>(std::max(converted, 0)) *
                                   static_cast<size_t>(outputChannels_));
                    framesGiven_ += std::max(converted, 0);
                    // flushed_ is already set, so the call after this last piece answers false.
                    if (!samples.empty()) return true;
                }
            }
            break;
        }
        if (received != AVERROR(EAGAIN)) Fail("has sound that cannot be decoded", received);
        // False means the decoder has been told to drain; the loop goes round again to receive the
        // frames it still holds.
        if (!FfmpegCutSceneFile::FeedNextPacket(format_, codec_, packet_, stream_, Kind, path_,
                                                "has sound that cannot be decoded"))
            draining_ = true;
    }
    return false;
}

}  // namespace corvx
