// Month tests on the local date.
#include "presentation/SpecialEvents.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "core/ProcessSlots.h"

namespace corvx {

namespace {

// Warned once per process: the seasons are asked every frame.
void WarnBadSeasonDay(std::string_view value) {
    static std::once_flag warned;
    // Only the first bad value is reported. A different bad value set later in the same process
    // stays silent.
    std::call_once(warned, [&] {
        Log::Write(*Log::For("Presentation.Seasons"), SpecialEventsLog::BadSeasonDay,
                   SpecialEvents::SeasonDayVariable, value);
    });
}

bool ReadNumber(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character that is no digit, so the end check is what rejects a
    // partly numeric field such as "1a". A leading minus is still read as a number.
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<std::chrono::local_seconds> SpecialEvents::ParseSeasonDay(std::string_view text) {
    using namespace std::chrono;
    // The length and both dashes are checked first, which keeps the fixed substr offsets below
    // inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!ReadNumber(text.substr(0, 4), y) || !ReadNumber(text.substr(5, 2), m) ||
        !ReadNumber(text.substr(8, 2), d))
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // The signed values are tested because a field like "-1" parses as a number and is only then
    // cast to unsigned. ok() rejects days the month lacks, such as 2023-02-29.
    if (m < 1 || d < 1 || !date.ok()) return std::nullopt;
    return local_seconds{local_days{date}} + hours{12};
}

std::chrono::local_seconds SpecialEvents::Today() {
    if (OverrideToday) return *OverrideToday;
    // A variable that is set but empty counts as unset and gives no warning. A malformed one warns
    // and falls through to the clock.
    if (const char* fixed = std::getenv(SeasonDayVariable); fixed != nullptr && *fixed != '\0') {
        if (const auto day = ParseSeasonDay(fixed)) return *day;
        WarnBadSeasonDay(fixed);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 11 become December 2024.
    const local_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                         static_cast<unsigned>(local.tm_mday)};
    return local_seconds{day} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

unsigned SpecialEvents::Month() {
    // year_month_day is built from whole days, so the time of day is floored away first.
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
