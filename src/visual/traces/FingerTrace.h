// The trail drawn behind a cutting pointer: its segments, the snapshot of sprites it shows, and the
// sprite drawing shared by every trace style.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameworkTypes.h"
#include "core/ValueTypes.h"

namespace corvx {

class Image;

// One piece of the trail in scene coordinates.
struct TraceSegment {
    Vector start;
    Vector end;
    float life = 0;  // seconds left

    bool operator==(const TraceSegment&) const = default;
};

enum class FingerTraceSpriteKind : int32_t { Body = 0, Head = 1, Glow = 2, Spark = 3 };
enum class FingerTraceBlendMode : int32_t { Alpha = 0, Additive = 1 };

// One sprite to draw, centred on its position; drawn in white at its alpha.
struct FingerTraceSpritePose {
    FingerTraceSpriteKind Kind = FingerTraceSpriteKind::Body;
    std::string TextureResourceName;
    int32_t QuadIndex = 0;
    Vector Position;     // scene coordinates
    float Rotation = 0;  // degrees
    float Scale = 1;
    float Alpha = 1;
    FingerTraceBlendMode BlendMode = FingerTraceBlendMode::Alpha;
    // Extra translation along the sprite's own rotated y axis.
    float TranslateY = 0;

    bool operator==(const FingerTraceSpritePose&) const = default;
};

// The trail as last built: its sampled centre line (tail first) and its sprites in drawing order.
// A snapshot is replaced as a whole, never changed, so a reader may keep the one it holds.
struct FingerTraceSnapshot {
    std::vector<Vector> points;
    std::vector<FingerTraceSpritePose> sprites;
};

std::ostream& operator<<(std::ostream& os, FingerTraceSpriteKind kind);
std::ostream& operator<<(std::ostream& os, const FingerTraceSpritePose& pose);

// A trace is fed pointer positions with Append, ended with EndStroke, advanced with Update once per
// scene update and drawn with Draw. It is not an element: it keeps its own segments and draws through
// images it creates and owns.
class FingerTrace : public FrameworkTypes {
public:
    using FrameworkTypes::Dispose;

    FingerTrace();
    ~FingerTrace() override = default;
    FingerTrace(const FingerTrace&) = delete;
    FingerTrace& operator=(const FingerTrace&) = delete;

    // Images used to draw sprite poses, by texture resource name.
    std::map<std::string, std::shared_ptr<Image>> imageCache;
    // Live segments, oldest first.
    std::vector<TraceSegment> segments;
    // Never null; starts with both lists empty.
    std::shared_ptr<const FingerTraceSnapshot> snapshot;
    // Set and cleared together.
    bool strokeActive = false;
    bool hasLastPoint = false;
    Vector lastPoint;

    // The first point of a stroke resets the trace and is only recorded; each later one adds a segment
    // from the previous point.
    void Append(float x, float y);
    // Ends the stroke; the segments stay and expire by themselves.
    void EndStroke();
    // Drops the stroke, the segments and the style's state at once.
    void Reset();
    // Ages the segments (seconds) and drops the expired ones at the tail.
    void Update(float delta);
    // Draws the snapshot's sprites.
    virtual void Draw();
    // Builds and stores a fresh snapshot.
    void RefreshSnapshot();

    // The cached image for a texture resource name, made on first use from the application's texture:
    // the whole texture, drawing quads at their untrimmed size and trim offset, anchored at its centre.
    // A missing texture raises here, when its first sprite is drawn.
    std::shared_ptr<Image> GetImage(const std::string& name);
    void DrawSpritePose(const FingerTraceSpritePose& pose);

protected:
    virtual void AddSegment(Vector start, Vector end) = 0;
    virtual void UpdateCore(float delta) = 0;
    virtual void ResetCore() = 0;
    virtual void BuildSnapshot(std::vector<Vector>& points, std::vector<FingerTraceSpritePose>& sprites) = 0;

    // Draws the sprites that have some opacity, setting the blend factors only when the blend mode
    // changes; then leaves the renderer in opaque white with blend factors (1, 771). An empty list
    // changes nothing.
    void DrawSprites(const std::vector<FingerTraceSpritePose>& sprites);
    // The start of every segment in order, then the end of the last one; nothing without segments.
    void AppendSegmentEndpoints(std::vector<Vector>& points) const;

    // Keeps only the newest `maxCount` directions.
    static void DropOldestDirections(std::vector<Vector>& directions, int32_t maxCount);
    // The mean of the directions; the zero vector when there are none.
    static Vector MeanDirection(const std::vector<Vector>& directions);
    // atan2 of the vector, in degrees; 0 for the zero vector.
    static float AngleDegrees(Vector v);

    // Disposes the cached images and drops the segments.
    void Dispose(bool disposing) override;
};

}  // namespace corvx
