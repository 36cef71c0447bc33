// The system facts behind diagnostics: the user's login name and home folder (for redaction), heap
// and resident memory, and the build's version metadata.
#include <mutex>

#include "AppVersionInfo.h"
#include "core/Log.h"
#include "core/SystemEnvironment.h"

namespace corvx {

// Answers questions about the running process: the user names to redact, its memory use and its
// version text. The names and memory figures come from the current SystemEnvironment, the version
// from macros fixed at build time. The name list and the version are computed once and kept, while
// memory is read anew on each call.
const std::vector<std::string>& LogEntryFormat::UserNames() {
    // Built once for each installed environment: the host installs its own before it logs anything.
    static std::mutex lock;
    static const ISystemEnvironment* builtFor = nullptr;
    static std::vector<std::string> names;
    std::lock_guard guard(lock);
    const ISystemEnvironment& environment = SystemEnvironment::Current();
    // Environments are told apart by address. Replacing one reassigns the vector that earlier
    // callers hold by reference, so it must not happen while a line is being redacted.
    if (builtFor != &environment) {
        names = BuildUserNames(environment.LoginName(), environment.HomeFolder());
        builtFor = &environment;
    }
    return names;
}

int64_t MemoryReport::HeapMegabytes() {
    return SystemEnvironment::Current().HeapBytes() / 1048576;
}

int64_t MemoryReport::WorkingSetMegabytes() {
    return SystemEnvironment::Current().ResidentBytes() / 1048576;
}

std::string MemoryReport::Describe() {
    int64_t heap = HeapMegabytes();
    int64_t working = WorkingSetMegabytes();
    std::string text = "managed " + std::to_string(heap) + " MB";
    // The division rounds down, so a resident size below 1 MB counts as 0 and is left out, just
    // like a reported 0.
    if (working > 0) text += ", working set " + std::to_string(working) + " MB";
    return text;
}

std::string AppVersion::Resolve() {
#ifdef CORVX_VERSION_INFORMATIONAL
    // A full version text takes precedence over the separate numbers.
    return CORVX_VERSION_INFORMATIONAL;
#elif defined(CORVX_VERSION_MAJOR)
    return std::to_string(CORVX_VERSION_MAJOR) + "." + std::to_string(CORVX_VERSION_MINOR) + "." +
           std::to_string(CORVX_VERSION_PATCH);
#else
    return "Unknown";
#endif
}

const std::string& AppVersion::Current() {
    static const std::string version = Resolve();
    return version;
}

bool AppVersion::IsHex(std::string_view text) {
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    // Empty text also gets here and counts as hex; Abbreviate rules it out by length.
    return true;
}

std::string AppVersion::Abbreviate(std::string_view version) {
    size_t plus = version.find('+');
    if (plus == std::string_view::npos) return std::string(version);
    std::string out(version.substr(0, plus + 1));
    std::string_view rest = version.substr(plus + 1);
    bool first = true;
    while (true) {
        size_t dot = rest.find('.');
        std::string_view piece = rest.substr(0, dot);
        if (!first) out += '.';
        first = false;
        // Only a piece after the plus sign with exactly 40 hex digits is cut to seven. Other
        // pieces, such as "dirty" in "1.2.0+dirty", are kept whole.
        if (piece.size() == 40 && IsHex(piece))
            out.append(piece.substr(0, 7));
        else
            out.append(piece);
        if (dot == std::string_view::npos) break;
        rest = rest.substr(dot + 1);
    }
    return out;
}

}  // namespace corvx
