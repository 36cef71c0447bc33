// The desktop's rich presence: the menu and level texts, and the one background connection to Discord.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/DiscordIpcClient.h"
#include "platform/IRichPresence.h"

namespace corvx {

class RPCHelpersLog {
public:
    static constexpr LogEvent Connected{4110, "Connected", LogLevel::Information, "Rich presence connected."};
    static constexpr LogEvent Unavailable{4111, "Unavailable", LogLevel::Information,
                                          "Rich presence unavailable; Discord did not answer."};
    static constexpr LogEvent ConnectFailed{4112, "ConnectFailed", LogLevel::Debug,
                                            "Could not connect to Discord."};
    static constexpr LogEvent ClearFailed{4113, "ClearFailed", LogLevel::Debug,
                                          "Could not clear the Discord activity."};
    static constexpr LogEvent ActivitySet{4114, "ActivitySet", LogLevel::Debug,
                                          "Rich presence: {Details} / {State}"};
};

// What the texts are made from; tests replace these.
struct RichPresenceSources {
    std::function<bool()> IsEnabled;                         // "PREFS_RPC_ENABLED"
    std::function<int32_t()> TotalStars;                     // the player's stars over every pack
    std::function<std::string(const std::string&)> English;  // English text of a key, else the key

    static RichPresenceSources FromGame();
};

class RPCHelpers final : public IRichPresence {
public:
    // The application id is build configuration: CORVX_RPC_APPLICATION_ID when the build defines it.
    static std::string ApplicationIdFromBuild();

    RPCHelpers(std::string applicationId, DiscordIpcSettings settings, RichPresenceSources sources);
    ~RPCHelpers() override;

    void Setup() override;
    void MenuPresence() override;
    void SetLevelPresence(int32_t pack, int32_t level, int32_t stars, bool completed,
                          const std::optional<std::string>& levelTitleKey, std::optional<int32_t> score,
                          std::optional<int32_t> seconds) override;
    // Waits for a running connection at most the settings' time-out, then clears and closes.
    void Dispose() override;

    int64_t GetOrCreateEpochSeconds();
    // Waits up to `limit` for the background connection to end; true when none is running.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    bool IsConnected() const;

private:
    // Shared with the connecting thread, which may outlive a disposed object by one time-out.
    struct State {
        std::atomic<std::shared_ptr<DiscordIpcClient>> Client;
        std::atomic<bool> Disposed{false};
        std::atomic<int64_t> StartSeconds{0};  // 0 until the first activity
        std::mutex Lock;
        std::condition_variable Finished;
        bool Running = false;
    };

    static int64_t EpochSeconds(State& state);
    std::shared_ptr<DiscordIpcClient> ReadyClient() const;
    void Send(const DiscordActivity& activity);

    std::string applicationId_;
    DiscordIpcSettings settings_;
    RichPresenceSources sources_;
    std::atomic<bool> setupStarted_{false};  // connecting is tried once per object, never again
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::jthread task_;
};

}  // namespace corvx
