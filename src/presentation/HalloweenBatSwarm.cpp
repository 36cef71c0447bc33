// The bats' switch.
#include "presentation/HalloweenBatSwarm.h"

#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"

namespace corvx {

bool HalloweenBatSwarm::ReplacesConfetti() {
    return SpecialEvents::IsHalloween() && MenuTheme::Value == MenuTheme::Classic;
}

}  // namespace corvx
