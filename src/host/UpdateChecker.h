// The background check for a newer release: one HTTP GET through libcurl to the release service,
// the version comparison, and the result handed to the menu once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "core/Log.h"
#include "platform/IUpdateService.h"

namespace corvx {

class UpdateCheckerLog {
public:
    static constexpr LogEvent CheckFailed{4105, "CheckFailed", LogLevel::Information,
                                          "Update check did not complete."};
    static constexpr LogEvent UpdateAvailable{4106, "UpdateAvailable", LogLevel::Information,
                                              "Update available: {Current} -> {Latest}"};
    static constexpr LogEvent UpToDate{4107, "UpToDate", LogLevel::Information, "Up to date on {Current}."};
};

// Where and how the check asks. The addresses are build configuration: a build may define
// CORVX_UPDATE_RELEASE_API, CORVX_UPDATE_RELEASES_PAGE and CORVX_UPDATE_RELEASE_HOST to point the check
// at its own repository; tests point it at a local server.
struct UpdateCheckSettings {
    std::string LatestReleaseUrl;  // the REST resource of the latest release
    std::string ReleasesPageUrl;   // opened when the answer names no acceptable release page
    std::string ReleasePageHost;   // the only host a release page from the answer may be on (https only)
    std::chrono::milliseconds Timeout{6000};  // the whole request, connection included
    std::size_t MaxAnswerBytes = 256 * 1024;  // a longer body is a failed check, not a parsed one

    // The values this build was configured with.
    static UpdateCheckSettings FromBuild();
};

// Two to four whole numbers; a component not given is -1, so 1.4 is older than 1.4.0.
struct ReleaseVersion {
    int32_t Parts[4] = {-1, -1, -1, -1};

    // The components that were given, joined by dots ("v01.4" gives "1.4").
    std::string ToString() const;
    auto operator<=>(const ReleaseVersion& other) const = default;
};

// What the check may read and ask besides the network; tests replace these.
struct UpdateCheckSources {
    std::function<bool()> IsEnabled;              // "PREFS_UPDATE_CHECK"
    std::function<std::string()> CurrentVersion;  // the running version text

    static UpdateCheckSources FromGame();
};

class UpdateChecker {
public:
    UpdateChecker(UpdateCheckSettings settings, UpdateCheckSources sources);
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Starts the background check at most once per object; returns at once. A check skipped for the
    // preference or a development build is never started later.
    void StartIfNeeded();
    // True with the result the first time it is called after a newer release was found.
    bool TryConsumeUpdate(UpdateInfo& info);
    // Stops a running check and waits for it at most the request time-out; safe to call again.
    void Cancel();
    // Waits up to `limit` for a started check to end; true when none is running.
    bool WaitUntilIdle(std::chrono::milliseconds limit);

    // The program's version text, or "Unknown".
    static std::string GetCurrentVersionString();
    // Not blank and containing "dirty" (any case) or "+" (build metadata).
    static bool IsDirtyVersion(std::string_view text);
    static bool TryParseVersion(std::string_view text, ReleaseVersion& version);

    // One request, run on the calling thread; none when there is nothing newer, throws on a failure
    // (network, time-out, cancellation, an oversized or malformed answer).
    static std::optional<UpdateInfo> FetchLatestReleaseAsync(const UpdateCheckSettings& settings,
                                                             const std::string& runningVersion,
                                                             std::stop_token cancellation);
    // The decision taken from an answer; throws on a status outside 200-299 (naming it) and on a
    // malformed body.
    static std::optional<UpdateInfo> ReadAnswer(const UpdateCheckSettings& settings, long status,
                                                const std::string& body, const std::string& runningVersion);
    // `candidate` when it is an https link on the expected host, else the general releases page.
    static std::string ChooseReleasePage(const UpdateCheckSettings& settings, std::string_view candidate);

private:
    // Shared with the background thread, which may outlive a cancelled checker by one request.
    struct State {
        std::atomic<std::shared_ptr<const UpdateInfo>> Result;
        std::atomic<bool> Consumed{false};
        std::mutex Lock;
        std::condition_variable Finished;
        bool Running = false;
    };

    UpdateCheckSettings settings_;
    UpdateCheckSources sources_;
    std::atomic<bool> started_{false};
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::jthread task_;
};

// The desktop's update service: forwards to one `UpdateChecker`.
class DesktopUpdateService final : public IUpdateService {
public:
    DesktopUpdateService();
    explicit DesktopUpdateService(std::shared_ptr<UpdateChecker> checker);

    void StartIfNeeded() override;
    bool TryConsumeUpdate(UpdateInfo& info) override;
    void Cancel() override;

private:
    std::shared_ptr<UpdateChecker> checker_;
};

}  // namespace corvx
