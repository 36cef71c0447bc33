// Watches the playtest level file and feeds its change gate; the game controller polls the gate.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/playtest/PendingChangeGate.h"

namespace corvx {

class IFileWatch;
class IFileWatcherFactory;

class CustomLevelWatcher {
public:
    static constexpr std::chrono::milliseconds LevelQuietInterval{100};

    // Watches through the platform's file-watcher factory; without one, or for a path without a folder
    // or a file name, there is no watch and the gate never opens.
    CustomLevelWatcher(const std::string& levelPath, PendingChangeGate::Clock::duration quietInterval);
    // The same with an explicit factory (null: no watch).
    CustomLevelWatcher(const std::string& levelPath, PendingChangeGate::Clock::duration quietInterval,
                       const std::shared_ptr<IFileWatcherFactory>& factory);
    ~CustomLevelWatcher();
    CustomLevelWatcher(const CustomLevelWatcher&) = delete;
    CustomLevelWatcher& operator=(const CustomLevelWatcher&) = delete;

    // Stops watching; safe to call again.
    void Dispose();
    PendingChangeGate& Gate() { return *gate_; }
    bool IsWatching() const { return watch_ != nullptr; }

private:
    // Shared with the watch's callback, which may still run on a watcher thread while this is destroyed.
    std::shared_ptr<PendingChangeGate> gate_;
    std::shared_ptr<IFileWatch> watch_;
};

enum class CustomLevelReloadKind { Instant = 0, LoadingScreen = 1 };

// "Instant" or "LoadingScreen".
const char* CustomLevelReloadKindName(CustomLevelReloadKind kind);

class CustomLevelReloadDecision {
public:
    // LoadingScreen when a required name that is not blank is missing from the loaded set (or there is
    // no loaded set); Instant otherwise, and without a list of required names.
    static CustomLevelReloadKind Decide(const std::vector<std::string>* required,
                                        const std::set<std::string>* loaded);
};

}  // namespace corvx
