// Rich presence texts and the connection's life: connect once in the background, publish the client,
// send activities from the main thread, clear and close at shutdown.
#include "host/RPCHelpers.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "app/Application.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

#ifndef CORVX_RPC_APPLICATION_ID
// The worker thread started by Setup and the presence calls meet in one shared State. The worker
// connects a client and stores it there; a presence call loads it, builds its texts from the
// sources and passes an activity to Send. Until that store, presence calls return without effect,
// so a text asked for earlier is dropped, not queued. Dispose swaps the client out of the State,
// so that only the side that receives it closes it.
#define CORVX_RPC_APPLICATION_ID "1302964871530217472"
#endif

namespace corvx {

// The callbacks read the game's values at each call, so a preference or star total changed during
// the run shows in the next presence.
RichPresenceSources RichPresenceSources::FromGame() {
    RichPresenceSources sources;
    sources.IsEnabled = [] { return Preferences::GetBooleanForKey(PreferenceKeys::RichPresenceEnabled); };
    sources.TotalStars = [] { return Preferences::GetTotalStars(); };
    sources.English = [](const std::string& key) { return Application::GetString(key, true); };
    return sources;
}

std::string RPCHelpers::ApplicationIdFromBuild() {
    return CORVX_RPC_APPLICATION_ID;
}

RPCHelpers::RPCHelpers(std::string applicationId, DiscordIpcSettings settings, RichPresenceSources sources)
    : applicationId_(std::move(applicationId)),
      settings_(std::move(settings)),
      sources_(std::move(sources)) {}

RPCHelpers::~RPCHelpers() {
    Dispose();
}

// The start time is set once, by whichever thread asks first, because the exchange succeeds only
// while the stored value is 0. If the worker stores 1000, a menu call at 1060 still gets 1000, and
// the elapsed time runs on across menu and levels.
int64_t RPCHelpers::EpochSeconds(State& state) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    int64_t expected = 0;
    state.StartSeconds.compare_exchange_strong(expected, now);
    return state.StartSeconds.load();
}

int64_t RPCHelpers::GetOrCreateEpochSeconds() {
    return EpochSeconds(*state_);
}

void RPCHelpers::Setup() {
    // The flag is raised before the preference is read, so a Setup refused below also uses up the
    // one try.
    if (setupStarted_.exchange(true) || state_->Disposed) return;
    if (!sources_.IsEnabled || !sources_.IsEnabled()) return;
    {
        std::lock_guard lock(state_->Lock);
        // Set before the thread exists: a WaitUntilIdle right after Setup would otherwise find
        // nothing running and return at once.
        state_->Running = true;
    }
    // The thread holds copies and a share of the State, never this object, because Dispose may
    // detach it and let the object go first.
    task_ = std::jthread([state = state_, id = applicationId_, settings = settings_](std::stop_token stop) {
        auto log = Log::For("RichPresence");
        try {
            auto client = std::make_shared<DiscordIpcClient>(id, settings);
            if (!stop.stop_requested() && client->TryConnect()) {
                DiscordActivity first;
                first.StartSeconds = EpochSeconds(*state);
                client->SetActivity(first);
                // Published only after the first activity is sent, so the main thread cannot use
                // the client during that send. The release store pairs with the acquire loads in
                // ReadyClient and IsConnected.
                state->Client.store(client, std::memory_order_release);
                Log::Write(*log, RPCHelpersLog::Connected);
                // A Dispose that ran meanwhile found no client; whoever takes it out closes it.
                if (state->Disposed)
                    if (auto late = state->Client.exchange(nullptr)) late->Dispose();
            } else {
                client->Dispose();
                Log::Write(*log, RPCHelpersLog::Unavailable);
            }
        } catch (const std::exception& failure) {
            // An exception leaving the thread's function would end the whole program, so both
            // handlers only log it.
            Log::WriteException(*log, RPCHelpersLog::ConnectFailed, failure);
        } catch (...) {
            Log::WriteException(*log, RPCHelpersLog::ConnectFailed, std::runtime_error("Unknown failure."));
        }
        {
            // Changed under the lock, so a waiter cannot miss it between testing Running and going
            // to sleep.
            std::lock_guard lock(state->Lock);
            state->Running = false;
        }
        state->Finished.notify_all();
    });
}

bool RPCHelpers::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->Lock);
    return state_->Finished.wait_for(lock, limit, [&] { return !state_->Running; });
}

