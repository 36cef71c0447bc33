// An ant trail: a polyline of straight stretches along which a column of ants walks at a constant
// speed. An open trail has a nest at each end; its ants come out of the first, grow in, walk and fade
// out at the last point, a new one following whenever the hindmost has walked a spacing away. A closed
// trail (last point on the first) keeps the ants it was built with going round for good. The stretches
// are what carries a candy (AntTrailsMechanism's carrying asks them through IAntTrailSegment).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/ValueTypes.h"
#include "mechanisms/ants/AntTrailSegment.h"

namespace corvx {

class AntsPath;
class Image;
class Texture2D;

// One straight stretch of a trail.
class AntsPathSegment : public IAntTrailSegment {
public:
    static constexpr float HalfWidthUnits = 13.5f;  // level units; times the scale

    void SetupWithStartPointEndPointSpeed(Vector startPoint, Vector endPoint, float speed, float scale);
    // The point of the stretch a-b nearest to p.
    static Vector GetPointOnSegmentFromPointtoPointnearestToPoint(Vector a, Vector b, Vector p);

    bool IsActive() const override { return enabled; }
    // Inside the band: at most the half width from the line and, along it, within the stretch (within
    // the stretch stretched by the half width at both ends when `extended`). Never for a stretch of
    // length 0.
    bool ContainsPoint(Vector point, bool extended) const override;
    Vector NearestPointTo(Vector point) const override {
        return GetPointOnSegmentFromPointtoPointnearestToPoint(start, end, point);
    }
    Vector Velocity() const override { return velocity; }

    AntsPathSegment* next = nullptr;
    AntsPathSegment* previous = nullptr;
    float angle = 0;  // degrees in [0, 360]
    float length = 0;
    float halfWidth = 0;
    bool enabled = true;
    Vector start{}, end{};
    Vector direction{};
    Vector velocity{};
};

// One ant: how far along the trail it is and its own size.
struct Ant {
    float offset = 0;       // from the trail's first point; negative before it
    float scaleFactor = 1;  // 1 + 0.2 r, r in [-1, 1]
    int frame = 0;          // walk frame shown
    float frameTime = 0;    // seconds into that frame
    Vector position{};
    float rotation = 0;
    float scale = 1;
    RGBAColor color{1, 1, 1, 1};
};

// The pure rules of the ant trails.
struct AntConveyorLogic {
    static Vector ComputePathPoint(float originX, float originY, float dx, float dy, float offsetX,
                                   float offsetY, float scale) {
        return {(originX + dx) * scale + offsetX, (originY + dy) * scale + offsetY};
    }
    // The square of half side h about (cx, cy): lower bounds in, upper bounds out.
    static bool IsPointInCarrierTouchZone(float px, float py, float cx, float cy, float h) {
        return cx - h <= px && px < cx + h && cy - h <= py && py < cy + h;
    }
    // A freshly taken candy eases toward the ants (30 per cent a step) until it is within the snap
    // distance or has been carried 0.15 s; then it sits on them.
    static Vector ComputeCarrierFollowPosition(Vector current, Vector target, float elapsed,
                                               float snapDistance);
};

struct AntCandyInteraction {
    static bool CanAttach(bool hasPoint, bool segmentEnabled, bool tapLock, bool segmentIsLastCarrier,
                          bool inside, bool heldByHand, bool inLantern, bool hidden, bool carriedByMouse) {
        return hasPoint && segmentEnabled && inside && !tapLock && !segmentIsLastCarrier && !heldByHand &&
               !inLantern && !hidden && !carriedByMouse;
    }
};

class AntsPath {
public:
    static constexpr float SpacingUnits = 35.0f;  // level units between two ants
    static constexpr float BlendUnits = 15.0f;    // level units of fading and of turning at a joint
    static constexpr int FrameCount = 6;          // walk frames 0 to 5
    static constexpr int NestQuad = 6;
    static constexpr float FrameSeconds = 0.05f;
    // Hostile files: at most this many points and ants per trail.
    static constexpr size_t MaxPoints = 512;
    static constexpr size_t MaxAnts = 400;

    // The "path" text read as the further points of the trail: comma-separated numbers, x and y
    // alternately; empty and unparsable entries are skipped, a last unpaired number ignored. Non-finite
    // numbers count as unparsable. At most MaxPoints - 1 further points are kept.
    static std::vector<Vector> ParsePath(std::string_view text, bool* truncated = nullptr);

    // `points` are level units relative to the origin, the origin itself first.
    AntsPath(float originX, float originY, float speed, float mapOffsetX, float mapOffsetY, float scale,
             std::vector<Vector> points, std::shared_ptr<Texture2D> texture = nullptr);

    void CreateSegmentsAndAntsOffsetXOffsetYscale(float offsetX, float offsetY, float scale);

    void Update(float delta);
    void Draw();

    Vector PositionForOffset(float offset) const;
    float AngleDegForOffset(float offset) const;
    float ScaleForOffset(float offset) const;
    RGBAColor ColorForOffset(float offset) const;
    AntsPathSegment* SegmentForOffset(float offset) const;
    Ant CreateAntForOffset(float offset) const;
    static float LerpAngleDeg(float a, float b, float t);

    const std::vector<std::shared_ptr<AntsPathSegment>>& Segments() const { return segments; }
    const std::vector<Ant>& Ants() const { return ants; }
    bool Closed() const { return closed; }
    float TotalLength() const { return totalLength; }
    float StartInset() const { return startInset; }
    float Spacing() const { return SpacingUnits * scale; }
    int AntCount() const { return antCount; }
    bool AntsCapped() const { return antsCapped; }

private:
    void Place(Ant& ant) const;

    std::vector<Vector> points;
    std::vector<std::shared_ptr<AntsPathSegment>> segments;
    std::vector<Ant> ants;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Image> antImage;
    std::shared_ptr<Image> startCap;
    std::shared_ptr<Image> endCap;
    float totalLength = 0;
    float startInset = 0;
    float scale = 3;
    float speed = 0;
    int antCount = 0;
    bool antsCapped = false;
    bool closed = false;
    float originX = 0;
    float originY = 0;
};

}  // namespace corvx
