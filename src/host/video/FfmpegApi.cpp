// Binding the FFmpeg functions from the libraries of the version the game was built against.
#include "host/video/FfmpegApi.h"

#include <mutex>
#include <optional>
#include <string>

#include "host/posix/LazyLibrary.h"
#include "host/video/FfmpegUse.h"

namespace corvx {

namespace {

// Resolves the FFmpeg functions into one table on first use and unloads the libraries when the
// last FfmpegUse goes. Ffmpeg() fills the table under the state's lock and returns a reference
// into it, which is used after the lock is released. A caller therefore has to hold an FfmpegUse
// for as long as it uses that reference or anything FFmpeg allocated.
#define CORVX_SONAME(library, major) std::string(library ".so.") + std::to_string(major)

// Each name carries the major version of the headers compiled in, because struct layouts may
// differ between majors: a LIBAVUTIL_VERSION_MAJOR of 59 gives "libavutil.so.59".
struct FfmpegLibraries {
    LazyLibrary util{{CORVX_SONAME("libavutil", LIBAVUTIL_VERSION_MAJOR)}};
    LazyLibrary codec{{CORVX_SONAME("libavcodec", LIBAVCODEC_VERSION_MAJOR)}};
    LazyLibrary format{{CORVX_SONAME("libavformat", LIBAVFORMAT_VERSION_MAJOR)}};
    LazyLibrary resample{{CORVX_SONAME("libswresample", LIBSWRESAMPLE_VERSION_MAJOR)}};
    LazyLibrary scale{{CORVX_SONAME("libswscale", LIBSWSCALE_VERSION_MAJOR)}};
};

#undef CORVX_SONAME

// The libraries, the functions bound from them and how many FfmpegUse are held, under one lock.
struct FfmpegState {
    std::mutex lock;
    FfmpegLibraries libraries;
    // Stays empty when Bind throws, so a partly filled table is not handed out.
    std::optional<FfmpegApi> bound;
    int uses = 0;
};

FfmpegState& State() {
    static FfmpegState state;
    return state;
}

FfmpegApi Bind(FfmpegLibraries& libraries) {
    FfmpegApi api{};
// One name gives both the field and the symbol: CORVX_BIND(util, av_dict_set) becomes
// libraries.util.Bind(api.av_dict_set, "av_dict_set").
#define CORVX_BIND(library, name) libraries.library.Bind(api.name, #name)
    CORVX_BIND(util, av_channel_layout_check);
    CORVX_BIND(util, av_channel_layout_copy);
    CORVX_BIND(util, av_channel_layout_default);
    CORVX_BIND(util, av_channel_layout_uninit);
    CORVX_BIND(util, av_dict_free);
    CORVX_BIND(util, av_dict_set);
    CORVX_BIND(util, av_frame_alloc);
    CORVX_BIND(util, av_frame_free);
    CORVX_BIND(util, av_frame_unref);
    CORVX_BIND(util, av_frame_move_ref);
    CORVX_BIND(util, av_strerror);
    CORVX_BIND(codec, av_packet_alloc);
    CORVX_BIND(codec, av_packet_free);
    CORVX_BIND(codec, av_packet_unref);
    CORVX_BIND(codec, avcodec_alloc_context3);
    CORVX_BIND(codec, avcodec_free_context);
    CORVX_BIND(codec, avcodec_open2);
    CORVX_BIND(codec, avcodec_parameters_to_context);
    CORVX_BIND(codec, avcodec_receive_frame);
    CORVX_BIND(codec, avcodec_send_packet);
    CORVX_BIND(format, av_find_best_stream);
    CORVX_BIND(format, av_find_input_format);
    CORVX_BIND(format, av_read_frame);
    CORVX_BIND(format, avformat_close_input);
    CORVX_BIND(format, avformat_find_stream_info);
    CORVX_BIND(format, avformat_open_input);
    CORVX_BIND(resample, swr_alloc_set_opts2);
    CORVX_BIND(resample, swr_convert);
    CORVX_BIND(resample, swr_free);
    CORVX_BIND(resample, swr_get_out_samples);
    CORVX_BIND(resample, swr_init);
    CORVX_BIND(scale, sws_freeContext);
    CORVX_BIND(scale, sws_getCachedContext);
    CORVX_BIND(scale, sws_getCoefficients);
    CORVX_BIND(scale, sws_scale);
    CORVX_BIND(scale, sws_setColorspaceDetails);
#undef CORVX_BIND
    return api;
}

}  // namespace

const FfmpegApi& Ffmpeg() {
    // A failed binding is tried again at the next cut-scene (and fails again with the same message).
    FfmpegState& state = State();
    std::lock_guard guard(state.lock);
    if (!state.bound) state.bound = Bind(state.libraries);
    return *state.bound;
}

FfmpegUse::FfmpegUse() {
    FfmpegState& state = State();
    std::lock_guard guard(state.lock);
    ++state.uses;
}

FfmpegUse::~FfmpegUse() {
    FfmpegState& state = State();
    std::lock_guard guard(state.lock);
    // With two uses held, the first destructor brings the count to 1 and leaves everything loaded;
    // the second reaches 0 and unloads.
    if (--state.uses > 0) return;
    // The table points into the libraries closed below, so it goes first; the next Ffmpeg() then
    // binds afresh.
    state.bound.reset();
    // The reverse of the order they depend on each other.
    for (LazyLibrary* library : {&state.libraries.scale, &state.libraries.resample, &state.libraries.format,
                                 &state.libraries.codec, &state.libraries.util})
        library->Close();
}

bool FfmpegUse::Loaded() {
    FfmpegState& state = State();
    std::lock_guard guard(state.lock);
    // libavcodec alone stands for the whole set here.
    return state.libraries.codec.IsOpen();
}

}  // namespace corvx
