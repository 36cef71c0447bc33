// The result of a won level (stars, time and the score they make) and its short form for the rich
// presence status.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvx {

struct LevelResult {
    float seconds = 0;  // the level's elapsed time
    int32_t stars = 0;
    int32_t starBonus = 0;
    float timeBonus = 0;
    int32_t score = 0;

    bool operator==(const LevelResult&) const = default;
};

class LevelResultCalculator {
public:
    // Points per star.
    static constexpr int32_t StarBonusPerStar = 1000;
    // The time bonus runs out at this many seconds and pays this many points per second left.
    static constexpr float TimeBonusSeconds = 30.0f;
    static constexpr float TimeBonusPerSecond = 100.0f;

    // Score = ceil(time bonus + star bonus), added in single precision.
    static LevelResult Calculate(int32_t stars, float seconds);
};

struct LevelResultRpcPayload {
    int32_t stars = 0;
    int32_t score = 0;
    int32_t seconds = 0;  // truncated toward zero

    static LevelResultRpcPayload From(const LevelResult& result);
    bool operator==(const LevelResultRpcPayload&) const = default;
};

}  // namespace corvx
