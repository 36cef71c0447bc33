// How long FFmpeg stays loaded: while some object holds FFmpeg state (see FfmpegApi.h for the functions).
#pragma once

namespace corvx {

// Held by each object that keeps FFmpeg state (a decoder with its demuxer, contexts and frames) for as
// long as that state lives: when the last one is let go, the libraries are closed and the system takes
// back their code and tables (about 15 MiB with the hundred libraries they bring), which a game that
// plays a cut-scene now and then would otherwise carry for the rest of the run. Declare it before the
// state it guards, so that it is let go after that state is freed.
class FfmpegUse {
public:
    FfmpegUse();
    ~FfmpegUse();
    FfmpegUse(const FfmpegUse&) = delete;
    FfmpegUse& operator=(const FfmpegUse&) = delete;

    // Whether the libraries are loaded now (for tests).
    static bool Loaded();
};

}  // namespace corvx
