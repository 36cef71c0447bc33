// The pollen along the paths of bee-carried rope anchors: soft dots every 44 units along each path
// segment, each pulsing between two sizes and two brightnesses. One drawer per level, filled once the
// level's anchors are built, stepped with the effects and drawn under everything else in the level.
#pragma once

#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"
#include "game/LevelTextureSource.h"

namespace corvx {

class Grab;
class Image;

class PollenDrawerLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent DotsCapped{
        1810210458, "PollenDotsCapped", LogLevel::Warning,
        "Level {Level}: its bee paths ask for more than {Max} pollen dots; the rest are left out"};
};

class PollenDrawer : public ILevelMechanism {
public:
    static constexpr float DotSpacing = 44.0f;
    static constexpr int PollenQuad = 5;  // of "obj_bee"
    static constexpr float BaseScale = 1.5f;
    static constexpr int InitialCapacity = 200;
    // A level never gets more dots than this, however long its paths: all of them may lie in view, and a
    // dot costs the game's own drawing about 2.7 microseconds a frame at 1080p (twenty thousand took 54 ms
    // a frame). The shipped bee paths lay about twenty.
    static constexpr int MaxDots = 1000;

    struct Dot {
        int parentIndex = 0;  // the path point its segment starts from
        float x = 0, y = 0;
        float scaleX = 0, scaleY = 0;
        float otherScaleX = 0, otherScaleY = 0;    // the bound it swings to after its target
        float targetScaleX = 0, targetScaleY = 0;  // where it swings now
        float alpha = 0, otherAlpha = 0, targetAlpha = 0;
    };

    explicit PollenDrawer(const LevelTextureSource& textures, unsigned seed = std::random_device{}());

    // Lays the level's pollen once its anchors are built: along every bee path not hidden, each segment
    // (or every third for a path that starts with "R"), and from the first point to the last when the
    // path has three or more points.
    static void JoinLevel(MechanismContext& context);
    void FillAnchor(const Grab& anchor);
    void FillWithPolenFromPathIndexToPathIndex(const std::vector<Vector>& path, int from, int to);
    void AddPollenAtparentIndex(float x, float y, int parentIndex);

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    void UpdateDots(float delta);
    void Draw();

    const std::vector<Dot>& Dots() const { return dots; }
    // True once a path asked for a dot beyond MaxDots.
    bool Capped() const { return capped; }

private:
    std::shared_ptr<Image> dot;
    std::vector<Dot> dots;
    std::mt19937 random;
    bool capped = false;
};

}  // namespace corvx
