// The entry point shared by every benchmark in bench/. Exits with 1 when the game window benchmark found a
// screen below the game's goals.
#include <benchmark/benchmark.h>

#include "GameWindowBench.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return corvx::GameWindowGoalMissed() ? 1 : 0;
}
