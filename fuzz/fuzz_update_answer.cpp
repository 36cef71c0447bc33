// libFuzzer target: the update check's reading of the release server's answer (its status and body).
// Whatever comes back, the decision is a newer release with versions and a page the game can show, no
// release, or a failure the check logs; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "host/UpdateChecker.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the status (100 to 599), the rest is the body.
    const long status = 100 + static_cast<long>((data[0] << 8 | data[1]) % 500);
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    UpdateCheckSettings settings;
    settings.ReleasesPageUrl = "https://example.invalid/releases";
    settings.ReleasePageHost = "example.invalid";
    for (const char* running : {"1.4.0", "0.0", "2147483647.1"}) {
        try {
            const auto found = UpdateChecker::ReadAnswer(settings, status, body, running);
            if (!found) continue;
            if (status < 200 || status > 299) std::abort();
            ReleaseVersion latest, current;
            if (!UpdateChecker::TryParseVersion(found->LatestVersion, latest) ||
                !UpdateChecker::TryParseVersion(found->CurrentVersion, current) || !(latest > current))
                std::abort();
            if (found->ReleaseUrl.empty()) std::abort();
        } catch (const std::exception&) {
        }
    }
    return 0;
}
