// The run's version text and its reset.
#include "core/RunVersion.h"

#include <optional>

#include "core/Log.h"
#include "core/ProcessSlots.h"

namespace corvx {

namespace {

// Holds an optional override of the build's version text: Pretend fills it, Current falls back to
// AppVersion::Current() while it is empty, and the registered Reset empties it, so the build's
// version shows again.
std::optional<std::string>& Pretended() {
    static std::optional<std::string> version;
    return version;
}

[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("RunVersion", ProcessSlots::Phase::State, &RunVersion::Reset);

}  // namespace

std::string RunVersion::Current() {
    return Pretended().value_or(AppVersion::Current());
}

void RunVersion::Pretend(std::string version) {
    Pretended() = std::move(version);
}

void RunVersion::Reset() {
    Pretended().reset();
}

}  // namespace corvx
