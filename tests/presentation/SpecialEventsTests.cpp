// The seasonal switches by month.
#include <gtest/gtest.h>

#include "presentation/HalloweenBatSwarm.h"
#include "presentation/MenuTheme.h"
#include "presentation/SpecialEvents.h"

using namespace corvx;
using namespace std::chrono;

namespace {

struct SeasonCase {
    local_seconds day;
    bool xmas;
    bool january;
    bool halloween;
};

class Seasons : public ::testing::TestWithParam<SeasonCase> {
protected:
    void TearDown() override { SpecialEvents::OverrideToday.reset(); }
};

TEST_P(Seasons, FollowTheMonthOfToday) {
    SpecialEvents::OverrideToday = GetParam().day;
    EXPECT_EQ(SpecialEvents::IsXmas(), GetParam().xmas);
    EXPECT_EQ(SpecialEvents::IsJanuary(), GetParam().january);
    EXPECT_EQ(SpecialEvents::IsHalloween(), GetParam().halloween);
}

local_seconds At(year_month_day day, int hour = 0, int minute = 0) {
    return local_days{day} + hours{hour} + minutes{minute};
}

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
    EXPECT_TRUE(HalloweenBatSwarm::ReplacesConfetti());
    MenuTheme::Value = MenuTheme::Vantrel;
    EXPECT_FALSE(HalloweenBatSwarm::ReplacesConfetti());
    MenuTheme::Value = MenuTheme::Classic;
    SpecialEvents::OverrideToday = local_days{2024y / 9 / 30};
    EXPECT_FALSE(HalloweenBatSwarm::ReplacesConfetti());
    SpecialEvents::OverrideToday.reset();
}

}  // namespace
