// The scripted options of the version notices: the version a run goes by and the update address, which
// may only name a server on this machine.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/RunVersion.h"
#include "host/HostOptions.h"
#include "host/UpdateChecker.h"

using namespace corvx;

// Runs the update address through its own parser, then through a full parse together with the
// pretended version, and lastly follows a pretended version into the update check. The first two
// tests look only at returned values and errors. The third changes the version held by RunVersion,
// which outlives the test, so it must end with a reset.
TEST(ScriptedNoticeOptions, TheUpdateAddressMustBeALoopbackHttpAddress) {
    EXPECT_EQ(HostOptions::ParseUpdateCheckUrl({"--sdl-frames", "3"}), std::nullopt);
    EXPECT_EQ(HostOptions::ParseUpdateCheckUrl({"--sdl-update-url", "http://127.0.0.1:8080/releases/latest"}),
              "http://127.0.0.1:8080/releases/latest");
    // 65535 is the highest port there is, and the path may be left out.
    EXPECT_EQ(HostOptions::ParseUpdateCheckUrl({"--sdl-update-url", "http://127.0.0.1:65535"}),
              "http://127.0.0.1:65535");
    // Several of these begin just like an accepted address, so comparing a prefix is not enough:
    // the host may run on after the last digit, or the text before an @ may be mere user
    // information with the real host behind it.
    for (const char* refused :
         {"https://api.example.com/latest", "http://127.0.0.1.example.com:80/", "http://127.0.0.1:/x",
          "http://localhost:80/", "http://127.0.0.1:80@evil.com/", "file:///etc/passwd", "",
          // Ports no socket can have, and a port that runs on into the host part.
          "http://127.0.0.1:99999/", "http://127.0.0.1:0/x", "http://127.0.0.1:65536", "http://127.0.0.1:8x/",
          "http://127.0.0.1:000000080/"}) {
        try {
            HostOptions::ParseUpdateCheckUrl({"--sdl-update-url", refused});
            ADD_FAILURE() << "accepted " << refused;
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Could not use the update address '") + refused +
                                                     "'; expected http://127.0.0.1:PORT/PATH.");
        }
    }
}

TEST(ScriptedNoticeOptions, AParsedRunCarriesTheVersionAndTheAddress) {
    const HostOptions options = HostOptions::Parse(
        {"--sdl-version", "3.0.0-prerelease.2", "--sdl-update-url", "http://127.0.0.1:9/latest"});
    EXPECT_EQ(options.PretendVersion, "3.0.0-prerelease.2");
    EXPECT_EQ(options.UpdateCheckUrl, "http://127.0.0.1:9/latest");
    EXPECT_EQ(HostOptions::Parse({}).PretendVersion, std::nullopt);
}

TEST(ScriptedNoticeOptions, APretendedVersionIsWhatTheUpdateCheckGoesByUntilReset) {
    // Holds only if no earlier test left a pretended version behind.
    EXPECT_EQ(RunVersion::Current(), AppVersion::Current());
    RunVersion::Pretend("1.2.3");
    EXPECT_EQ(UpdateChecker::GetCurrentVersionString(), "1.2.3");
    RunVersion::Reset();
    EXPECT_EQ(RunVersion::Current(), AppVersion::Current());
}
