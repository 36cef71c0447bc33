// The seasonal switches, decided anew from the local date at every question.
#pragma once

#include <chrono>
#include <optional>

namespace corvx {

class SpecialEvents {
public:
    // The local date and time every seasonal decision is taken on: now, unless overridden.
    static std::chrono::local_seconds Today();
    // A fixed date to use instead of now (tests, and trying the seasons out); none uses the clock.
    static inline std::optional<std::chrono::local_seconds> OverrideToday;

    // December or January.
    static bool IsXmas();
    static bool IsJanuary();
    // October.
    static bool IsHalloween();

private:
    static unsigned Month();
};

}  // namespace corvx
