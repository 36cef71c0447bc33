// Month tests on the local date.
#include "presentation/SpecialEvents.h"

#include <ctime>

#include "core/ProcessSlots.h"

namespace corvx {

std::chrono::local_seconds SpecialEvents::Today() {
    if (OverrideToday) return *OverrideToday;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    const local_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                         static_cast<unsigned>(local.tm_mday)};
    return local_seconds{day} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

unsigned SpecialEvents::Month() {
    const auto day = std::chrono::floor<std::chrono::days>(Today());
    return static_cast<unsigned>(std::chrono::year_month_day{day}.month());
}

bool SpecialEvents::IsXmas() {
    const unsigned month = Month();
    return month == 12 || month == 1;
}

bool SpecialEvents::IsJanuary() {
    return Month() == 1;
}

bool SpecialEvents::IsHalloween() {
    return Month() == 10;
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "SpecialEvents", ProcessSlots::Phase::State, [] { SpecialEvents::OverrideToday.reset(); });
}  // namespace

}  // namespace corvx
