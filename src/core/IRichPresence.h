// The platform's rich-presence status, as far as the core drives it.
#pragma once

namespace corvx {

class IRichPresence {
public:
    virtual ~IRichPresence() = default;
    // Shows the menu status with the player's total stars.
    virtual void MenuPresence() = 0;
};

}  // namespace corvx
