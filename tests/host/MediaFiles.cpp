// Test media written with plain bytes and the FFmpeg encoders.
#include "host/MediaFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace corvx::testing {

namespace {

// Low byte first, as WAV files store their numbers: 0x1234 is written as 34 12.
void Put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

int16_t Tone(int64_t index, int sampleRate) {
    // A 440 Hz sine with a peak of 8000, about a quarter of the 16-bit range. The value depends
    // only on the sample's index from the start, so pieces encoded one after another join without
    // a jump. At 44000 Hz a period is 100 samples and the first peak falls on index 25.
    return static_cast<int16_t>(
        8000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(index) / sampleRate));
}

// Encodes every frame the encoder gives back and writes it; false on an error.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVFrame* frame) {
    // A null `frame` tells the encoder that no more input follows and makes it give up what it
    // still holds. Since each call reads until the encoder has nothing left, the next frame finds
    // room.
    if (avcodec_send_frame(codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    while (true) {
        const int got = avcodec_receive_packet(codec, packet);
        // Both are normal ends: EAGAIN means more input is needed, EOF that a flushed encoder is
        // empty.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) break;
        if (got < 0) {
            ok = false;
            break;
        }
        // The encoder stamps packets in its own time base, while the muxer may have picked another
        // for the stream when it wrote the header. Without the conversion the file would play at
        // the wrong speed.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The write takes over the packet's data and leaves it blank, so the same packet serves
        // the next round. A failed write is remembered, but the encoder is still emptied.
        if (av_interleaved_write_frame(format, packet) < 0) ok = false;
    }
    av_packet_free(&packet);
    return ok;
}

// An encoder and its stream in a file being written.
struct Encoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;

    // Frees the codec only, and does nothing if none was allocated. The stream belongs to the
    // container and goes with it.
    ~Encoder() { avcodec_free_context(&codec); }

    bool Add(AVFormatContext* format, const char* encoderName,
             const std::function<void(AVCodecContext*)>& setup) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
        if (!encoder) {
            std::fprintf(stderr, "No %s encoder in this FFmpeg\n", encoderName);
            return false;
        }
        stream = avformat_new_stream(format, nullptr);
        codec = avcodec_alloc_context3(encoder);
        if (!stream || !codec) return false;
        // Size, format and rates must be set before the encoder is opened, as they are fixed from
        // then on.
        setup(codec);
        // Containers such as MP4 keep the codec's headers once, in the file's own header. The flag
        // has to be set before opening, so that the encoder puts them there instead of into the
        // packets.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec, encoder, nullptr) < 0) return false;
        // Copied only after opening, because the encoder fills in part of these values, such as
        // its header data, at that point.
        if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return false;
        stream->time_base = codec->time_base;
        return true;
    }
};

// The container of one file with its encoder and stream, and an optional second encoder (the sound of a
// movie).
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;  // the first encoder's
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    Encoder first;
    Encoder second;

    // Also cleans up after an Open that stopped halfway, so each part is checked or may be null.
    // This body runs before the members are destroyed, so the container goes first and the
    // encoders after it.
    ~Writer() {
        av_frame_free(&frame);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // A false result leaves the parts made so far to the destructor; the caller just returns.
    bool Open(const std::filesystem::path& path, const char* encoderName,
              const std::function<void(AVCodecContext*)>& setup, const char* secondName = nullptr,
              const std::function<void(AVCodecContext*)>& secondSetup = {}) {
        if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0) return false;
        if (!first.Add(format, encoderName, setup)) return false;
        codec = first.codec;
        stream = first.stream;
        // Both streams must exist before the header is written, since the header describes them.
        if (secondName && !second.Add(format, secondName, secondSetup)) return false;
        if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        if (avformat_write_header(format, nullptr) < 0) return false;
        frame = av_frame_alloc();
        return frame != nullptr;
    }

    bool Finish() {
        // Encoders hold frames back, so they are flushed before the trailer closes the file.
        bool drained = Drain(codec, format, stream, nullptr);
        // The flush stands on the left of the `&&` so that the second encoder is emptied even if
        // the first one failed. The trailer below is likewise tried in either case.
        if (second.codec) drained = Drain(second.codec, format, second.stream, nullptr) && drained;
        return av_write_trailer(format) == 0 && drained;
    }
};

}  // namespace

void WriteWav(const std::filesystem::path& path, int sampleRate, int channels, double seconds) {
    // A fraction of a frame is dropped. Half a second at 22050 Hz gives 11025 frames, and in
    // stereo 11025 * 2 * 2 = 44100 bytes.
    const auto frames = static_cast<uint32_t>(sampleRate * seconds);
    const uint32_t bytes = frames * static_cast<uint32_t>(channels) * 2;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    // The RIFF size counts all that follows it: 4 bytes for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36, plus the samples.
    Put32(out, bytes + 36);
    out.write("WAVEfmt ", 8);
    // The format chunk's 16 bytes: type 1 for plain PCM, channels, sample rate, bytes per second,
    // bytes per frame and bits per sample.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    // Samples are interleaved by frame, and each channel carries the same tone.
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) Put16(out, static_cast<uint16_t>(Tone(i, sampleRate)));
}

