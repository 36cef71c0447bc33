// The monster's tap easter egg: half the taps on the classic monster set it off; it dims the level and
// draws a giant monster from vector layers over it for four seconds. Triangulated on the first trigger.
#pragma once

#include <limits>
#include <random>
#include <vector>

#include "core/ValueTypes.h"
#include "graphics/VectorFringe.h"
#include "graphics/VectorPathMesh.h"
#include "presentation/EasterEggMimboAnimation.h"

namespace corvx {

class EasterEggMimbo {
public:
    static constexpr float TriggerChance = 0.5f;
    static constexpr float DimAlpha = 0.6f;
    // Fringe width in the drawn rectangle's units, whatever the scale.
    static constexpr float FringeWidth = 2.5f;
    static constexpr float FlattenTolerance = 0.1f;
    // The art's width at the full scale, design units.
    static constexpr float FullWidth = 1473;
    static constexpr float PlacementInset = 750;

    explicit EasterEggMimbo(std::mt19937 random);

    // Half the time starts it (true).
    bool TryTrigger();
    void Trigger();
    // Dim and monster over `rect` (design units: the visible part of the layout).
    void Draw(const Rectangle& rect);

    EasterEggMimboAnimation& Animation() { return animation; }
    const EasterEggMimboAnimation& Animation() const { return animation; }
    bool HasMeshes() const { return !fillMeshes.empty(); }
    float Placement() const { return placement; }

    // The 2560 x 1440 design box fitted into `rect`, centred across and standing on its bottom edge.
    struct Fit {
        Vector origin;
        float k = 0;
    };
    static Fit Composition(const Rectangle& rect);
    // How far right of its pose the art goes, in design units, so that it lies within the visible width.
    static float HorizontalOffset(const Rectangle& rect, Vector origin, float k, float placement);

private:
    void EnsureMeshes();
    void DrawDim(const Rectangle& rect, float alpha);
    void DrawMimbo(const Rectangle& rect, const EasterEggMimboAnimation::Pose& pose);

    EasterEggMimboAnimation animation;
    std::vector<VectorPathMesh> fillMeshes;
    std::vector<std::vector<VertexPositionColor>> colouredFills;
    std::vector<std::vector<Polyline>> contours;
    std::vector<VectorFringe> fringes;
    std::vector<VertexPositionColor> dimVertices;
    std::mt19937 random;
    float cachedFringeWidth = std::numeric_limits<float>::quiet_NaN();
    float cachedAlpha = std::numeric_limits<float>::quiet_NaN();
    float placement = 0;
};

}  // namespace corvx
