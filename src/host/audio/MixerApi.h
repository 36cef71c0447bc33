// The SDL_mixer functions the audio backend calls, bound when audio is first opened (LazyLibrary): the
// mixer brings some twenty libraries of decoders with it, and loading them when the program starts held
// up every start, and the OpenGL probe child's, which never plays a sound.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace corvx {

struct MixerApi {
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_LoadMUSType_RW) LoadMUSType_RW;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_Paused) Paused;
    decltype(&::Mix_PausedMusic) PausedMusic;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_SetPostMix) SetPostMix;
};

class LazyLibrary;

// Every function from `library`; throws std::runtime_error naming the library or the function missing.
MixerApi BindMixer(LazyLibrary& library);
// The bound functions; the first call loads SDL_mixer and throws std::runtime_error naming the library
// when it is missing. Safe from any thread.
const MixerApi& Mixer();
// As Mixer, but null when SDL_mixer cannot be loaded; `reason` then says why.
const MixerApi* TryMixer(std::string& reason);

}  // namespace corvx
