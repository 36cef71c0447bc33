// The restricted opening of cut-scene files shared by the picture and the soundtrack decoders.
#include "host/video/FfmpegCutSceneFile.h"

#include "host/video/FfmpegApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <new>
#include <stdexcept>

namespace corvx {

// Opens an MP4 file, starts a decoder for one of its streams and feeds that decoder packet by
// packet, turning FFmpeg error codes into exceptions that name the file. A caller goes through
// Open, picks a stream, calls OpenDecoder, then alternates receiving frames with FeedNextPacket
// until that answers false. Nothing is remembered between calls: the contexts and the packet
// belong to the caller. Fail releases nothing, so whatever a method allocated itself must be freed
// before the exception leaves it.
void FfmpegCutSceneFile::Fail(const std::string& kind, const std::string& path, const std::string& what,
                              int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Ffmpeg().av_strerror(error, text, sizeof text);
    throw std::runtime_error("The " + kind + " '" + path + "' " + what + ": " + text);
}

bool FfmpegCutSceneFile::HeaderDescribesStreams(const AVFormatContext* format) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        // This applies to streams of every type, so even a data track with an unknown codec sends
        // Open on to probing.
        if (parameters->codec_id == AV_CODEC_ID_NONE) return false;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO &&
            (parameters->width <= 0 || parameters->height <= 0))
            return false;
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO &&
            (parameters->sample_rate <= 0 || parameters->ch_layout.nb_channels <= 0))
            return false;
    }
    return true;
}

AVFormatContext* FfmpegCutSceneFile::Open(const std::string& path, const std::string& kind) {
    const AVInputFormat* mp4 = Ffmpeg().av_find_input_format("mp4");
    AVDictionary* options = nullptr;
    Ffmpeg().av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int opened = Ffmpeg().avformat_open_input(&format, path.c_str(), mp4, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed
    // whether or not the opening worked.
    Ffmpeg().av_dict_free(&options);
    // A failed avformat_open_input has already freed the context, so there is nothing to close
    // here.
    if (opened < 0) Fail(kind, path, "cannot open the file", opened);
    // 16 streams pass and 17 are refused. The count is copied first because closing the input
    // frees the context it is read from.
    if (format->nb_streams > MaxStreams) {
        const unsigned streams = format->nb_streams;
        Ffmpeg().avformat_close_input(&format);
        throw std::runtime_error("The " + kind + " '" + path + "' has " + std::to_string(streams) +
                                 " streams; at most " + std::to_string(MaxStreams) + " are read.");
    }
    // The MP4 header already gives what the decoders are opened with: the picture's size, and the
    // sound's rate and channels (for AAC read from the codec's own set-up bytes, not the sample entry's
    // placeholders). Probing the streams by decoding their first packets would only cost decoders of its
    // own (about 1.4 MiB for a 720p movie); it is done only for a file whose header leaves one out.
    if (HeaderDescribesStreams(format)) return format;
    if (const int found = Ffmpeg().avformat_find_stream_info(format, nullptr); found < 0) {
        Ffmpeg().avformat_close_input(&format);
        Fail(kind, path, "cannot read the stream information", found);
    }
    return format;
}

bool FfmpegCutSceneFile::FeedNextPacket(AVFormatContext* format, AVCodecContext* codec, AVPacket* packet,
                                        int stream, const std::string& kind, const std::string& path,
                                        const std::string& undecodable) {
    const int read = Ffmpeg().av_read_frame(format, packet);
    if (read == AVERROR_EOF) {
        // The null packet switches the decoder to draining: it hands out the frames it still holds
        // and then reports the end.
        Ffmpeg().avcodec_send_packet(codec, nullptr);
        return false;
    }
    if (read < 0) Fail(kind, path, "cannot be read to its end", read);
    // True means only that the file may have more, not that the decoder received something.
    if (packet->stream_index != stream) {
        Ffmpeg().av_packet_unref(packet);
        return true;
    }
    const int sent = Ffmpeg().avcodec_send_packet(codec, packet);
    Ffmpeg().av_packet_unref(packet);
    // EAGAIN means the decoder has frames to be received first; a caller that receives until the
    // decoder asks for input does not meet it.
    if (sent < 0 && sent != AVERROR(EAGAIN)) Fail(kind, path, undecodable, sent);
    return true;
}

AVCodecContext* FfmpegCutSceneFile::OpenDecoder(AVFormatContext* format, int stream, const AVCodec* decoder,
                                                const std::string& kind, const std::string& path,
                                                const std::function<void(AVCodecContext&)>& configure) {
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
    AVCodecContext* codec = Ffmpeg().avcodec_alloc_context3(decoder);
    if (!codec) throw std::bad_alloc();
    try {
        if (const int copied =
                Ffmpeg().avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
            copied < 0)
            Fail(kind, path, "has unreadable codec parameters", copied);
        // Runs after the stream's parameters are copied, which could overwrite its settings, and
        // before avcodec_open2, which fixes most options.
        if (configure) configure(*codec);
        if (const int started = Ffmpeg().avcodec_open2(codec, decoder, nullptr); started < 0)
            Fail(kind, path, "cannot start its decoder", started);
    } catch (...) {
        // Also reached when configure throws. Only the codec context is freed; the file stays open
        // for the caller to close.
        Ffmpeg().avcodec_free_context(&codec);
        throw;
    }
    return codec;
}

}  // namespace corvx
