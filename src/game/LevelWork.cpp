// The weights of a level's elements against the work budget.
#include "game/LevelWork.h"

#include <algorithm>
#include <cmath>

#include "core/LevelAttributes.h"
#include "physics/Bungee.h"

namespace corvx {

namespace {

// Measured in the window (bench/GameWindowBench.cpp, two processors, the slowest shipped level 4.8-6.2 ms a
// frame, the plain level of a candy on a rope and the monster 2.1-2.9 ms): 20 units are 10 ms, and the
// plain level with the budget's work comes to 2.0-2.5 times the slowest shipped level's frame.
constexpr double kWorkBudget = 20.0;
// The window a level is laid out in, in square level units.
constexpr double kWindowArea = 853.0 * 480.0;
// A rope's tick (bench/MechanismCapsBench.cpp, BM_ElementCost: a tick and a frame drawn into the recording
// backend, in ticks of about half a millisecond): stepping and relaxing its points (2 us for 4 points, 27 us
// for 256).
constexpr double kWorkRopeTick = 0.004;
constexpr double kWorkRopeTickPoint = 0.0002;
// A rope's frame, measured in the window (bench/levels/ropes_5_length*.xml: five ropes on a candy beside
// the plain level; rope_length6666.xml): 0.37 units a rope of 90 level units (4 points), 0.7 of 200 (7), 2
// of 400 (13), 2.2 of 800 (24) and 2.3 of 6,666 (191): the strips in view grow with the points up to
// about a window's worth, and beyond that the rope hangs out of view. The square of the points is the
// building of every strip, seen or not (3,600 us for 144 points and 8,800 us for 256 into the recording
// backend).
constexpr double kWorkRopeFrame = 0.2;
constexpr double kWorkRopeFramePoint = 0.12;
constexpr double kWorkRopeFramePointsInView = 20;
constexpr double kWorkRopeFramePointSquared = 0.00025;
// A candy: its points, contacts and the passes of every family over the candies (a candy on a short
// rope measures 0.15, the rope 0.1).
constexpr double kWorkCandy = 0.1;

// The frame's part of a rope of that many points (what its drawing costs).
double RopeDrawing(double points) {
    return kWorkRopeFrame + kWorkRopeFramePoint * std::min(points, kWorkRopeFramePointsInView) +
           kWorkRopeFramePointSquared * points * points;
}

}  // namespace

double LevelWork::Budget() {
    return kWorkBudget;
}

std::size_t LevelWork::RopePoints(float worldLength) {
    const float segment = Bungee::SegmentLength();
    const float length = std::isfinite(worldLength) ? std::max(worldLength, 0.0f) : 0.0f;
    const double inner = segment > 0 ? std::ceil(double(length) / double(segment)) : 0.0;
    return static_cast<std::size_t>(std::min(inner + 1.0, double(Bungee::MaxParts)));
}

double LevelWork::Rope(float worldLength) {
    const double points = double(RopePoints(worldLength));
    return kWorkRopeTick + kWorkRopeTickPoint * points + RopeDrawing(points);
}

double LevelWork::Candy() {
    return kWorkCandy;
}

double LevelWork::Capped(const LevelObjectFactory::Cap& cap) {
    return cap.limit > 0 ? cap.work / double(cap.limit) : 0.0;
}

double LevelWork::Element(const LevelObjectFactory::Cap& cap, const pugi::xml_node& element) {
    const double drawing = cap.drawing ? cap.drawing(element) : 0.0;
    return Capped(cap) + (std::isfinite(drawing) ? std::max(drawing, 0.0) : 0.0);
}

double LevelWork::HeldSize(const pugi::xml_node& element, const char* attribute, float most) {
    const float value = LevelAttributes::Float(element, attribute);
    return std::isfinite(value) ? std::clamp(value, 0.0f, most) : 0.0;
}

double LevelWork::Covered(double levelArea, double perWindow) {
    const double area = std::isfinite(levelArea) ? std::clamp(levelArea, 0.0, kWindowArea) : kWindowArea;
    return perWindow * area / kWindowArea;
}

}  // namespace corvx
