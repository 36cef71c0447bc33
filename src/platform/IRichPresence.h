// The platform's rich-presence status, as far as the core drives it. Every operation does nothing
// while the feature is switched off or not connected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvx {

class IRichPresence {
public:
    virtual ~IRichPresence() = default;
    // Starts connecting in the background when the player allows it; called once at start-up.
    virtual void Setup() = 0;
    // Shows the menu status with the player's total stars.
    virtual void MenuPresence() = 0;
    // Shows a level's status; pack and level counted from 0. Score and seconds come with a won level.
    virtual void SetLevelPresence(int32_t pack, int32_t level, int32_t stars, bool completed,
                                  const std::optional<std::string>& levelTitleKey,
                                  std::optional<int32_t> score, std::optional<int32_t> seconds) = 0;
    // Clears the status and closes the connection at shutdown; safe to call again.
    virtual void Dispose() {}
};

}  // namespace corvx
