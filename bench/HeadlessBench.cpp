// Cost of the headless run: the engine's start on the headless platform followed by 600 ticks of
// 16 ms, as `corvx --headless` does it, and the 600 ticks alone on the running start-up screen.
#include <benchmark/benchmark.h>

#include "app/GameLifecycle.h"
#include "app/HeadlessHost.h"
#include "app/HeadlessRun.h"

namespace corvx {
namespace {

void BM_HeadlessRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GameLifecycle::Reset();
        state.ResumeTiming();
        HeadlessRun::Start();
        HeadlessRun::RunTicks(HeadlessRun::Ticks);
        benchmark::DoNotOptimize(HeadlessHost::ActiveControllerName());
    }
    GameLifecycle::Reset();
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond);

void BM_HeadlessTicks(benchmark::State& state) {
    GameLifecycle::Reset();
    HeadlessRun::Start();
    for (auto _ : state) HeadlessRun::RunTicks(HeadlessRun::Ticks);
    GameLifecycle::Reset();
}
BENCHMARK(BM_HeadlessTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvx
