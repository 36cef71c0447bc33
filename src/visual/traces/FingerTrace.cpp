// Finger trace base: stroke handling, segment ageing, snapshots and sprite drawing.
#include "visual/traces/FingerTrace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

#include "content/ResourceLookup.h"
#include "graphics/Renderer.h"
#include "visual/Image.h"

namespace corvx {

// Turns pointer positions into ageing segments and keeps a snapshot of points and sprites built
// from them. Append, EndStroke and Update each finish by rebuilding the snapshot, so Draw can work
// from that alone. The concrete style supplies the hooks that add segments, advance its own state
// and fill the snapshot. Sprites are drawn through one cached image per texture name, reconfigured
// for each pose.
std::ostream& operator<<(std::ostream& os, FingerTraceSpriteKind kind) {
    switch (kind) {
        case FingerTraceSpriteKind::Body:
            return os << "Body";
        case FingerTraceSpriteKind::Head:
            return os << "Head";
        case FingerTraceSpriteKind::Glow:
            return os << "Glow";
        case FingerTraceSpriteKind::Spark:
            return os << "Spark";
    }
    // A value outside the four enumerators prints as its number, so 7 gives "7".
    return os << static_cast<int32_t>(kind);
}

std::ostream& operator<<(std::ostream& os, const FingerTraceSpritePose& pose) {
    return os << pose.Kind << "(" << pose.TextureResourceName << " #" << pose.QuadIndex << " at "
              << pose.Position << " rot " << FormatFloat(pose.Rotation) << " scale "
              << FormatFloat(pose.Scale) << " alpha " << FormatFloat(pose.Alpha)
              << (pose.BlendMode == FingerTraceBlendMode::Additive ? " additive" : " alpha") << " ty "
              << FormatFloat(pose.TranslateY) << ")";
}

FingerTrace::FingerTrace() : snapshot(std::make_shared<const FingerTraceSnapshot>()) {}

void FingerTrace::Append(float x, float y) {
    const Vector point{x, y};
    if (!strokeActive) {
        // Reset clears both stroke flags, so they have to be set after it.
        Reset();
        strokeActive = true;
        hasLastPoint = true;
    } else {
        AddSegment(lastPoint, point);
    }
    // Recorded after the segment is added, because AddSegment needs the previous point. Points A,
    // B and C give the segments A-B and B-C.
    lastPoint = point;
    RefreshSnapshot();
}

void FingerTrace::EndStroke() {
    strokeActive = false;
    hasLastPoint = false;
    RefreshSnapshot();
}

void FingerTrace::Reset() {
    strokeActive = false;
    hasLastPoint = false;
    segments.clear();
    ResetCore();
    snapshot = std::make_shared<const FingerTraceSnapshot>();
}

void FingerTrace::Update(float delta) {
    for (TraceSegment& segment : segments) segment.life -= delta;
    // Only the expired tail goes: a segment that expired behind a living older one waits for it.
    const auto firstAlive =
        std::find_if(segments.begin(), segments.end(), [](const TraceSegment& s) { return s.life > 0; });
    // If no segment is alive the search returns end() and the whole list is erased.
    segments.erase(segments.begin(), firstAlive);
    // The style runs after the expired segments are gone, and the snapshot is built after both, so
    // it shows this update's state.
    UpdateCore(delta);
    RefreshSnapshot();
}

void FingerTrace::Draw() {
    DrawSprites(snapshot->sprites);
}

void FingerTrace::RefreshSnapshot() {
    auto fresh = std::make_shared<FingerTraceSnapshot>();
    // Filled before it is stored: if building throws, the previous snapshot stays in place.
    BuildSnapshot(fresh->points, fresh->sprites);
    snapshot = std::move(fresh);
}

std::shared_ptr<Image> FingerTrace::GetImage(const std::string& name) {
    if (auto found = imageCache.find(name); found != imageCache.end()) return found->second;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ResourceLookup::GetTexture(name));
    image->DoRestoreCutTransparency();
    image->anchor = Anchor::Center;
    // Cached after the setup has succeeded, so a failed texture lookup leaves no half-made entry
    // and the next call tries again.
    imageCache.emplace(name, image);
    return image;
}

void FingerTrace::DrawSpritePose(const FingerTraceSpritePose& pose) {
    auto image = GetImage(pose.TextureResourceName);
    // Poses with the same texture share this image, so every property that varies must be set
    // again or the previous pose's value would carry over.
    image->SetDrawQuad(pose.QuadIndex);
    image->anchor = Anchor::Center;
    image->x = pose.Position.X;
    image->y = pose.Position.Y;
    image->rotation = pose.Rotation;
    image->scaleX = pose.Scale;
    image->scaleY = pose.Scale;
    image->translateY = pose.TranslateY;
    image->color = {1, 1, 1, pose.Alpha};
    image->Draw();
}

void FingerTrace::DrawSprites(const std::vector<FingerTraceSpritePose>& sprites) {
    if (sprites.empty()) return;
    bool blendSet = false;
    FingerTraceBlendMode lastMode = FingerTraceBlendMode::Alpha;
    for (const FingerTraceSpritePose& pose : sprites) {
        // Written as a negation so that a NaN opacity is skipped as well as zero and negative
        // ones.
        if (!(pose.Alpha > 0)) continue;
        // blendSet makes the first visible sprite set the factors even when its mode equals
        // lastMode's initial value.
        if (!blendSet || pose.BlendMode != lastMode) {
            if (pose.BlendMode == FingerTraceBlendMode::Additive)
                Renderer::SetBlendFunc(Renderer::SRC_ALPHA, Renderer::ONE);
            else
                Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
            blendSet = true;
            lastMode = pose.BlendMode;
        }
        DrawSpritePose(pose);
    }
    Renderer::SetColor(Color::White);
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
}

void FingerTrace::AppendSegmentEndpoints(std::vector<Vector>& points) const {
    if (segments.empty()) return;
    for (const TraceSegment& segment : segments) points.push_back(segment.start);
    // Segments A-B and B-C give A, B, C; this relies on each segment starting where the one before
    // it ended.
    points.push_back(segments.back().end);
}

void FingerTrace::DropOldestDirections(std::vector<Vector>& directions, int32_t maxCount) {
    // A negative maxCount counts as 0; cast directly, it would become a huge size and nothing
    // would be dropped.
    const auto keep = static_cast<std::size_t>(std::max(maxCount, 0));
    if (directions.size() > keep)
        directions.erase(directions.begin(), directions.end() - static_cast<std::ptrdiff_t>(keep));
}

Vector FingerTrace::MeanDirection(const std::vector<Vector>& directions) {
    if (directions.empty()) return VectZero;
    Vector sum = VectZero;
    for (const Vector& d : directions) sum = VectAdd(sum, d);
    // Lengths count as well as angles: (10, 0) and (0, 10) give (5, 5), and opposite directions
    // cancel out.
    return VectDiv(sum, static_cast<float>(directions.size()));
}

float FingerTrace::AngleDegrees(Vector v) {
    return std::atan2(v.Y, v.X) * 180.0f / std::numbers::pi_v<float>;
}

void FingerTrace::Dispose(bool disposing) {
    if (disposing) {
        // These images belong to the trace, so they are disposed before the map lets go of them.
        for (auto& [name, image] : imageCache) image->Dispose();
        imageCache.clear();
        segments.clear();
    }
    FrameworkTypes::Dispose(disposing);
}

}  // namespace corvx
