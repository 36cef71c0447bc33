// The first screen of the game (root child 0), standing in until the splash screen is built: it shows
// one empty view, starts the optional online services and loads the menu's resources behind it; the
// root prebuilds the menu as soon as they are loaded. It leaves once the splash is marked finished.
#pragma once

#include "content/IResourceMgrDelegate.h"
#include "screens/ViewController.h"

namespace corvx {

class StartupController : public ViewController, public IResourceMgrDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t StartupView = 1;

    explicit StartupController(ViewController* parentController);
    ~StartupController() override;

    void Activate() override;
    void Update(float delta) override;
    // Makes this screen the resource manager's delegate and starts loading the menu's resources.
    void MoviePlaybackFinished();
    void AllResourcesLoaded() override;

    bool resourcesLoaded = false;
    // Set when the splash ended or was skipped; the screen then leaves at its next update.
    bool splashFinished = false;

protected:
    void Dispose(bool disposing) override;
};

}  // namespace corvx
