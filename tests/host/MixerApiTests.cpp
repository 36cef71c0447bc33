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

TEST(MixerApi, AMissingLibraryIsNamedInTheFailure) {
    LazyLibrary missing({"libcorvx-no-such-mixer.so.0"});
    try {
        BindMixer(missing);
        FAIL() << "a missing mixer was bound";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("libcorvx-no-such-mixer.so.0"), std::string::npos)
            << failure.what();
    }
    // A library without the mixer's functions names the first one it lacks.
    LazyLibrary wrong({"libm.so.6"});
    try {
        BindMixer(wrong);
        FAIL() << "libm passed for the mixer";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("Mix_AllocateChannels"), std::string::npos)
            << failure.what();
    }
}

}  // namespace
}  // namespace corvx
