// Cost of the headless run: the engine's start on the headless platform followed by 600 ticks of
// 16 ms, as `corvx --headless` does it, and the 600 ticks alone on the running start-up screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Application.h"
#include "core/GameLifecycle.h"
#include "core/HeadlessHost.h"
#include "core/Preferences.h"
#include "core/ResourceMgr.h"
#include "core/SoundMgr.h"
#include "core/TimerManager.h"
#include "host/HeadlessRun.h"

namespace corvx {
namespace {

// Back to a process that has not started the engine yet.
void ForgetTheRunningEngine() {
    Application::ResetSharedState();
    GameLifecycle::Reset();
    TimerManager::Reset();
    ResourceMgr::Shared(std::make_shared<ResourceMgr>());
    SoundMgr::Shared(nullptr);
    Preferences::Reset();
}

void BM_HeadlessRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ForgetTheRunningEngine();
        state.ResumeTiming();
        HeadlessRun::Start();
        HeadlessRun::RunTicks(HeadlessRun::Ticks);
        benchmark::DoNotOptimize(HeadlessHost::ActiveControllerName());
    }
    ForgetTheRunningEngine();
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond);

void BM_HeadlessTicks(benchmark::State& state) {
    ForgetTheRunningEngine();
    HeadlessRun::Start();
    for (auto _ : state) HeadlessRun::RunTicks(HeadlessRun::Ticks);
    ForgetTheRunningEngine();
}
BENCHMARK(BM_HeadlessTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvx
