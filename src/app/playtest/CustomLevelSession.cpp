// Activating the playtest session.
#include "app/playtest/CustomLevelSession.h"

#include <algorithm>
#include <cctype>

namespace corvx {

void CustomLevelSession::Activate(const std::optional<std::string>& path) {
    levelPath = path;
    active =
        path && std::any_of(path->begin(), path->end(), [](unsigned char c) { return !std::isspace(c); });
}

void CustomLevelSession::Reset() {
    levelPath.reset();
    active = false;
}

}  // namespace corvx