bool RPCHelpers::IsConnected() const {
    auto client = state_->Client.load(std::memory_order_acquire);
    return client && client->IsConnected();
}

// The preference is read again at each call, so switching it off stops further sends; the last
// activity is cleared only by Dispose. A missing IsEnabled callback counts as off.
std::shared_ptr<DiscordIpcClient> RPCHelpers::ReadyClient() const {
    auto client = state_->Client.load(std::memory_order_acquire);
    if (!client || !sources_.IsEnabled || !sources_.IsEnabled() || !client->IsConnected()) return nullptr;
    return client;
}

void RPCHelpers::Send(const DiscordActivity& activity) {
    // Asked again although the callers did so before building their texts: the connection may have
    // ended meanwhile.
    auto client = ReadyClient();
    if (!client) return;
    client->SetActivity(activity);
    Log::Write(*Log::For("RichPresence"), RPCHelpersLog::ActivitySet, activity.Details.value_or(""),
               activity.State.value_or(""));
}

void RPCHelpers::MenuPresence() {
    if (!ReadyClient()) return;
    DiscordActivity activity;
    activity.Details = "Browsing Menu";
    activity.State = "\u2B50 Total: " + std::to_string(sources_.TotalStars ? sources_.TotalStars() : 0);
    activity.StartSeconds = GetOrCreateEpochSeconds();
    Send(activity);
}

// Pack and level count from 0 and are shown from 1: pack 0, level 4 uses the key BOX1_LABEL and
// the image pack_1, and without a title key ends in "1-5".
void RPCHelpers::SetLevelPresence(int32_t pack, int32_t level, int32_t stars, bool completed,
                                  const std::optional<std::string>& levelTitleKey,
                                  std::optional<int32_t> score, std::optional<int32_t> seconds) {
    if (!ReadyClient()) return;
    const auto english = [&](const std::string& key) {
        return sources_.English ? sources_.English(key) : key;
    };
    const std::string packNumber = std::to_string(pack + 1);
    const std::string packLabel = english("BOX" + packNumber + "_LABEL");
    // A pack without a label sends nothing, and the previous activity stays.
    if (packLabel.empty()) return;

    std::string state = "\u2B50 " + std::to_string(stars) + "/3";
    // Time and score appear only for a completed level, each only when given; the separators are
    // added so that none is left dangling.
    if (completed) {
        std::string parts;
        if (seconds) {
            char clock[32];
            // Minutes are not carried into hours: 125 seconds give "02:05" and 3725 give "62:05".
            std::snprintf(clock, sizeof(clock), "%02d:%02d", *seconds / 60, *seconds % 60);
            parts += "\u23F1\uFE0F " + std::string(clock);
        }
        if (score)
            parts += (parts.empty() ? "" : " | ") + std::string("\U0001F522 ") + std::to_string(*score);
        if (!parts.empty()) state += " | " + parts;
    }

    std::string details = packLabel + ": ";
    // A title key made only of white space counts as missing.
    const bool named = levelTitleKey && levelTitleKey->find_first_not_of(" \t\r\n") != std::string::npos;
    if (named)
        details += english(*levelTitleKey);
    else
        details += english("LEVEL") + " " + packNumber + "-" + std::to_string(level + 1);

    DiscordActivity activity;
    activity.Details = details;
    activity.State = state;
    activity.StartSeconds = GetOrCreateEpochSeconds();
    activity.SmallImage = "pack_" + packNumber;
    activity.SmallText = packLabel;
    Send(activity);
}

void RPCHelpers::Dispose() {
    // Raised before the client is taken out below, so that a worker publishing its client
    // afterwards can find the flag and close it.
    state_->Disposed = true;
    // A worker still busy after the time-out is detached, since the jthread's destructor would
    // otherwise block until it ended. On a second call, such as the destructor's, there is no
    // thread to join and no client left.
    if (task_.joinable()) {
        task_.request_stop();
        // Every socket step is bounded by the time-out, so the connection ends within about one more.
        if (WaitUntilIdle(settings_.Timeout))
            task_.join();
        else
            task_.detach();
    }
    auto client = state_->Client.exchange(nullptr);
    if (!client) return;
    // A failed clear is only logged, so that the client is still closed.
    try {
        client->ClearActivity();
    } catch (const std::exception& failure) {
        Log::WriteException(*Log::For("RichPresence"), RPCHelpersLog::ClearFailed, failure);
    }
    client->Dispose();
}

}  // namespace corvx
