// Score arithmetic of a won level.
#include "game/LevelResult.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "save/Preferences.h"

namespace corvx {

// Saved stars and scores beyond these are read as not earned.
static_assert(Preferences::MaxLevelScore ==
              Preferences::MaxLevelStars * LevelResultCalculator::StarBonusPerStar +
                  static_cast<int32_t>(LevelResultCalculator::TimeBonusSeconds *
                                       LevelResultCalculator::TimeBonusPerSecond));

namespace {

// Truncation toward zero that saturates instead of overflowing on huge or non-finite values.
int32_t SaturatingInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

LevelResult LevelResultCalculator::Calculate(int32_t stars, float seconds) {
    LevelResult result;
    result.seconds = seconds;
    result.stars = stars;
    result.starBonus = SaturatingInt(static_cast<double>(stars) * StarBonusPerStar);
    result.timeBonus = std::max(TimeBonusSeconds - seconds, 0.0f) * TimeBonusPerSecond;
    // volatile keeps the sum in single precision before it is rounded up.
    volatile float sum = result.timeBonus + static_cast<float>(result.starBonus);
    result.score = SaturatingInt(std::ceil(static_cast<double>(sum)));
    return result;
}

LevelResultRpcPayload LevelResultRpcPayload::From(const LevelResult& result) {
    return {result.stars, result.score, SaturatingInt(static_cast<double>(result.seconds))};
}

}  // namespace corvx
