// The seasonal switches by month.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "presentation/HalloweenBatSwarm.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"
#include "support/CapturingLog.h"

using namespace corvx;
using namespace std::chrono;

namespace {

// Checks which seasons hold on a given day and where that day comes from. The parameterised cases
// fix the day through the override, while the variable's fixture sets an environment variable and
// also reads the clock. The override and the menu theme are static state shared by the whole
// process, so a test that changes them puts them back before the next one runs.
struct SeasonCase {
    local_seconds day;
    bool xmas;
    bool january;
    bool halloween;
};

class Seasons : public ::testing::TestWithParam<SeasonCase> {
protected:
    // Runs even when an expectation failed, so a fixed day cannot leak into tests that read the
    // variable or the clock.
    void TearDown() override { SpecialEvents::OverrideToday.reset(); }
};

TEST_P(Seasons, FollowTheMonthOfToday) {
    SpecialEvents::OverrideToday = GetParam().day;
    EXPECT_EQ(SpecialEvents::IsXmas(), GetParam().xmas);
    EXPECT_EQ(SpecialEvents::IsJanuary(), GetParam().january);
    EXPECT_EQ(SpecialEvents::IsHalloween(), GetParam().halloween);
}

// Days, hours and minutes add up to a time counted in minutes, which converts to local_seconds
// without loss.
local_seconds At(year_month_day day, int hour = 0, int minute = 0) {
    return local_days{day} + hours{hour} + minutes{minute};
}

// Each season is tried at the edges of its months. Xmas spans two of them: 31 January at 23:59 is
// both Xmas and January, and 1 February at 00:00 is neither.
INSTANTIATE_TEST_SUITE_P(Boundaries, Seasons,
                         ::testing::Values(SeasonCase{At(2024y / 11 / 30, 23, 59), false, false, false},
                                           SeasonCase{At(2024y / 12 / 1), true, false, false},
                                           SeasonCase{At(2025y / 1 / 31, 23, 59), true, true, false},
                                           SeasonCase{At(2025y / 2 / 1), false, false, false},
                                           SeasonCase{At(2024y / 10 / 1), false, false, true},
                                           SeasonCase{At(2024y / 10 / 31, 23, 59), false, false, true},
                                           SeasonCase{At(2024y / 11 / 1), false, false, false}));

TEST(HalloweenBatSwarm, ReplaceTheConfettiOnlyAtHalloweenInTheClassicTheme) {
    SpecialEvents::OverrideToday = local_days{2024y / 10 / 15};
    // Holds only if the theme is still Classic on entry, since nothing here sets it first.
    EXPECT_TRUE(HalloweenBatSwarm::ReplacesConfetti());
    MenuTheme::Value = MenuTheme::Vantrel;
    EXPECT_FALSE(HalloweenBatSwarm::ReplacesConfetti());
    MenuTheme::Value = MenuTheme::Classic;
    SpecialEvents::OverrideToday = local_days{2024y / 9 / 30};
    EXPECT_FALSE(HalloweenBatSwarm::ReplacesConfetti());
    SpecialEvents::OverrideToday.reset();
}

TEST(SeasonDay, ReadsOnlyWholeDatesThatExist) {
    struct Case {
        const char* text;
        // Empty when the text must be refused. An accepted date comes back as noon of that day,
        // not midnight.
        std::optional<local_seconds> day;
    };
    for (const Case& c :
         {Case{"2026-10-31", At(2026y / 10 / 31, 12)}, Case{"2024-02-29", At(2024y / 2 / 29, 12)},
          Case{"2025-02-29", std::nullopt}, Case{"2026-13-01", std::nullopt},
          Case{"2026-00-10", std::nullopt}, Case{"2026-12-00", std::nullopt}, Case{"2026-1-5", std::nullopt},
          Case{"26-12-01x", std::nullopt}, Case{"december", std::nullopt}, Case{"", std::nullopt},
          Case{"+026-12-01", std::nullopt}, Case{"2026-12-01 ", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SpecialEvents::ParseSeasonDay(c.text), c.day);
    }
}

// A run may fix the day the seasons are decided on; a bad value is ignored.
class SeasonDayVariable : public ::testing::Test {
protected:
    void SetUp() override {
        const char* value = std::getenv(SpecialEvents::SeasonDayVariable);
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // empty optional means the variable was not set, so TearDown removes it.
        saved = value ? std::optional<std::string>(value) : std::nullopt;
    }
    void TearDown() override {
        if (saved)
            setenv(SpecialEvents::SeasonDayVariable, saved->c_str(), 1);
        else
            unsetenv(SpecialEvents::SeasonDayVariable);
    }
    std::optional<std::string> saved;
};

TEST_F(SeasonDayVariable, DecidesTheSeasonsUnlessOverriddenAndABadValueLeavesThemToTheClock) {
    setenv(SpecialEvents::SeasonDayVariable, "2026-07-15", 1);
    EXPECT_FALSE(SpecialEvents::IsXmas());
    EXPECT_FALSE(SpecialEvents::IsHalloween());
    // The new value must count at once, so the variable cannot be read once and remembered.
    setenv(SpecialEvents::SeasonDayVariable, "2026-10-02", 1);
    EXPECT_TRUE(SpecialEvents::IsHalloween());
    EXPECT_EQ(SpecialEvents::Today(), At(2026y / 10 / 2, 12));
    // The variable still says October here, so a true IsXmas shows that the override wins over it.
    SpecialEvents::OverrideToday = local_days{2026y / 12 / 2};
    EXPECT_TRUE(SpecialEvents::IsXmas());
    SpecialEvents::OverrideToday.reset();

    setenv(SpecialEvents::SeasonDayVariable, "Halloween", 1);
    const auto before = system_clock::now();
    const local_seconds today = SpecialEvents::Today();
    // The clock's local date: within a day of the system's time whatever the zone.
    const auto sinceEpoch = duration_cast<hours>(today.time_since_epoch()).count();
    const auto systemHours = duration_cast<hours>(before.time_since_epoch()).count();
    // Local and system hours differ by the zone's offset, at most 14 hours, so 26 leaves room for
    // it.
    EXPECT_LE(std::abs(sinceEpoch - systemHours), 26);
}

}  // namespace
