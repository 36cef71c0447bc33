// The release check against a server on 127.0.0.1: newer, same, missing, malformed, oversized, slow
// and hostile answers, the start rules and the version rules.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/LocalServers.h"
#include "host/UpdateChecker.h"
#include "support/CapturingLog.h"

using namespace corvx;
using namespace corvx::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto Bound = 10s;  // generous: each check here ends in well under a second

// Only the address asked is local. The page and host keep their public values, so the link rules
// are tested with a realistic host. The 3 s time-out is shorter than Bound, so a stuck check ends
// by itself before WaitUntilIdle gives up.
UpdateCheckSettings LocalSettings(const LocalHttpServer& server) {
    UpdateCheckSettings settings = UpdateCheckSettings::FromBuild();
    settings.LatestReleaseUrl = server.Url("/repos/corvanta/corvanta/releases/latest");
    settings.ReleasesPageUrl = "https://github.com/corvanta/corvanta/releases";
    settings.ReleasePageHost = "github.com";
    settings.Timeout = 3000ms;
    return settings;
}

// Without a flag the check is switched on. The flag is read through the pointer at each call, so a
// test can change it after the checker is built, and it must outlive the checker. The version is
// copied into its lambda.
UpdateCheckSources Sources(std::string version, bool* enabled = nullptr) {
    UpdateCheckSources sources;
    sources.IsEnabled = [enabled] { return enabled ? *enabled : true; };
    sources.CurrentVersion = [version] { return version; };
    return sources;
}

struct CheckOutcome {
    bool Found = false;
    UpdateInfo Info;
    // RunCheck appends each event name it finds, so a check that logged two would give a joined
    // text such as "UpToDateCheckFailed" and fail the comparison.
    std::string Event;      // the one UpdateCheck event logged
    std::string Exception;  // the failure it carries, if any
};

// Runs one whole check against a server of its own. Locals are destroyed in reverse order, so the
// checker goes first, then the server, and the log capture last; this keeps both alive for as long
// as the checker might use them.
CheckOutcome RunCheck(const LocalHttpServer::Reply& reply, std::string running = "1.4.0") {
    ScopedLogCapture capture;
    LocalHttpServer server(reply);
    UpdateCheckSettings settings = LocalSettings(server);
    UpdateChecker checker(settings, Sources(running));
    checker.StartIfNeeded();
    // Not an ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(checker.WaitUntilIdle(Bound));
    CheckOutcome outcome;
    outcome.Found = checker.TryConsumeUpdate(outcome.Info);
    for (const CapturedEntry& entry : capture->Entries())
        if (entry.category == "UpdateCheck") {
            outcome.Event += entry.eventName;
            outcome.Exception += entry.exception;
        }
    return outcome;
}

// Nothing is escaped, so a tag or page holding a quote or a backslash would break the JSON.
std::string Release(const std::string& tag, const std::string& page) {
    return R"({"tag_name":")" + tag + R"(","html_url":")" + page + R"(","draft":false})";
}

}  // namespace

