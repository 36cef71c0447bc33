// Runs a fuzz target over its kept corpus (fuzz/corpus/<target>/) so that `make test` replays every
// input that once found a fault, under the sanitizers of the test build. Usage: corvx_fuzz_replay
// <target> <corpus folder>.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The target list is included twice under two meanings of the same macro: first to declare each
// target's function, then to build the lookup table, so one list entry supplies both. main picks a
// row by name, collects the folder's files and feeds them in turn to that function within this one
// process. A target that aborts therefore ends the run at that input, before the closing count is
// printed.
#define CORVX_FUZZ_TARGET(name) extern "C" int corvx_fuzz_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef CORVX_FUZZ_TARGET

namespace {

struct Target {
    std::string_view name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
#define CORVX_FUZZ_TARGET(name) {#name, corvx_fuzz_##name},
#include "FuzzTargets.inc"
#undef CORVX_FUZZ_TARGET
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder>\n", argv[0]);
        return 2;
    }
    const auto target = std::find_if(std::begin(kTargets), std::end(kTargets),
                                     [&](const Target& t) { return t.name == argv[1]; });
    if (target == std::end(kTargets)) {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    // With the error code overload a folder that cannot be opened gives an empty loop and sets
    // error, instead of throwing. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(argv[2], error))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    // An empty folder fails too, so a mistyped path cannot pass as a replay of zero inputs.
    if (error || inputs.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", argv[2]);
        return 2;
    }
    // Directory order is unspecified; sorting replays the inputs in the same sequence each run.
    std::sort(inputs.begin(), inputs.end());
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", argv[1], inputs.size());
    return 0;
}
