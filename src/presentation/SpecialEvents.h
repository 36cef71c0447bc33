// The seasonal switches, decided anew from the local date at every question.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "core/Log.h"

namespace corvx {

class SpecialEventsLog {
public:
    static constexpr LogEvent BadSeasonDay{
        2115208203, "BadSeasonDay", LogLevel::Warning,
        "{Variable} is '{Value}', not a date of the form YYYY-MM-DD; the seasons follow the clock."};
};

class SpecialEvents {
public:
    // The environment variable that fixes the day the seasons are decided on (YYYY-MM-DD), for trying
    // the seasons out and for runs that must not depend on the date.
    static constexpr const char* SeasonDayVariable = "CORVX_SEASON_DAY";

    // The local date and time every seasonal decision is taken on: the override, else the day of
    // CORVX_SEASON_DAY (at noon), else now.
    static std::chrono::local_seconds Today();
    // Noon of a YYYY-MM-DD date; none for anything else (an impossible day included).
    static std::optional<std::chrono::local_seconds> ParseSeasonDay(std::string_view text);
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
