// The entry point shared by every benchmark in bench/; the game window benchmark's child runs from here.
#include <benchmark/benchmark.h>

#include <cstring>

#include "GameWindowBench.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], corvx::kGameWindowChildFlag) == 0)
        return corvx::RunGameWindow(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