bool WriteFlac(const std::filesystem::path& path, int sampleRate, double seconds) {
    std::filesystem::create_directories(path.parent_path());
    Writer writer;
    const bool opened = writer.Open(path, "flac", [&](AVCodecContext* codec) {
        codec->sample_fmt = AV_SAMPLE_FMT_S16;
        codec->sample_rate = sampleRate;
        av_channel_layout_default(&codec->ch_layout, 1);
        // One tick per sample, so a frame's `pts` is simply the index of its first sample.
        codec->time_base = {1, sampleRate};
    });
    if (!opened) return false;
    // An encoder that accepts any number of samples reports a frame size of 0; 4096 is used then.
    const int chunk = writer.codec->frame_size > 0 ? writer.codec->frame_size : 4096;
    const auto total = static_cast<int64_t>(sampleRate * seconds);
    for (int64_t done = 0; done < total; done += chunk) {
        AVFrame* frame = writer.frame;
        // The encoder may still refer to the last buffer, so each round lets go of it and
        // allocates a new one. This also clears the frame's fields, which is why they are all set
        // again.
        av_frame_unref(frame);
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = sampleRate;
        av_channel_layout_default(&frame->ch_layout, 1);
        // The last piece may be shorter: 10000 samples in chunks of 4096 go out as 4096, 4096 and
        // 1808. The count has to be set before the buffer is allocated, because it decides the
        // buffer's size.
        frame->nb_samples = static_cast<int>(std::min<int64_t>(chunk, total - done));
        if (av_frame_get_buffer(frame, 0) < 0) return false;
        auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) samples[i] = Tone(done + i, sampleRate);
        frame->pts = done;
        if (!Drain(writer.codec, writer.format, writer.stream, frame)) return false;
    }
    return writer.Finish();
}

// The whole tone of a movie's soundtrack, encoded piece by piece into the writer's second stream.
bool WriteSound(Writer& writer, const Mp4Sound& sound, int64_t total) {
    // Needs a writer that was opened with a second encoder. It uses a frame of its own and leaves
    // the picture's frame alone.
    AVCodecContext* codec = writer.second.codec;
    const int chunk = codec->frame_size > 0 ? codec->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    for (int64_t done = 0; ok && done < total; done += chunk) {
        av_frame_unref(frame);
        frame->format = codec->sample_fmt;
        frame->sample_rate = sound.sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        frame->nb_samples = chunk;  // the last piece is padded with silence
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int c = 0; ok && c < sound.channels; ++c) {
            // The format is planar: each channel has its own array of floats instead of taking
            // turns in one.
            auto* samples = reinterpret_cast<float*>(frame->extended_data[c]);
            // Dividing by 32768 brings the 16-bit tone into the range -1 to 1, so its peak of 8000
            // becomes about 0.244.
            for (int i = 0; i < chunk; ++i)
                samples[i] = done + i < total ? Tone(done + i, sound.sampleRate) / 32768.0f : 0.0f;
        }
        frame->pts = done;
        ok = ok && Drain(codec, writer.format, writer.second.stream, frame);
    }
    av_frame_free(&frame);
    return ok;
}

bool WriteMp4(const std::filesystem::path& path, int width, int height, int frames, int fps,
              const std::function<uint32_t(int)>& colour, const Mp4Sound* sound) {
    std::filesystem::create_directories(path.parent_path());
    Writer writer;
    const bool opened = writer.Open(
        path, "mpeg4",
        [&](AVCodecContext* codec) {
            codec->width = width;
            codec->height = height;
            codec->pix_fmt = AV_PIX_FMT_YUV420P;
            // One tick per picture, so the picture's number serves as its `pts` below.
            codec->time_base = {1, fps};
            codec->framerate = {fps, 1};
            codec->gop_size = 4;
            codec->bit_rate = 400000;
        },
        sound ? "aac" : nullptr,
        [&](AVCodecContext* codec) {
            // `sound` may be null, but this setup runs only when a second encoder name is given,
            // which is the case only with a sound.
            codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
            codec->sample_rate = sound->sampleRate;
            av_channel_layout_default(&codec->ch_layout, sound->channels);
            codec->time_base = {1, sound->sampleRate};
            codec->bit_rate = 64000;
        });
    if (!opened) return false;
    // The sound goes first: the muxer interleaves by time.
    if (sound && !WriteSound(writer, *sound, static_cast<int64_t>(sound->sampleRate) * frames / fps))
        return false;
    // Pictures are numbered from 0, and `colour` is asked once for each, in order.
    for (int n = 0; n < frames; ++n) {
        AVFrame* frame = writer.frame;
        av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        if (av_frame_get_buffer(frame, 0) < 0) return false;
        const uint32_t rgb = colour(n);
        // The colour is packed as 0xRRGGBB.
        const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // BT.601 limited range, as the decoder's default conversion reads it.
        const auto y = static_cast<uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
        // Pure red, 0xFF0000, gives y = 82, u = 90 and v = 240 after rounding.
        const auto u = static_cast<uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
        const auto v = static_cast<uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
        // Filled row by row because a row in memory (`linesize`) may be longer than the visible
        // width.
        for (int row = 0; row < height; ++row)
            std::fill_n(frame->data[0] + row * frame->linesize[0], width, y);
        // In 4:2:0 the two colour planes have half the width and half the height of the brightness
        // plane.
        for (int row = 0; row < height / 2; ++row) {
            std::fill_n(frame->data[1] + row * frame->linesize[1], width / 2, u);
            std::fill_n(frame->data[2] + row * frame->linesize[2], width / 2, v);
        }
        frame->pts = n;
        if (!Drain(writer.codec, writer.format, writer.stream, frame)) return false;
    }
    return writer.Finish();
}

}  // namespace corvx::testing
