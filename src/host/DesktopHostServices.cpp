// The default services of the windowed host.
#include "host/DesktopHostServices.h"

#include "host/DesktopFileWatcherFactory.h"
#include "host/RPCHelpers.h"
#include "host/UpdateChecker.h"

namespace corvx {

// Sets three factories and makes none of the services; each is built when its factory is called.
// The other seams stay empty for the caller to fill.
DesktopHostServices DesktopHostServices::Defaults() {
    DesktopHostServices services;
    services.MakeUpdateService = [] { return std::make_shared<DesktopUpdateService>(); };
    services.MakeRichPresence = [] {
        // The application id and settings are fetched inside the factory, not when Defaults runs.
        return std::make_shared<RPCHelpers>(RPCHelpers::ApplicationIdFromBuild(),
                                            DiscordIpcSettings::ForCurrentUser(),
                                            RichPresenceSources::FromGame());
    };
    services.MakeFileWatcherFactory = [] { return std::make_shared<DesktopFileWatcherFactory>(); };
    return services;
}

}  // namespace corvx
