// Opening a cut-scene file with FFmpeg. The file is outside input: only the MP4 family of containers is
// opened, only from the file system (a file named .mp4 could hold a playlist that points FFmpeg at other
// files or the network), and a file with more streams than a cut-scene has is refused.
#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace corvx {

class FfmpegCutSceneFile {
public:
    // More streams than this in one file is not a cut-scene.
    static constexpr unsigned MaxStreams = 16;

    // The opened file with its stream information read; raises std::runtime_error naming the file as
    // "The <kind> '<path>' ..." when it cannot be opened or read, or has too many streams.
    static AVFormatContext* Open(const std::string& path, const std::string& kind);
    // "The <kind> '<path>' <what>: <FFmpeg's text for error>" as a std::runtime_error.
    // Reads the file's next packet and hands it to `codec` when it belongs to `stream` (others are
    // dropped). Answers false at the end of the file, after the decoder was told to drain. A read error
    // raises "cannot be read to its end"; a packet the decoder refuses raises `undecodable`.
    static bool FeedNextPacket(AVFormatContext* format, AVCodecContext* codec, AVPacket* packet, int stream,
                               const std::string& kind, const std::string& path, const std::string& undecodable);
    [[noreturn]] static void Fail(const std::string& kind, const std::string& path, const std::string& what,
                                  int error);
};

}  // namespace corvx
