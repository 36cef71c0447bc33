// The background check for a newer release, and what it found.
#pragma once

#include <string>

namespace corvx {

class UpdateInfo {
public:
    std::string CurrentVersion;  // the running version
    std::string LatestVersion;   // the newest released version
    std::string ReleaseUrl;      // the release page to open
};

class IUpdateService {
public:
    virtual ~IUpdateService() = default;
    // Starts one check per process, when the player allows it and the build is a release build.
    virtual void StartIfNeeded() = 0;
    // True with the result exactly once after a check found a newer release; false otherwise, also
    // while the check runs.
    virtual bool TryConsumeUpdate(UpdateInfo& info) = 0;
    // Stops a running check at shutdown without waiting longer than its time-out.
    virtual void Cancel() {}
};

}  // namespace corvx
