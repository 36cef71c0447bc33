// Moves a level object around a closed loop of path points (or a circle) at a fixed speed and turns
// it at a fixed rate; built from the level attributes "path", "moveSpeed" and "rotateSpeed".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FrameworkTypes.h"
#include "core/Log.h"

namespace pugi {
class xml_node;
}

namespace corvx {

class MoverLog {
public:
    static constexpr LogEvent PathRejected{1081, "PathRejected", LogLevel::Warning,
                                           "Mover path '{Path}' rejected: {Reason}"};
    static constexpr LogEvent SpeedClamped{
        1082, "MoverSpeedClamped", LogLevel::Warning,
        "Level {Level}: element {Element} has moveSpeed '{Given}', which is no number or faster than the "
        "{Limit} a mover may go; {Used} is used"};
};

class Mover : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    // Points a point-list path reserves: the start and at most 99 offset pairs.
    static constexpr int PointListCapacity = 100;
    // Largest number of points a circle path may have; a larger radius is refused as bad level data.
    static constexpr int MaxCirclePoints = 4096;
    // Full loops one update may run before the rest of its time is dropped, so that an absurd speed
    // cannot keep the loop turning for ever.
    static constexpr int MaxLapsPerUpdate = 64;

    // Speeds are truncated toward zero to whole numbers.
    Mover(float moveSpeed, float rotateSpeed, int capacity);

    // The fastest a level may move a mover, in level units a second: four times the fastest shipped
    // mover (120), so that no mover walks many laps of its path in one tick.
    static constexpr float MaxMoveSpeed = 480.0f;
    // The fastest a level may turn a mover, in degrees a second (ten turns).
    static constexpr float MaxRotateSpeed = 3600.0f;
    // The farthest a path point may lie from its start, in level units (a side of the largest map).
    static constexpr float MaxPathOffset = 40000.0f / 3.0f;

    // The mover of a level object standing at (x, y) with the given angle in degrees; null when the
    // element has no "path" or the path is malformed (logged). A "moveSpeed" beyond MaxMoveSpeed
    // either way is held to it, and one that is no number is 0, with a line either way. "rotateSpeed" and
    // the path's offsets go through LevelAttributes: held to MaxRotateSpeed and MaxPathOffset, 0 when
    // they are no number, with the reader's line.
    static std::shared_ptr<Mover> FromXml(const pugi::xml_node& element, float x, float y, float angle);
    // Points to reserve for a path: max(r / 2, 1) + 1 for a circle (at most MaxCirclePoints + 1),
    // 100 for a point list.
    static int PathPointCapacity(std::string_view path);
    // Radius in level units of a circle path "R<d><n>": trunc(RTD(trunc(RTD(n)) × 3)); n is a whole
    // number, 0 when it does not parse.
    static int CirclePathRadius(std::string_view path);

    // Appends the path's points around the start (x, y). A malformed path (a lone "R", an odd number
    // of list entries, more points than the free capacity) adds nothing, is logged and answers false.
    // With `element`, the offsets are read through LevelAttributes (held to MaxPathOffset, said with the
    // element); without, no line.
    bool SetPathFromStringandStart(std::string_view path, float x, float y);
    bool SetPathFromStringandStart(std::string_view path, float x, float y, const pugi::xml_node& element);
    // Moves along the path and turns; dt in seconds.
    void Update(float dt);
    // Next point; the path is a closed loop.
    void AdvanceTarget();

    // Moves `value` toward `target` by speed × dt without passing it. False when it was already
    // there; otherwise whether it is there now.
    static bool MoveVariableToTarget(float& value, float target, float speed, float dt);

    std::vector<float> moveSpeeds;  // units per second toward each path slot; all equal
    std::vector<Vector> path;       // its size is the capacity
    float rotateSpeed = 0;          // degrees per second
    int pathLen = 0;                // points in use
    int pathCapacity = 0;
    float angle = 0;         // degrees
    float initialAngle = 0;  // degrees, at load
    int targetPoint = 0;     // index of the point being approached
    float overrun = 0;       // seconds left over when movement stalled, added to the next update
    // Snaps the angle back to initialAngle while point 0 is the target instead of turning.
    bool resetAngleAtFirstPoint = false;
    Vector pos;

protected:
    void Dispose(bool disposing) override;

private:
    bool Reject(std::string_view path, std::string_view reason) const;
};

}  // namespace corvx
