// The level watcher and the reload decision.
#include "app/playtest/CustomLevelWatcher.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/IFileWatcherFactory.h"
#include "platform/PlatformServices.h"

namespace corvx {

// Watches one level file and classes a reload as instant or needing a loading screen. The
// constructors split the path into folder and file name and register a callback that stamps each
// notice into the change gate. Polling the gate is left to its user, so a notice does no reload
// work itself.
CustomLevelWatcher::CustomLevelWatcher(const std::string& levelPath,
                                       PendingChangeGate::Clock::duration quietInterval)
    : CustomLevelWatcher(levelPath, quietInterval, PlatformServices::FileWatcherFactory) {}

CustomLevelWatcher::CustomLevelWatcher(const std::string& levelPath,
                                       PendingChangeGate::Clock::duration quietInterval,
                                       const std::shared_ptr<IFileWatcherFactory>& factory)
    : gate_(std::make_shared<PendingChangeGate>(quietInterval)) {
    const std::filesystem::path path(levelPath);
    const std::string folder = path.parent_path().string();
    const std::string fileName = path.filename().string();
    if (folder.empty() || fileName.empty() || !factory) return;
    // The callback holds the gate weakly, so a notice that arrives after the watcher has gone
    // finds nothing to lock and does nothing.
    std::weak_ptr<PendingChangeGate> gate = gate_;
    watch_ = factory->Watch(folder, fileName, [gate] {
        if (auto alive = gate.lock()) alive->NotifyChanged(PendingChangeGate::Clock::now());
    });
}

CustomLevelWatcher::~CustomLevelWatcher() {
    Dispose();
}

void CustomLevelWatcher::Dispose() {
    if (!watch_) return;
    // The member is emptied before the watch is disposed, so IsWatching already answers false
    // during that call and a repeated Dispose returns at once.
    auto watch = std::move(watch_);
    watch_.reset();
    watch->Dispose();
}

const char* CustomLevelReloadKindName(CustomLevelReloadKind kind) {
    return kind == CustomLevelReloadKind::Instant ? "Instant" : "LoadingScreen";
}

CustomLevelReloadKind CustomLevelReloadDecision::Decide(const std::vector<std::string>* required,
                                                        const std::set<std::string>* loaded) {
    if (!required) return CustomLevelReloadKind::Instant;
    for (const std::string& name : *required) {
        // An empty name counts as blank because all_of is true for an empty range. The unsigned
        // char parameter keeps negative char values away from isspace, where they are undefined
        // behaviour.
        const bool blank =
            std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
        if (blank) continue;
        if (!loaded || !loaded->count(name)) return CustomLevelReloadKind::LoadingScreen;
    }
    return CustomLevelReloadKind::Instant;
}

}  // namespace corvx
