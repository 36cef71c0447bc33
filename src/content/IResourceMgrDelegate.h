// The listener that the resource manager tells when an incremental load has finished.
#pragma once

namespace corvx {

class IResourceMgrDelegate {
public:
    virtual ~IResourceMgrDelegate() = default;
    // Called once, after the last resource of the load.
    virtual void AllResourcesLoaded() = 0;
};

}  // namespace corvx
