// Activating the playtest session.
#include "app/playtest/CustomLevelSession.h"

#include <algorithm>
#include <cctype>

#include "core/ProcessSlots.h"

namespace corvx {

// Stores the path as given and derives the active flag from it: a path of two spaces is kept but
// leaves the session inactive. The registered Reset clears path, flag and refusal together.
void CustomLevelSession::Activate(const std::optional<std::string>& path) {
    levelPath = path;
    active =
        path && std::any_of(path->begin(), path->end(), [](unsigned char c) { return !std::isspace(c); });
}

void CustomLevelSession::Reset() {
    levelPath.reset();
    active = false;
    refusal.reset();
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("CustomLevelSession", ProcessSlots::Phase::State, &CustomLevelSession::Reset);
}  // namespace

}  // namespace corvx
