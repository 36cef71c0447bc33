// The lightning trace: a bolt of textured quads along the trail whose pieces flicker, with sparks and
// a glow at the head.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "visual/traces/FingerParticles.h"
#include "visual/traces/FingerTrace.h"

namespace corvx {

class Image;

// One piece of the bolt: a quad of "traces_qvr2" stretched over a stretch of the trail.
struct LightningQuad {
    int32_t QuadIndex = 0;
    Vector Start;
    Vector End;
    Vector BottomLeft;
    Vector BottomRight;
    Vector TopLeft;
    Vector TopRight;
    Vector Center;

    bool operator==(const LightningQuad&) const = default;
};

class LightningFingerTrace : public FingerTrace {
public:
    using FrameworkTypes::Dispose;

    // Trail length that one bolt piece covers, in scene units.
    static constexpr float PieceLength = 112;
    // Seconds between two choices of the bolt's quads.
    static constexpr float RerollInterval = 0.06f;
    static constexpr int BodyVariantCount = 10;
    // Pieces drawn by one indexed draw: four vertices each keep every 16-bit index at or below 32,767.
    static constexpr int MaxPiecesPerDraw = 8192;

    LightningFingerTrace();

    FingerParticles sparks;
    // (end - start) of the most recent segments, oldest first.
    std::vector<Vector> directions;
    // Quads 14 to 19 of the body pieces by piece number modulo 10; -1 before the first choice.
    std::array<int32_t, BodyVariantCount> bodyVariants{};
    // Made with the first segment.
    std::shared_ptr<Image> glowImage;
    // Four vertices and six indices per piece; both only ever grow.
    std::vector<VertexPositionColorTexture> vertexBuffer;
    std::vector<uint16_t> indexBuffer;
    int32_t headVariant = -1;  // quad 20 to 23 of the first piece; -1 before the first choice
    float moveTimer = 0;       // seconds of spark emission left
    float rerollTimer = 0;     // seconds until the quads are chosen again
    float headAngle = 0;       // direction of motion, degrees
    float headIntensity = 0;   // opacity of the glow and scale of the head piece

    // Glow, bolt, then sparks.
    void Draw() override;

    // The pieces of the bolt over the live segments; none with fewer than two segments or before the
    // quads were first chosen.
    std::vector<LightningQuad> BuildLightningQuads() const;
    void DrawLightningBody();
    Vector GetAverageDirection() const;
    void FillBodyVariants();
    void ResetVariants();
    void EnsureGlowImage();
    // Room for `pieces` pieces; the index pattern is written only when the index buffer grows.
    void EnsureBuffers(int pieces);

protected:
    void AddSegment(Vector start, Vector end) override;
    void UpdateCore(float delta) override;
    void ResetCore() override;
    // The segment end points, one pose per bolt piece (the head first), then the sparks.
    void BuildSnapshot(std::vector<Vector>& points, std::vector<FingerTraceSpritePose>& sprites) override;
    void AppendSampledPoints(std::vector<Vector>& points) const { AppendSegmentEndpoints(points); }

    void Dispose(bool disposing) override;
};

}  // namespace corvx
