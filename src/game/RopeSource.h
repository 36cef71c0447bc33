// How a rope anchor gets its rope: the base of the source kinds, and the source that gives a rope by
// itself to the first candy-like body that comes within its reach, showing the reach as a dotted circle
// that fades once the rope is given.
#pragma once

#include <vector>

#include "core/FrameworkTypes.h"
#include "core/Log.h"

namespace corvx {

class RopeSourceLog {
public:
    static constexpr LogEvent RadiusClamped{
        1211, "AnchorRadiusClamped", LogLevel::Warning,
        "Anchor reach radius {Radius} is outside the level limit; using {Used}"};
};

class RopeSource : public FrameworkTypes {};

class AutoRadiusSource : public RopeSource {
public:
    // Largest reach radius a level may ask for, in level units (a radius comes from outside input).
    static constexpr float MaxRadius = 5000.0f;
    // Opacity the reach circle loses per second once the rope is given.
    static constexpr float FadeRate = 1.5f;

    // Reach beyond the radius: 42 on the desktop model, 45 on the mobile one. It is also what the given
    // rope is longer than the radius.
    static float ReachMargin();

    // A radius above MaxRadius, or not a number, is clamped (logged). The circle has max(radius, 16) / 2
    // points, rounded up to even.
    AutoRadiusSource(float radius, float x, float y);

    bool CanAttach() const { return radius != -1.0f; }
    bool ShouldDrawCircle() const { return radius != -1.0f || fading; }
    // The distance |a - b| is at most radius + ReachMargin().
    bool InRange(Vector a, Vector b) const;
    // The length of the rope this source gives.
    float RopeLength() const { return radius + ReachMargin(); }
    // While fading: the circle fades; once gone the source is spent (radius -1).
    void Update(float delta);
    // Keeps the circle around the anchor; the point count stays.
    void OnAnchorMoved(float x, float y);

    std::vector<float> circlePoints;  // x, y pairs of the reach circle
    float radius = 0;                 // level units; -1 once the rope is given and the circle is gone
    float circleAlpha = 1;
    int circleSegments = 0;
    bool fading = false;  // the rope was given and the circle fades
    Vector center;        // the anchor position the circle is drawn around
};

}  // namespace corvx
