// uname, sysconf and /proc/cpuinfo answers for the log header.
#include "host/posix/DeviceReport.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace corvx {

namespace {

// Asks the system for its name, architecture, processor and memory and turns the answers into
// short texts. Each call queries again, as nothing is cached. A failed query gives a fallback such
// as "Unknown" or 0 instead of an error, and ArchitectureName also stands in for a missing
// processor model.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string DeviceReport::ArchitectureName() {
    utsname names{};
    if (uname(&names) != 0) return "Unknown";
    const std::string machine = names.machine;
    if (machine == "x86_64") return "X64";
    if (machine == "aarch64" || machine == "arm64") return "Arm64";
    // Matches i386 to i686: four characters, an "i" first and "86" last.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "X86";
    // Comes after the 64-bit test, since "arm64" starts with "arm" too; "armv7l" ends up here.
    if (machine.rfind("arm", 0) == 0) return "Arm";
    return machine;
}

std::string DeviceReport::OperatingSystem() {
    utsname names{};
    const std::string system =
        uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "Unknown";
    return system + " (" + ArchitectureName() + ")";
}

std::string DeviceReport::ProcessorModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string model = Trim(line.substr(colon + 1));
        if (!model.empty()) return model;
    }
    return ArchitectureName();
}

std::string DeviceReport::Processor() {
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return ProcessorModel() + " (" + std::to_string(cores) + " cores)";
}

int64_t DeviceReport::TotalMemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, as the byte count can exceed a 32-bit long: 4,194,304 pages of
    // 4096 bytes give 16384.
    return static_cast<int64_t>(pages) * pageSize / 1048576;
}

std::string DeviceReport::Memory() {
    return std::to_string(TotalMemoryMegabytes()) + " MB";
}

}  // namespace corvx
