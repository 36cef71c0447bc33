// libFuzzer target: "crash-report.txt", left by a signal that ended the last run and read at the next
// start. Whatever the file holds, it is read within its bound, described in one text and removed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzTempFolder.h"
#include "host/posix/FatalSignals.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::TempFolder() / FatalSignals::ReportFileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto report = FatalSignals::TakeReport(path);
    if (!report) std::abort();
    const std::string text = FatalSignals::Describe(*report);
    if (text.empty() || text.size() > 4 * FatalSignals::ReportLimit + 256) std::abort();
    std::error_code error;
    if (std::filesystem::exists(path, error)) std::abort();
    return 0;
}
