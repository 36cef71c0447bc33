// The background prefetch of the current pack: a pool task scans every level of the pack for the
// resources it needs, and the main thread loads the ones not loaded yet, one per 1/60 s, while a level
// is played.
#include <chrono>

#include "app/RootController.h"
#include "content/ResourceMgr.h"
#include "core/TimerManager.h"
#include "game/GameController.h"
#include "levels/LevelResourceScanner.h"

namespace corvx {

namespace {
constexpr float kScanPollInterval = 0.25f;         // seconds
constexpr float kPrefetchInterval = 1.0f / 60.0f;  // seconds
}  // namespace

bool RootController::ScanFinished() const {
    if (!boxScanTask) return false;
    // A run whose loading takes the same ticks on any machine (a stepped scripted run) takes the scan's
    // answer on the tick it first asks: what the prefetch loads during the level, and when, would otherwise
    // follow how busy the machine is.
    if (const auto& resources = ResourceMgr::Shared(); resources && resources->wholeBatchPerTick) {
        boxScanTask->wait();
        return true;
    }
    return boxScanTask->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

RootController::ScanResult RootController::ScanResultNow() const {
    return ScanFinished() ? boxScanTask->get() : std::nullopt;
}

void RootController::StopTimer(int32_t& timerId) {
    if (timerId != -1) TimerManager::StopTimer(timerId);
    timerId = -1;
}

void RootController::StartBoxResourceScanIfNeeded() {
    if (selectedPack < 0) return;
    // A finished scan without a result failed; it is tried again.
    const bool failed = ScanFinished() && !ScanResultNow();
    if (boxScanTask && boxScanPack == selectedPack && !failed) return;
    AbandonBoxScan();
    boxScanPack = selectedPack;
    // The pool thread reads only this snapshot and the content files, never the live pack list,
    // theme or date.
    BoxScanSnapshot snapshot = BoxScanSnapshot::Take(selectedPack);
    boxScanTask = std::async(std::launch::async, [snapshot = std::move(snapshot)]() -> ScanResult {
                      try {
                          return LevelResourceScanner::GetBoxResources(snapshot);
                      } catch (...) {
                          return std::nullopt;
                      }
                  }).share();
}

void RootController::AbandonBoxScan() {
    std::erase_if(abandonedScans, [](const std::shared_future<ScanResult>& scan) {
        return scan.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (boxScanTask) abandonedScans.push_back(std::move(*boxScanTask));
    boxScanTask.reset();
}

void RootController::QueueOrPollBoxPrefetch() {
    if (!GetChild(GameChild) || !boxScanTask) return;
    if (const ScanResult names = ScanResultNow()) {
        StopTimer(boxScanPollTimer);
        QueueRemainingBoxResourcesForPrefetch(*names);
    } else if (boxScanPollTimer == -1) {
        boxScanPollTimer =
            TimerManager::Schedule([this](const std::any&) { PollBoxResourceScan(); }, {}, kScanPollInterval);
    }
}

void RootController::PollBoxResourceScan() {
    if (!boxScanTask) {
        StopTimer(boxScanPollTimer);
        return;
    }
    if (!ScanFinished()) return;
    StopTimer(boxScanPollTimer);
    if (const ScanResult names = ScanResultNow()) QueueRemainingBoxResourcesForPrefetch(*names);
}

void RootController::QueueRemainingBoxResourcesForPrefetch(const std::set<std::string>& names) {
    std::vector<std::string> remaining;
    for (const std::string& name : names)
        if (!sessionResources.contains(name)) remaining.push_back(name);
    if (remaining.empty()) return;
    ResourceMgr::Shared()->QueuePrefetchPack(remaining);
    if (prefetchDrainTimer == -1)
        prefetchDrainTimer =
            TimerManager::Schedule([this](const std::any&) { DrainPrefetchQueue(); }, {}, kPrefetchInterval);
}

void RootController::DrainPrefetchQueue() {
    ResourceMgr& resources = *ResourceMgr::Shared();
    std::string name;
    if (resources.PrefetchNextResource(name)) {
        if (!name.empty()) sessionResources.insert(name);
    } else if (resources.prefetchQueue.empty()) {
        StopTimer(prefetchDrainTimer);
    }
}

void RootController::StopGameplayPrefetch() {
    StopTimer(boxScanPollTimer);
    StopTimer(prefetchDrainTimer);
    if (const auto& resources = ResourceMgr::Shared()) {
        resources->prefetchQueue.clear();
        resources->prefetchQueued.clear();
    }
}

}  // namespace corvx