TEST(UpdateChecker, NewerReleaseIsHandedOutOnceWithItsPage) {
    ScopedLogCapture capture;
    LocalHttpServer server(
        {200, Release("v1.4.1", "https://github.com/corvanta/corvanta/releases/tag/v1.4.1")});
    UpdateChecker checker(LocalSettings(server), Sources("1.4.0"));
    checker.StartIfNeeded();
    ASSERT_TRUE(checker.WaitUntilIdle(Bound));

    UpdateInfo info;
    ASSERT_TRUE(checker.TryConsumeUpdate(info));
    EXPECT_EQ(info.CurrentVersion, "1.4.0");
    EXPECT_EQ(info.LatestVersion, "1.4.1");
    EXPECT_EQ(info.ReleaseUrl, "https://github.com/corvanta/corvanta/releases/tag/v1.4.1");
    // Taking the update clears it, so the player is not told twice about one release.
    EXPECT_FALSE(checker.TryConsumeUpdate(info));
    EXPECT_TRUE(capture->Contains("Update available: 1.4.0 -> 1.4.1", "UpdateAvailable"));

    const std::string request = server.LastRequest();
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // request begins with exactly this line.
    EXPECT_EQ(request.rfind("GET /repos/corvanta/corvanta/releases/latest HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("User-Agent: Corvanta-UpdateChecker/1\r\n"), std::string::npos);
    EXPECT_NE(request.find("Accept: application/vnd.github+json\r\n"), std::string::npos);
    EXPECT_NE(request.find("X-GitHub-Api-Version: 2022-11-28\r\n"), std::string::npos);
}

TEST(UpdateChecker, AnswersDecideBetweenUpdateUpToDateAndFailure) {
    const std::string page = "https://github.com/corvanta/corvanta/releases/tag/x";
    // Well-formed JSON with a newer tag and 1,048,576 padding characters, so nothing but its size
    // can make the check fail.
    const std::string huge = R"({"tag_name":"v9.0","pad":")" + std::string(1 << 20, 'a') + R"("})";
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        std::string running;
        bool found;
        const char* event;
    };
    // A readable answer without a usable version counts as "UpToDate", while broken JSON or a
    // field of the wrong type is "CheckFailed". The same holds for a running version that cannot
    // be parsed: there is nothing to compare, so no update is offered. The oversized body is sent
    // with and without a length, so the limit cannot rest on the announced length alone.
    const Case cases[] = {
        {"same", {200, Release("v1.4.0", page)}, "1.4.0", false, "UpToDate"},
        {"older", {200, Release("1.3.9", page)}, "1.4.0", false, "UpToDate"},
        {"build component makes it newer", {200, Release("1.4.0", page)}, "1.4", true, "UpdateAvailable"},
        {"blank body", {200, "  \n"}, "1.4.0", false, "UpToDate"},
        {"tag missing", {200, R"({"html_url":null})"}, "1.4.0", false, "UpToDate"},
        {"tag without a version", {200, R"({"tag_name":"nightly"})"}, "1.4.0", false, "UpToDate"},
        {"running version unparsable", {200, Release("v2.0", page)}, "Unknown", false, "UpToDate"},
        {"not JSON", {200, "{\"tag_name\": \"v2.0\""}, "1.4.0", false, "CheckFailed"},
        {"root is an array", {200, R"([{"tag_name":"v2.0"}])"}, "1.4.0", false, "CheckFailed"},
        {"tag is a number", {200, R"({"tag_name":2.0})"}, "1.4.0", false, "CheckFailed"},
        {"page is an object",
         {200, R"({"tag_name":"v2.0","html_url":{"a":1}})"},
         "1.4.0",
         false,
         "CheckFailed"},
        {"huge with length", {200, huge}, "1.4.0", false, "CheckFailed"},
        {"huge without length", {200, huge, 0ms, false}, "1.4.0", false, "CheckFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckOutcome outcome = RunCheck(c.reply, c.running);
        EXPECT_EQ(outcome.Found, c.found);
        EXPECT_EQ(outcome.Event, c.event);
    }
}

// An answer that is not a success says nothing about the releases: "Up to date" would be false. The
// check failed, and its log line names the status.
TEST(UpdateChecker, AnAnswerOutsideTheSuccessRangeIsAFailedCheckNamingItsStatus) {
    const std::string page = "https://github.com/corvanta/corvanta/releases/tag/x";
    // The bodies are chosen to mislead a check that ignores the status: 500 carries a newer
    // release and 403 the running one. The redirect must be reported as 302 itself, which shows
    // that its target is not followed.
    const std::pair<LocalHttpServer::Reply, std::string> cases[] = {
        {{404, R"({"message":"Not Found"})"}, "404"},
        {{500, Release("v2.0", page)}, "500"},
        {{302, "", 0ms, true, "Location: http://127.0.0.1:1/elsewhere\r\n"}, "302"},
        {{403, Release("v1.4.0", page)}, "403"},
    };
    for (const auto& [reply, status] : cases) {
        SCOPED_TRACE(status);
        const CheckOutcome outcome = RunCheck(reply);
        EXPECT_FALSE(outcome.Found);
        EXPECT_EQ(outcome.Event, "CheckFailed");
        EXPECT_NE(outcome.Exception.find("The update server answered with HTTP status " + status + "."),
                  std::string::npos)
            << outcome.Exception;
    }
}

TEST(UpdateChecker, SlowAnswerFailsAtTheTimeout) {
    ScopedLogCapture capture;
    LocalHttpServer server({200, Release("v9.9", "https://github.com/a"), 20s});
    UpdateCheckSettings settings = LocalSettings(server);
    // Far below the 20 s the server waits, so the time-out is what ends the check.
    settings.Timeout = 200ms;
    UpdateChecker checker(settings, Sources("1.4.0"));
    const auto start = std::chrono::steady_clock::now();
    checker.StartIfNeeded();
    ASSERT_TRUE(checker.WaitUntilIdle(Bound));
    // Compared with the wide Bound instead of 200 ms, so a busy machine does not fail the test,
    // yet still well short of the server's 20 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, Bound);
    UpdateInfo info;
    EXPECT_FALSE(checker.TryConsumeUpdate(info));
    EXPECT_TRUE(capture->Contains("Update check did not complete.", "CheckFailed"));
}

TEST(UpdateChecker, CancelEndsARunningCheckWithoutWaitingForTheServer) {
    ScopedLogCapture capture;
    LocalHttpServer server({200, Release("v9.9", "https://github.com/a"), 20s});
    UpdateCheckSettings settings = LocalSettings(server);
    settings.Timeout = 5000ms;
    UpdateChecker checker(settings, Sources("1.4.0"));
    checker.StartIfNeeded();
    // Waits until the server has the request. Cancelling earlier could hit a check that had not
    // reached the network yet, which is a different case.
    ASSERT_TRUE(PollUntil([&] { return server.Requests() == 1; }, Bound));
    const auto start = std::chrono::steady_clock::now();
    checker.Cancel();
    // Cancel never waits past the time-out; the server would have answered only after 20 s.
    EXPECT_LE(std::chrono::steady_clock::now() - start, settings.Timeout + 1s);
    EXPECT_TRUE(checker.WaitUntilIdle(Bound));
    // A cancelled check leaves the same log entry as one that timed out.
    EXPECT_TRUE(capture->Contains("Update check did not complete.", "CheckFailed"));
}

TEST(UpdateChecker, HostileReleaseLinkFallsBackToTheReleasesPage) {
    // The update itself is still offered; only its link is replaced by the general releases page.
    const CheckOutcome outcome = RunCheck({200, Release("v2.0", "https://evil.example/corvanta/setup.sh")});
    ASSERT_TRUE(outcome.Found);
    EXPECT_EQ(outcome.Info.ReleaseUrl, "https://github.com/corvanta/corvanta/releases");

    UpdateCheckSettings settings;
    settings.ReleasesPageUrl = "https://github.com/corvanta/corvanta/releases";
    settings.ReleasePageHost = "github.com";
    const std::string fallback = settings.ReleasesPageUrl;
    // A link is kept when its scheme is https and its host is exactly the expected one, both in
    // any letter case. User names, ports, backslashes, blanks and line breaks lead to the
    // fallback, even where the host after the @ is the right one. A longer host that merely begins
    // with the expected name is refused too.
    const struct {
        const char* link;
        bool kept;
    } links[] = {
        {"https://github.com/corvanta/corvanta/releases/tag/v2.0", true},
        {"HTTPS://GitHub.com/corvanta/corvanta/releases/tag/v2.0", true},
        {"https://github.com", true},
        {"http://github.com/corvanta/corvanta/releases/tag/v2.0", false},
        {"https://github.com.evil.example/x", false},
        {"https://evil.example@github.com/x", false},
        {"https://github.com@evil.example/x", false},
        {"https://github.com:8443/x", false},
        {"https://evil.example\\@github.com/", false},
        {"https://github.com/x y", false},
        {"https://github.com/x\n", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"//github.com/x", false},
        {"https://", false},
    };
    for (const auto& entry : links) {
        SCOPED_TRACE(entry.link);
        EXPECT_EQ(UpdateChecker::ChooseReleasePage(settings, entry.link), entry.kept ? entry.link : fallback);
    }
}

TEST(UpdateChecker, StartsAtMostOnceAndNeverForDevelopmentBuilds) {
    LocalHttpServer server({200, Release("v2.0", "https://github.com/a")});
    {
        bool enabled = false;
        UpdateChecker checker(LocalSettings(server), Sources("1.4.0", &enabled));
        // This call uses up the checker's single start although the check is switched off, which
        // is why the later call does nothing.
        checker.StartIfNeeded();
        enabled = true;
        checker.StartIfNeeded();  // switched on later in the same process: still nothing
        EXPECT_TRUE(checker.WaitUntilIdle(Bound));
    }
    // A plus suffix or one of these words marks a development build, whatever the case of its
    // letters.
    for (const char* version : {"1.4.0+3f2a9c1", "1.4.0-DIRTY", "1.4.0-PreRelease"}) {
        UpdateChecker checker(LocalSettings(server), Sources(version));
        checker.StartIfNeeded();
        EXPECT_TRUE(checker.WaitUntilIdle(Bound));
    }
    // Covers the switched-off checker and the three development versions together, since they
    // share one server.
    EXPECT_EQ(server.Requests(), 0);

    UpdateChecker checker(LocalSettings(server), Sources("1.4.0"));
    checker.StartIfNeeded();
    checker.StartIfNeeded();
    ASSERT_TRUE(checker.WaitUntilIdle(Bound));
    // Two starts made one request. It also proves that the server can be reached, so the zero
    // above was not due to a broken address.
    EXPECT_EQ(server.Requests(), 1);
}

TEST(UpdateChecker, VersionTextsParseCompareAndNormalise) {
    // A version needs two to four numbers. Text before it and a suffix after it are ignored, as is
    // a final dot, and leading zeros vanish: "v01.04" gives "1.4". An empty part as in "1..2"
    // fails, and so does 99999999999, which is too large for 32 bits.
    const struct {
        const char* text;
        const char* parsed;  // nullptr: fails
    } cases[] = {
        {"v1.4.0", "1.4.0"},    {"1.4.0-beta", "1.4.0"}, {"release 2.1.", "2.1"}, {"7", nullptr},
        {"", nullptr},          {"   ", nullptr},        {"v", nullptr},          {"1.2.3.4", "1.2.3.4"},
        {"1.2.3.4.5", nullptr}, {"v01.04", "1.4"},       {"1..2", nullptr},       {"99999999999.1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReleaseVersion version;
        ASSERT_EQ(UpdateChecker::TryParseVersion(c.text, version), c.parsed != nullptr);
        // A null expected text must not reach the comparison, as a std::string cannot be compared
        // with a null pointer.
        if (c.parsed) {
            EXPECT_EQ(version.ToString(), c.parsed);
        }
    }
    ReleaseVersion a, b;
    ASSERT_TRUE(UpdateChecker::TryParseVersion("1.4", a));
    ASSERT_TRUE(UpdateChecker::TryParseVersion("1.4.0", b));
    // A missing part ranks below an explicit zero, so 1.4 is older than 1.4.0.
    EXPECT_LT(a, b);
    // Parts compare as numbers: 10 is above 4, although "1.10" sorts before "1.4" as text.
    ASSERT_TRUE(UpdateChecker::TryParseVersion("1.10", b));
    EXPECT_LT(a, b);

    EXPECT_TRUE(UpdateChecker::IsDirtyVersion("1.0+abc"));
    EXPECT_TRUE(UpdateChecker::IsDirtyVersion("1.0-Dirty"));
    // A blank version is not taken for a development build.
    EXPECT_FALSE(UpdateChecker::IsDirtyVersion("  "));
    EXPECT_FALSE(UpdateChecker::IsDirtyVersion("1.0.0"));
}

TEST(UpdateChecker, AReleaseBuildAsksTheServerAndTheServiceHandsTheAnswerOnADevelopmentBuildDoesNot) {
    LocalHttpServer server(
        {200, Release("v0.2.0", "https://github.com/corvanta/corvanta/releases/tag/v0.2.0")});
    // The version text a release build carries: the plain number from the build settings.
    auto release = std::make_shared<UpdateChecker>(LocalSettings(server), Sources("0.1.0"));
    // The service shares the checker, so the test can wait on the checker and then take the result
    // through the service.
    DesktopUpdateService service(release);
    service.StartIfNeeded();
    ASSERT_TRUE(release->WaitUntilIdle(Bound));
    EXPECT_EQ(server.Requests(), 1);
    UpdateInfo info;
    ASSERT_TRUE(service.TryConsumeUpdate(info));
    EXPECT_EQ(info.CurrentVersion, "0.1.0");
    EXPECT_EQ(info.LatestVersion, "0.2.0");
    EXPECT_FALSE(service.TryConsumeUpdate(info));

    // This test program is a development build: its version names the commit, and it never asks.
    UpdateCheckSources game = UpdateCheckSources::FromGame();
    // Switched on by force, so the version text is the only thing left that can stop the request.
    game.IsEnabled = [] { return true; };
    // A build whose version carries no such mark would be allowed to ask, so this part is left out
    // for it.
    if (UpdateChecker::IsDirtyVersion(game.CurrentVersion())) {
        auto development = std::make_shared<UpdateChecker>(LocalSettings(server), game);
        development->StartIfNeeded();
        EXPECT_TRUE(development->WaitUntilIdle(Bound));
        // Still the single request of the release checker above.
        EXPECT_EQ(server.Requests(), 1);
    }
}
