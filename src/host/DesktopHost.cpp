// This build's windowed host and the OpenGL probe.
#include "host/DesktopHost.h"

#include "host/DesktopHostServices.h"
#include "host/DesktopMediaServices.h"
#include "host/SdlDesktopHost.h"
#include "host/UpdateChecker.h"

namespace corvx {

std::unique_ptr<IDesktopHost> DesktopHost::Create(const HostOptions& options, std::ostream& out) {
    DesktopHostServices services = DesktopHostServices::Defaults();
    // The address is copied into the closure, so the factory does not depend on `options` when the
    // host calls it later. Only LatestReleaseUrl changes; the other settings stay as FromBuild
    // gives them.
    if (options.UpdateCheckUrl)
        services.MakeUpdateService = [url = *options.UpdateCheckUrl] {
            UpdateCheckSettings settings = UpdateCheckSettings::FromBuild();
            settings.LatestReleaseUrl = url;
            return std::make_shared<DesktopUpdateService>(
                std::make_shared<UpdateChecker>(settings, UpdateCheckSources::FromGame()));
        };
    // Must run before `services` is moved into the host, because it fills the callbacks in place.
    const std::shared_ptr<DesktopMediaState> media = DesktopMediaServices::AddTo(services);
    auto host = std::make_unique<SdlDesktopHost>(options, out, std::move(services));
    // Until this call the shared state has no host, and its resize, quit and focus callbacks do
    // nothing.
    DesktopMediaServices::Bind(*media, host.get());
    return host;
}

std::unique_ptr<IDesktopHost> DesktopHost::Create(const HostOptions& options, std::ostream& out,
                                                  DesktopHostServices services) {
    return std::make_unique<SdlDesktopHost>(options, out, std::move(services));
}

int DesktopHost::ProbeOpenGl() {
    return SdlDesktopHost::ProbeOpenGl();
}

}  // namespace corvx
