// The machine description written at the top of every log file.
#pragma once

#include <cstdint>
#include <string>

namespace corvx {

class DeviceReport {
public:
    // "Linux 6.1.0-18-amd64 (X64)": kernel name and release, then the architecture.
    static std::string OperatingSystem();
    // "<model> (<logical processors> cores)".
    static std::string Processor();
    // The "model name" of /proc/cpuinfo, trimmed; the architecture name when it is missing or blank.
    static std::string ProcessorModel();
    // "X64", "Arm64", "X86", "Arm" or the machine name uname gives.
    static std::string ArchitectureName();
    // Physical memory in whole megabytes (1,048,576 bytes), 0 when unknown.
    static int64_t TotalMemoryMegabytes();
    // "<megabytes> MB".
    static std::string Memory();
};

}  // namespace corvx
