// The loading screen (root child 2), standing in until the real one is built: it shows one empty view
// while the resource manager loads, and leaves when the load has finished. Its mode tells the root what
// to build next.
#pragma once

#include <chrono>

#include "content/IResourceMgrDelegate.h"
#include "core/Log.h"
#include "screens/ViewController.h"

namespace corvx {

class LoadingControllerLog {
public:
    static constexpr LogEvent LevelReady{1081, "LevelReady", LogLevel::Information,
                                         "Level ready in {ElapsedMs:F1} ms; {Memory}"};
};

class LoadingController : public ViewController, public IResourceMgrDelegate {
public:
    using FrameworkTypes::Dispose;

    static constexpr int32_t LoadingView = 0;

    // What the root builds when loading ends.
    static constexpr int32_t BuildGame = 0;
    static constexpr int32_t MainMenu = 1;
    static constexpr int32_t LevelSelection = 2;
    static constexpr int32_t PackFinished = 3;

    explicit LoadingController(ViewController* parentController);
    ~LoadingController() override;

    void Activate() override;
    void Update(float delta) override;
    void AllResourcesLoaded() override;

    int32_t mode = BuildGame;
    bool resourcesLoaded = false;

protected:
    void Dispose(bool disposing) override;

private:
    std::chrono::steady_clock::time_point shownAt;
};

}  // namespace corvx
