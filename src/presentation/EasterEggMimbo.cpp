// The easter egg's trigger, its meshes built once and its drawing: the dim, then each layer's fill and
// anti-aliasing fringe straight as triangle lists.
#include "presentation/EasterEggMimbo.h"

#include <algorithm>
#include <cmath>

#include "core/MatrixStack.h"
#include "graphics/Renderer.h"
#include "platform/IRenderBackend.h"
#include "presentation/EasterEggMimboArt.h"

namespace corvx {

namespace {

// Turns the animation's pose into triangles over the level. A trigger builds the meshes if none
// exist, picks a random placement and starts the timeline; Draw then lays the dim over the
// rectangle and, once the pose shows the monster, draws the layers on top. Fill meshes, contours,
// coloured copies and fringes are parallel lists sharing the art's layer index; the last two are
// refilled only when the fringe width or alpha changes.
constexpr float DesignWidth = 2560;
constexpr float DesignHeight = 1440;
constexpr std::uint16_t DimIndices[] = {0, 1, 2, 1, 3, 2};

float UnitFloat(std::mt19937& random) {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

// Scales the colour along with the alpha, as the ONE, ONE_MINUS_SRC_ALPHA blend needs: opaque
// white at 0.5 becomes 0.5 in all four channels.
RGBAColor Faded(RGBAColor fill, float alpha) {
    return {fill.r * alpha, fill.g * alpha, fill.b * alpha, fill.a * alpha};
}

}  // namespace

EasterEggMimbo::EasterEggMimbo(std::mt19937 random) : dimVertices(4), random(std::move(random)) {}

bool EasterEggMimbo::TryTrigger() {
    if (UnitFloat(random) >= TriggerChance) return false;
    Trigger();
    return true;
}

void EasterEggMimbo::Trigger() {
    EnsureMeshes();
    // NaN equals nothing, itself included, so the next DrawMimbo is sure to refill colours and
    // fringes.
    cachedFringeWidth = cachedAlpha = std::numeric_limits<float>::quiet_NaN();
    placement = UnitFloat(random);
    animation.Start();
}

void EasterEggMimbo::EnsureMeshes() {
    if (!fillMeshes.empty()) return;
    for (const EasterEggMimboArt::Layer& layer : EasterEggMimboArt::Layers()) {
        contours.push_back(VectorPath::Flatten(layer.Commands, FlattenTolerance));
        fillMeshes.push_back(VectorPathMesh::Build(contours.back(), layer.Fill));
        // Sized to match the fill's vertices, because DrawMimbo writes by index without resizing.
        colouredFills.emplace_back(fillMeshes.back().vertices.size());
        fringes.emplace_back();
    }
}

EasterEggMimbo::Fit EasterEggMimbo::Composition(const Rectangle& rect) {
    const float k = std::min(rect.w / DesignWidth, rect.h / DesignHeight);
    // The smaller ratio wins: a 1280 x 1440 rectangle at the origin gives k = 0.5, and the
    // 720-high box starts at y = 720.
    return {{rect.x + (rect.w - DesignWidth * k) / 2, rect.y + rect.h - DesignHeight * k}, k};
}

float EasterEggMimbo::HorizontalOffset(const Rectangle& rect, Vector origin, float k, float placement) {
    if (k <= 0) return 0;
    // The inset equals the pose's x at full scale, so offset a puts the art's left edge on the
    // visible left edge, and b does the same on the right. A 2560 x 1440 rectangle at the origin
    // gives a = -750 and b = 337; placement 0.5 yields -206.5, leaving 543.5 units on both sides.
    const float a = (rect.x - origin.X) / k - PlacementInset;
    const float b = (rect.x + rect.w - origin.X) / k - FullWidth - PlacementInset;
    if (b < a) return (a + b) / 2;
    return a + (b - a) * placement;
}

void EasterEggMimbo::Draw(const Rectangle& rect) {
    const EasterEggMimboAnimation::Pose& pose = animation.CurrentPose();
    if (!animation.Active() || !(pose.alpha > 0)) return;
    Renderer::Enable(Renderer::BLEND);
    Renderer::Disable(Renderer::TEXTURE_2D);
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    Renderer::SetColor(Color::White);
    DrawDim(rect, pose.alpha);
    if (pose.monsterShown && HasMeshes()) DrawMimbo(rect, pose);
    Renderer::Enable(Renderer::TEXTURE_2D);
}

void EasterEggMimbo::DrawDim(const Rectangle& rect, float alpha) {
    IRenderBackend* backend = Renderer::Backend();
    if (!backend) return;
    const Color colour = RGBAColor{0, 0, 0, DimAlpha * alpha}.ToColor();
    dimVertices[0] = {{rect.x, rect.y, 0}, colour};
    dimVertices[1] = {{rect.x + rect.w, rect.y, 0}, colour};
    dimVertices[2] = {{rect.x, rect.y + rect.h, 0}, colour};
    dimVertices[3] = {{rect.x + rect.w, rect.y + rect.h, 0}, colour};
    backend->DrawTriangleList(dimVertices, DimIndices, 6);
}

void EasterEggMimbo::DrawMimbo(const Rectangle& rect, const EasterEggMimboAnimation::Pose& pose) {
    IRenderBackend* backend = Renderer::Backend();
    if (!backend) return;
    const Fit fit = Composition(rect);
    const float offset = HorizontalOffset(rect, fit.origin, fit.k, placement);
    MatrixStack& matrices = backend->Matrices;
    Renderer::PushMatrix();
    matrices.Translate(fit.origin.X, fit.origin.Y, 0);
    matrices.Scale(fit.k, fit.k, 1);
    matrices.Translate(pose.x + offset, pose.y, 0);
    matrices.Scale(pose.scaleX, pose.scaleY, 1);

    // The contours are in art units, so the width is divided by the total horizontal scale: 2.5 at
    // scale 6 and k = 1 is about 0.42. The floor avoids dividing by zero.
    const float fringeWidth = FringeWidth / std::max(pose.scaleX * fit.k, 0.0001f);
    const bool rebuild = !(fringeWidth == cachedFringeWidth) || !(pose.alpha == cachedAlpha);
    if (rebuild) {
        cachedFringeWidth = fringeWidth;
        cachedAlpha = pose.alpha;
    }
    const auto& layers = EasterEggMimboArt::Layers();
    for (std::size_t i = 0; i < fillMeshes.size(); ++i) {
        const RGBAColor colour = Faded(layers[i].Fill, pose.alpha);
        Renderer::PushMatrix();
        // The shift sits inside this layer's own push, so it does not carry over to the next
        // layer.
        if (i == EasterEggMimboArt::LeftPupil || i == EasterEggMimboArt::RightPupil)
            matrices.Translate(pose.eyeOffset, 0, 0);
        if (rebuild) {
            const Color packed = colour.ToColor();
            const auto& source = fillMeshes[i].vertices;
            for (std::size_t v = 0; v < source.size(); ++v)
                colouredFills[i][v] = {source[v].position, packed};
            fringes[i].Rebuild(contours[i], colour, fringeWidth);
        }
        backend->DrawTriangleList(colouredFills[i], fillMeshes[i].indices, fillMeshes[i].indexCount);
        backend->DrawTriangleList(fringes[i].vertices, fringes[i].indices, fringes[i].indexCount);
        Renderer::PopMatrix();
    }
    Renderer::PopMatrix();
}

}  // namespace corvx
