// SDL_mixer bound on first use: the installed library answers every function the audio backend calls,
// and a missing library is named in the failure rather than ending the program.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/audio/MixerApi.h"
#include "host/posix/LazyLibrary.h"

namespace corvx {
namespace {

TEST(MixerApi, TheInstalledLibraryAnswersEveryFunction) {
    std::string reason;
    const MixerApi* mixer = TryMixer(reason);
    ASSERT_NE(mixer, nullptr) << reason;
    EXPECT_EQ(&Mixer(), mixer);
    // The version the game was built against: the bound functions are the mixer's own.
    EXPECT_EQ(mixer->QuerySpec, &Mix_QuerySpec);
    EXPECT_EQ(mixer->PlayChannelTimed, &Mix_PlayChannelTimed);
    EXPECT_EQ(mixer->SetPostMix, &Mix_SetPostMix);
}

TEST(MixerApi, AMissingLibraryOrFunctionIsNamedInTheFailure) {
    const struct {
        const char* library;
        const char* named;
    } cases[] = {
        {"libcorvx-no-such-mixer.so.0", "libcorvx-no-such-mixer.so.0"},
        // A library without the mixer's functions: the first one it lacks.
        {"libm.so.6", "Mix_AllocateChannels"},
    };
    for (const auto& c : cases) {
        LazyLibrary library({c.library});
        try {
            BindMixer(library);
            ADD_FAILURE() << c.library << " was bound as the mixer";
        } catch (const std::runtime_error& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.named), std::string::npos) << failure.what();
        }
    }
}

}  // namespace
}  // namespace corvx
