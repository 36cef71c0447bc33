// Binding the SDL_mixer functions from the library of the version the game was built against.
#include "host/audio/MixerApi.h"

#include <optional>
#include <stdexcept>

#include "host/posix/LazyLibrary.h"

namespace corvx {

namespace {

// Resolves the SDL_mixer functions once per process and keeps the outcome, either the filled table
// or the text of the failure. Mixer and TryMixer both read that stored outcome through Bound: the
// first turns a failure into an exception, the second into null and a reason. A failed load is
// therefore not tried again.
struct Binding {
    std::optional<MixerApi> api;
    std::string failure;
};

const Binding& Bound() {
    static const Binding binding = [] {
        // Static, so the library object outlives this lambda; the function pointers in the table
        // lead into it.
        static LazyLibrary library({"libSDL2_mixer-2.0.so.0"});
        Binding result;
        try {
            result.api = BindMixer(library);
        } catch (const std::exception& missing) {
            result.failure = missing.what();
        }
        return result;
    }();
    return binding;
}

}  // namespace

MixerApi BindMixer(LazyLibrary& library) {
    MixerApi api{};
// CORVX_BIND(Init) becomes library.Bind(api.Init, "Mix_Init"). A field added to MixerApi needs a
// line below, or it stays null.
#define CORVX_BIND(name) library.Bind(api.name, "Mix_" #name)
    CORVX_BIND(AllocateChannels);
    CORVX_BIND(CloseAudio);
    CORVX_BIND(FreeChunk);
    CORVX_BIND(FreeMusic);
    CORVX_BIND(HaltChannel);
    CORVX_BIND(HaltMusic);
    CORVX_BIND(Init);
    CORVX_BIND(LoadMUSType_RW);
    CORVX_BIND(LoadWAV_RW);
    CORVX_BIND(OpenAudioDevice);
    CORVX_BIND(Pause);
    CORVX_BIND(PauseMusic);
    CORVX_BIND(Paused);
    CORVX_BIND(PausedMusic);
    CORVX_BIND(PlayChannelTimed);
    CORVX_BIND(PlayMusic);
    CORVX_BIND(Playing);
    CORVX_BIND(PlayingMusic);
    CORVX_BIND(QuerySpec);
    CORVX_BIND(Quit);
    CORVX_BIND(Resume);
    CORVX_BIND(ResumeMusic);
    CORVX_BIND(SetPostMix);
#undef CORVX_BIND
    return api;
}

const MixerApi& Mixer() {
    const Binding& binding = Bound();
    if (!binding.api) throw std::runtime_error(binding.failure);
    return *binding.api;
}

const MixerApi* TryMixer(std::string& reason) {
    const Binding& binding = Bound();
    if (!binding.api) reason = binding.failure;
    return binding.api ? &*binding.api : nullptr;
}

}  // namespace corvx
