// Mover paths from level text, movement along them and the eased counter helper.
#include "physics/Mover.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <pugixml.hpp>

#include "core/LevelAttributes.h"
#include "core/LogOnce.h"
#include "core/ParsingHelpers.h"
#include "physics/ActivePhysicsConstants.h"

namespace corvx {

namespace {

// Turns a level's path text into a closed ring of points and moves a position around it. FromXml
// sizes the arrays from the text before filling them, because SetPathFromStringandStart never
// grows them and rejects a path that does not fit. Update spends its time leg by leg toward
// targetPoint, carries unspent time over in overrun, and turns the angle separately.
// MoveVariableToTarget is a separate helper that uses no mover state.
constexpr float kTwoPi = 6.2831855f;
// Level files are in level units; the game works in three times that.
constexpr float kLevelScale = 3.0f;

bool IsCirclePath(std::string_view path) {
    return !path.empty() && path[0] == 'R';
}

// A whole number with optional white space around it and an optional sign; anything else gives 0.
int ParseWholeNumberOrZero(std::string_view text) {
    text = ParsingHelpers::Trim(text);
    // from_chars takes a minus but no plus, so the plus is removed by hand. The second check stops
    // "+-5" from reading as -5.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return 0;
    }
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12px"; a number too large for int also gives 0.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

// Truncates toward zero, saturating at the int range.
int TruncateToInt(float value) {
    if (!(value == value)) return 0;
    // As a float this limit rounds up to 2147483648, so >= catches each value too large to cast.
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// A level's mover speed is reported with the level's other repaired values.
constexpr std::string_view kLevelCategory = "Content.Levels";

// The element's "moveSpeed" held to the fastest a mover may go; a text that is no number is 0. Either
// repair is logged with the level being read.
float LevelMoveSpeed(const pugi::xml_node& element) {
    const pugi::xml_attribute given = element.attribute("moveSpeed");
    if (!given) return 0.0f;
    const std::optional<float> read = ParsingHelpers::ParseFloat(given.value());
    const float used = read ? std::clamp(*read, -Mover::MaxMoveSpeed, Mover::MaxMoveSpeed) : 0.0f;
    if (!read || used != *read) {
        std::string_view text = given.value();
        if (text.size() > 40) text = text.substr(0, 40);
        Log::Write(*Log::For(kLevelCategory), MoverLog::SpeedClamped, EscapeForLog(LogOnce::File()),
                   element.name(), EscapeForLog(text), Mover::MaxMoveSpeed, used);
    }
    return used;
}

}  // namespace

Mover::Mover(float moveSpeed, float rotateSpeed, int capacity)
    : rotateSpeed(std::trunc(rotateSpeed)), pathCapacity(capacity) {
    if (capacity > 0) {
        path.assign(static_cast<size_t>(capacity), Vector{});
        // Truncation drops the fraction: 2.9 becomes 2, and 0.5 becomes 0, which keeps the mover
        // still. Both arrays have the same length, so one index fits both.
        moveSpeeds.assign(static_cast<size_t>(capacity), std::trunc(moveSpeed));
    }
}

std::shared_ptr<Mover> Mover::FromXml(const pugi::xml_node& element, float x, float y, float angle) {
    std::string_view pathText = element.attribute("path").as_string();
    if (pathText.empty()) return nullptr;
    const int capacity = PathPointCapacity(pathText);
    const float moveSpeed = LevelMoveSpeed(element) * ActivePhysicsConstants::MoverSpeedScale();
    const float rotateSpeed =
        LevelAttributes::FloatWithin(element, "rotateSpeed", -MaxRotateSpeed, MaxRotateSpeed);
    auto mover = std::make_shared<Mover>(moveSpeed, rotateSpeed, capacity);
    mover->angle = angle;
    mover->initialAngle = angle;
    if (!mover->SetPathFromStringandStart(pathText, x, y, element)) return nullptr;
    if (mover->pathLen > 0) {
        mover->pos = mover->path[0];
        // The mover starts on point 0 and heads for point 1; a single point is its own target.
        mover->targetPoint = mover->pathLen > 1 ? 1 : 0;
    }
    return mover;
}

int Mover::PathPointCapacity(std::string_view path) {
    if (!IsCirclePath(path)) return PointListCapacity;
    // Follows the point count used when the circle is filled: radius 150 needs 75 points, plus one
    // spare. The clamp bounds the allocation for a huge radius, which is rejected later.
    return std::clamp(CirclePathRadius(path) / 2, 1, MaxCirclePoints) + 1;
}

int Mover::CirclePathRadius(std::string_view path) {
    // The number starts at the third character, after 'R' and the direction letter. Sizing and
    // filling both use this method, so they agree on the radius.
    const int n = path.size() > 2 ? ParseWholeNumberOrZero(path.substr(2)) : 0;
    const float inner = std::trunc(RTD(static_cast<float>(n)));
    return TruncateToInt(RTD(inner * kLevelScale));
}

bool Mover::SetPathFromStringandStart(std::string_view text, float x, float y) {
    return SetPathFromStringandStart(text, x, y, pugi::xml_node());
}

bool Mover::SetPathFromStringandStart(std::string_view text, float x, float y,
                                      const pugi::xml_node& element) {
    // Points are appended after those already stored, so only the remaining room counts.
    const int free = std::max(0, std::min(pathCapacity, static_cast<int>(path.size())) - pathLen);
    if (IsCirclePath(text)) {
        if (text.size() < 2) return Reject(text, "a circle path needs a direction and a radius");
        const bool growing = text[1] == 'C';
        const int r = CirclePathRadius(text);
        const int m = r / 2;
        if (m > MaxCirclePoints) return Reject(text, "the circle is too large");
        if (std::max(m, 1) > free) return Reject(text, "more points than the mover holds");
        // A radius below 2 leaves no points for a circle, so the mover gets just the centre.
        if (m <= 0) {
            path[pathLen++] = {x, y};
            return true;
        }
        const float radius = static_cast<float>(r);
        // Radius 150 gives 75 steps of about 0.084 radians. With one point per two units of
        // radius, neighbours lie about 12.6 units apart along the arc at any even radius.
        const float step = (growing ? kTwoPi : -kTwoPi) / static_cast<float>(m);
        float a = 0.0f;
        for (int k = 0; k < m; ++k) {
            path[pathLen++] = {x + std::cos(a) * radius, y + std::sin(a) * radius};
            a += step;
        }
        return true;
    }

    std::string_view list = text;
    // One trailing comma is allowed; otherwise "10,20," would count as three entries and be
    // rejected as odd.
    if (!list.empty() && list.back() == ',') list.remove_suffix(1);
    std::vector<std::string_view> entries;
    for (size_t start = 0;;) {
        size_t comma = list.find(',', start);
        entries.push_back(
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (entries.size() % 2 != 0) return Reject(text, "an odd number of path entries");
    const size_t points = 1 + entries.size() / 2;
    // The last check before the first write, so a rejected list leaves the path as it was.
    if (points > static_cast<size_t>(free)) return Reject(text, "more points than the mover holds");
    path[pathLen++] = {x, y};
    for (size_t i = 0; i < entries.size(); i += 2) {
        const auto offset = [&element](std::string_view entry) {
            if (element)
                return LevelAttributes::PieceWithin(element, "path", entry, -MaxPathOffset, MaxPathOffset);
            const float read = ParsingHelpers::ParseFloatOrZero(entry);
            return std::isfinite(read) ? std::clamp(read, -MaxPathOffset, MaxPathOffset) : 0.0f;
        };
        const float dx = offset(entries[i]);
        const float dy = offset(entries[i + 1]);
        // Offsets count from the start, not from the previous point. "10,0,10,20" at (100, 100)
        // gives (100, 100), (130, 100) and (130, 160).
        path[pathLen++] = {x + dx * kLevelScale, y + dy * kLevelScale};
    }
    return true;
}

bool Mover::Reject(std::string_view text, std::string_view reason) const {
    Log::Write(*Log::For("Mover"), MoverLog::PathRejected, text, reason);
    return false;
}

void Mover::Update(float dt) {
    if (pathLen > 0) {
        if (targetPoint < 0 || targetPoint >= pathLen) targetPoint = 0;
        float t = dt;
        if (overrun != 0.0f) {
            t += overrun;
            overrun = 0.0f;
        }
        int stalls = 0;
        // Steps between coincident points use no time, so without this limit a path whose points
        // all lie at pos would loop forever.
        const int stallLimit = pathLen + 1;
        long advances = 0;
        const long advanceLimit = static_cast<long>(pathLen) * MaxLapsPerUpdate;
        while (t > 0.0f) {
            const Vector target = path[targetPoint];
            const float dx = target.X - pos.X;
            const float dy = target.Y - pos.Y;
            const float dist = std::sqrt(dx * dx + dy * dy);
            if (dist > 0.0f) {
                stalls = 0;
                const float speed = moveSpeeds[targetPoint];
                // Stops before the division, which needs a positive speed.
                if (speed <= 0.0f) break;
                const float needed = dist / speed;
                if (needed > t) {
                    const float travel = speed * t;
                    pos.X += dx / dist * travel;
                    pos.Y += dy / dist * travel;
                    t = 0.0f;
                    break;
                }
                // Landing exactly on the point avoids rounding drift. With 30 units to go at speed
                // 100 and 0.5 seconds left, arrival takes 0.3 and the next leg gets 0.2.
                pos = target;
                t -= needed;
                AdvanceTarget();
                if (++advances > advanceLimit) {
                    // Drops the rest of the time instead of carrying it over, so very short legs
                    // at high speed build up no backlog.
                    t = 0.0f;
                    break;
                }
            } else {
                AdvanceTarget();
                if (++stalls > stallLimit) break;
            }
        }
        if (t > 0.0f) overrun = t;
    }
    if (rotateSpeed != 0.0f) {
        // Holds the angle for the whole leg back to point 0, not only on arrival.
        if (resetAngleAtFirstPoint && targetPoint == 0) {
            angle = initialAngle;
        } else {
            angle += rotateSpeed * dt;
        }
    }
}

void Mover::AdvanceTarget() {
    if (++targetPoint >= pathLen) targetPoint = 0;
}

// Answers true only in the call that reaches the target. From 0 to 10 at speed 40 and dt 0.1, the
// value goes 4, 8, 10 and the third call answers true; a fourth answers false.
bool Mover::MoveVariableToTarget(float& value, float target, float speed, float dt) {
    if (value == target) return false;
    if (target > value) {
        value += speed * dt;
        if (value > target) value = target;
    } else {
        value -= speed * dt;
        if (value < target) value = target;
    }
    return value == target;
}

void Mover::Dispose(bool disposing) {
    if (disposing) {
        path.clear();
        path.shrink_to_fit();
        moveSpeeds.clear();
        moveSpeeds.shrink_to_fit();
        // A length of 0 makes Update skip the movement, which would otherwise index the emptied
        // arrays.
        pathLen = 0;
        pathCapacity = 0;
    }
    FrameworkTypes::Dispose(disposing);
}

}  // namespace corvx
