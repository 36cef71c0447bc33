// Opening a cut-scene file with FFmpeg. The file is outside input: only the MP4 family of containers is
// opened, only from the file system (a file named .mp4 could hold a playlist that points FFmpeg at other
// files or the network), and a file with more streams than a cut-scene has is refused.
#pragma once

#include <functional>
#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace corvx {

class FfmpegCutSceneFile {
public:
    // More streams than this in one file is not a cut-scene.
    static constexpr unsigned MaxStreams = 16;

    // The opened file with its stream information read (from the header alone when it describes every
    // stream: codec, picture size, sound rate and channels); raises std::runtime_error naming the file as
    // "The <kind> '<path>' ..." when it cannot be opened or read, or has too many streams.
    static AVFormatContext* Open(const std::string& path, const std::string& kind);
    // "The <kind> '<path>' <what>: <FFmpeg's text for error>" as a std::runtime_error.
    // Reads the file's next packet and hands it to `codec` when it belongs to `stream` (others are
    // dropped). Answers false at the end of the file, after the decoder was told to drain. A read error
    // raises "cannot be read to its end"; a packet the decoder refuses raises `undecodable`.
    static bool FeedNextPacket(AVFormatContext* format, AVCodecContext* codec, AVPacket* packet, int stream,
                               const std::string& kind, const std::string& path,
                               const std::string& undecodable);
    // Keeps only `stream` of the file (the others are skipped while reading) and opens `decoder` for it
    // with the stream's parameters; `configure` may set decoder options before it starts. The caller
    // owns the context; on failure nothing is left allocated and the error is raised as by Fail.
    static AVCodecContext* OpenDecoder(AVFormatContext* format, int stream, const AVCodec* decoder,
                                       const std::string& kind, const std::string& path,
                                       const std::function<void(AVCodecContext&)>& configure = {});
    // Whether every stream of the opened file has its codec and, for pictures, its size and, for sound,
    // its rate and channels, so that nothing needs to be decoded to learn them.
    static bool HeaderDescribesStreams(const AVFormatContext* format);
    [[noreturn]] static void Fail(const std::string& kind, const std::string& path, const std::string& what,
                                  int error);
};

}  // namespace corvx
