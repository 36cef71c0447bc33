// Resetting the process-wide state: every slot registered its own reset with ProcessSlots.
#include "app/ProcessState.h"

#include "core/ProcessSlots.h"
#include "platform/IAssetPlatform.h"
#include "platform/PlatformServices.h"

namespace corvx {

namespace {
// The host's service slots live in platform/, which holds headers only; their resets are registered
// here, the one file every program that resets the process links.
[[maybe_unused]] const bool assetPlatformRegistered = ProcessSlots::Register(
    "AssetPlatform", ProcessSlots::Phase::Services, [] { AssetPlatform::Current.reset(); });
[[maybe_unused]] const bool platformServicesRegistered =
    ProcessSlots::Register("PlatformServices", ProcessSlots::Phase::Services, &PlatformServices::Reset);
}  // namespace

void ProcessState::Reset() {
    ProcessSlots::ResetAll();
}

}  // namespace corvx
