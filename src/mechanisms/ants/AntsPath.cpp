// The trail's geometry, its ants' walk and fading, and its drawing.
#include "mechanisms/ants/AntsPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "core/MathHelper.h"
#include "graphics/Texture2D.h"
#include "visual/Image.h"

namespace corvx {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

float Length(Vector v) {
    return std::hypot(v.X, v.Y);
}

Vector Sub(Vector a, Vector b) {
    return {a.X - b.X, a.Y - b.Y};
}

Vector Add(Vector a, Vector b) {
    return {a.X + b.X, a.Y + b.Y};
}

Vector Mul(Vector a, float s) {
    return {a.X * s, a.Y * s};
}

float Dot(Vector a, Vector b) {
    return a.X * b.X + a.Y * b.Y;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// A float in the invariant format: a leading sign, a decimal point and an exponent allowed.
bool ParseNumber(std::string_view text, float& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the entire text, so "12px" is refused. from_chars also reads "inf"
    // and "nan", which the finite test keeps out of the geometry.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::shared_ptr<Image> CapImage(const std::shared_ptr<Texture2D>& texture) {
    auto image = std::make_shared<Image>();
    if (texture && texture->quadsCount > AntsPath::NestQuad) {
        image->InitWithTexture(texture);
        image->SetDrawQuad(AntsPath::NestQuad);
    }
    image->anchor = Anchor::Center;
    return image;
}

}  // namespace

// ---- stretches ----

void AntsPathSegment::SetupWithStartPointEndPointSpeed(Vector startPoint, Vector endPoint, float speed,
                                                       float scale) {
    start = startPoint;
    end = endPoint;
    length = Length(Sub(end, start));
    // A stretch whose ends coincide gets a zero direction instead of a division by zero; its
    // velocity is then zero too.
    direction = length > 0 ? Mul(Sub(end, start), 1.0f / length) : Vector{0, 0};
    velocity = Mul(direction, speed);
    angle = MathHelper::AngleTo0_360(std::atan2(direction.Y, direction.X) * kDegrees);
    halfWidth = HalfWidthUnits * scale;
}

Vector AntsPathSegment::GetPointOnSegmentFromPointtoPointnearestToPoint(Vector a, Vector b, Vector p) {
    const Vector d = Sub(b, a);
    const float dd = Dot(d, d);
    if (!(dd > 0)) return a;
    // t is how far along a-b the foot of the perpendicular from p lies, as a fraction. Clamping
    // keeps the result on the stretch: for a = (0, 0), b = (10, 0) and p = (14, 3), t is 1.4,
    // becomes 1 and gives b.
    const float t = std::clamp(Dot(Sub(p, a), d) / dd, 0.0f, 1.0f);
    return Add(a, Mul(d, t));
}

bool AntsPathSegment::ContainsPoint(Vector point, bool extended) const {
    if (!(length > 0)) return false;
    const Vector rel = Sub(point, start);
    const float t = Dot(rel, direction);
    if (Length(Sub(rel, Mul(direction, t))) > halfWidth) return false;
    // With a half width of 13.5 and a length of 100, a point at t = -10 is outside the plain band
    // but inside the extended one, which runs from -13.5 to 113.5.
    const float low = extended ? -halfWidth : 0.0f;
    const float high = extended ? length + halfWidth : length;
    return t >= low && t <= high;
}

Vector AntConveyorLogic::ComputeCarrierFollowPosition(Vector current, Vector target, float elapsed,
                                                      float snapDistance) {
    if (Length(Sub(target, current)) <= snapDistance || elapsed >= 0.15f) return target;
    // The share is per call and does not depend on the time step: toward a target at rest, a gap
    // of 10 becomes 7, then 4.9.
    return Add(current, Mul(Sub(target, current), 0.3f));
}

// ---- the trail ----

std::vector<Vector> AntsPath::ParsePath(std::string_view text, bool* truncated) {
    std::vector<float> numbers;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t comma = text.find(',', from);
        const std::string_view entry =
            Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        float value = 0;
        // Skipped entries leave no gap, so the numbers after them move up: "1,,2,3" gives the
        // point (1, 2) and an unpaired 3.
        if (!entry.empty() && ParseNumber(entry, value)) numbers.push_back(value);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    std::vector<Vector> result;
    if (truncated) *truncated = false;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        // The 1 keeps room for the origin, which the constructor puts in front. The flag is raised
        // only when another full pair is waiting, so a path of exactly 511 pairs does not count as
        // truncated.
        if (result.size() + 1 >= MaxPoints) {
            if (truncated) *truncated = true;
            break;
        }
        result.push_back({numbers[i], numbers[i + 1]});
    }
    return result;
}

AntsPath::AntsPath(float originX, float originY, float speed, float mapOffsetX, float mapOffsetY, float scale,
                   std::vector<Vector> further, std::shared_ptr<Texture2D> texture)
    : texture(std::move(texture)), scale(scale), speed(speed), originX(originX), originY(originY) {
    points.push_back({0, 0});
    points.insert(points.end(), further.begin(), further.end());
    if (points.size() > MaxPoints) points.resize(MaxPoints);
    antImage = std::make_shared<Image>();
    if (this->texture && this->texture->quadsCount > 0) antImage->InitWithTexture(this->texture);
    antImage->anchor = Anchor::Center;
    CreateSegmentsAndAntsOffsetXOffsetYscale(mapOffsetX, mapOffsetY, scale);
}

// Builds everything from the kept points, so it can be called again with another offset or scale.
// The order matters: the stretches, startInset, closed and totalLength must be ready before the
// ants are made, because CreateAntForOffset reads them all.
void AntsPath::CreateSegmentsAndAntsOffsetXOffsetYscale(float offsetX, float offsetY, float newScale) {
    segments.clear();
    ants.clear();
    startCap.reset();
    endCap.reset();
    scale = newScale;
    closed = false;
    startInset = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        auto segment = std::make_shared<AntsPathSegment>();
        segment->SetupWithStartPointEndPointSpeed(
            AntConveyorLogic::ComputePathPoint(originX, originY, points[k].X, points[k].Y, offsetX, offsetY,
                                               scale),
            AntConveyorLogic::ComputePathPoint(originX, originY, points[k + 1].X, points[k + 1].Y, offsetX,
                                               offsetY, scale),
            speed, scale);
        if (!segments.empty()) {
            // These links are bare pointers to stretches the vector owns; they must be taken
            // before the move below empties the local pointer.
            segment->previous = segments.back().get();
            segments.back()->next = segment.get();
        }
        segments.push_back(std::move(segment));
    }
    totalLength = 0;
    antCount = 0;
    if (segments.empty()) return;
    AntsPathSegment& first = *segments.front();
    AntsPathSegment& last = *segments.back();
    if (Length(Sub(first.start, last.end)) > 0.01f) {
        startCap = CapImage(texture);
        const float half = static_cast<float>(startCap->width) / 2;
        startCap->rotation = first.angle;
        // The first nest is centred half its width behind the first point, and startInset records
        // that distance, so offset -startInset is the nest's centre. The end nest is centred on
        // the last point itself.
        startCap->x = first.start.X - first.direction.X * half;
        startCap->y = first.start.Y - first.direction.Y * half;
        startInset = half;
        endCap = CapImage(texture);
        endCap->rotation = last.angle;
        endCap->x = last.end.X;
        endCap->y = last.end.Y;
    } else {
        closed = true;
        // Joining the ends lets AngleDegForOffset blend the turn across the closing joint like any
        // other.
        first.previous = &last;
        last.next = &first;
    }
    for (const auto& segment : segments) totalLength += segment->length;
    const float spacing = Spacing();
    const float count = spacing > 0 ? std::floor(totalLength / spacing) : 0.0f;
    // The cap is applied while the count is still a float, because converting a value too large
    // for int would be undefined.
    antsCapped = count > static_cast<float>(MaxAnts);
    antCount = static_cast<int>(std::min(count, static_cast<float>(MaxAnts)));
    // At scale 3 the spacing is 105, so a trail of length 1000 gets 9 ants, from -startInset to
    // 840 - startInset.
    for (int j = 0; j < antCount; ++j)
        ants.push_back(CreateAntForOffset(static_cast<float>(j) * spacing - startInset));
}

Vector AntsPath::PositionForOffset(float offset) const {
    if (segments.empty()) return {0, 0};
    if (offset < 0) return Add(segments.front()->start, Mul(segments.front()->direction, offset));
    float sum = 0;
    for (const auto& segment : segments) {
        // The strict test gives a joint to the stretch that begins there and passes over stretches
        // of no length. With lengths 100 and 50, offset 120 lies 20 into the second.
        if (sum + segment->length > offset) return Add(segment->start, Mul(segment->direction, offset - sum));
        sum += segment->length;
    }
    return Add(segments.back()->end, Mul(segments.back()->direction, offset - totalLength));
}

AntsPathSegment* AntsPath::SegmentForOffset(float offset) const {
    if (segments.empty()) return nullptr;
    if (offset < 0) return segments.front().get();
    float sum = 0;
    for (const auto& segment : segments) {
        if (sum + segment->length > offset) return segment.get();
        sum += segment->length;
    }
    return nullptr;
}

float AntsPath::LerpAngleDeg(float a, float b, float t) {
    // Turns the short way round: from 350 to 10 the difference -340 becomes 20, and halfway is
    // 360. The result can leave the range 0 to 360, so AngleDegForOffset brings it back.
    float d = b - a;
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    return a + d * t;
}

float AntsPath::AngleDegForOffset(float offset) const {
    if (segments.empty()) return 0;
    const AntsPathSegment* s = SegmentForOffset(offset);
    if (!s) s = segments.back().get();
    float a = s->angle;
    const Vector p = PositionForOffset(offset);
    const float blend = BlendUnits * scale;
    const float toEnd = Length(Sub(p, s->end));
    const float toStart = Length(Sub(p, s->start));
    if (s->next && toEnd < blend) {
        // The neighbour's share grows to one half at the joint, and the next stretch starts from
        // the same half, so the ant turns without a jump: between 0 and 90 degrees it faces 45 at
        // the joint.
        a = LerpAngleDeg(a, s->next->angle, (1 - toEnd / blend) * 0.5f);
    } else if (s->previous && toStart < blend) {
        a = LerpAngleDeg(a, s->previous->angle, (1 - toStart / blend) * 0.5f);
    }
    return MathHelper::AngleTo0_360(a);
}

float AntsPath::ScaleForOffset(float offset) const {
    if (closed) return 1;
    // d is the distance to the nearer nest. At scale 3 the blend is 45, so an ant 22.5 from a nest
    // gets 0.6 and one right at it 0.2.
    const float d = std::min(startInset + offset, std::fabs(totalLength - offset));
    const float blend = BlendUnits * scale;
    return d < blend ? 0.2f + 0.8f * d / blend : 1.0f;
}

RGBAColor AntsPath::ColorForOffset(float offset) const {
    if (closed) return {1, 1, 1, 1};
    const float d = std::min(startInset + offset, std::fabs(totalLength - offset));
    const float blend = BlendUnits * scale;
    if (d >= blend) return {1, 1, 1, 1};
    const float f = d / blend;
    return {f, f, f, f};
}

void AntsPath::Place(Ant& ant) const {
    ant.scale = ScaleForOffset(ant.offset) * ant.scaleFactor;
    ant.color = ColorForOffset(ant.offset);
}

Ant AntsPath::CreateAntForOffset(float offset) const {
    Ant ant;
    const int quads = texture ? texture->quadsCount : 0;
    // The limit of 5 keeps the nest quad from being shown as an ant.
    const int last = quads > 0 ? std::min(quads - 1, FrameCount - 1) : 0;
    if (last > 0) ant.frame = MathHelper::RND_RANGE(0, last);
    ant.offset = offset;
    ant.scaleFactor = 1 + 0.2f * MathHelper::RND_MINUS1_1();
    ant.position = PositionForOffset(offset);
    Place(ant);
    return ant;
}

void AntsPath::Update(float delta) {
    float hindmost = ants.empty() ? 0.0f : ants.back().offset;
    const int quads = texture ? texture->quadsCount : 0;
    const int last = quads > 0 ? std::min(quads - 1, FrameCount - 1) : 0;
    std::vector<bool> gone(ants.size(), false);
    for (size_t i = 0; i < ants.size(); ++i) {
        Ant& ant = ants[i];
        ant.frameTime += delta;
        // A long step may pass several frames and keeps the rest: 0.12 s advances two frames and
        // leaves 0.02.
        while (last > 0 && ant.frameTime >= FrameSeconds) {
            ant.frameTime -= FrameSeconds;
            ant.frame = ant.frame >= last ? 0 : ant.frame + 1;
        }
        ant.offset += speed * delta;
        hindmost = std::min(hindmost, ant.offset);
        if (ant.offset >= totalLength) {
            if (closed && totalLength > 0) {
                // The overshoot is kept, so the gaps round the ring do not change: at length 1000,
                // offset 1003 becomes 3.
                ant.offset = std::fmod(ant.offset, totalLength);
            } else {
                gone[i] = true;
            }
        }
        Place(ant);
    }
    size_t keep = 0;
    for (size_t i = 0; i < ants.size(); ++i)
        if (!gone[i]) ants[keep++] = ants[i];
    ants.resize(keep);
    const float spacing = Spacing();
    // The new ant goes a spacing behind the hindmost, and only once that spot is at or past the
    // first nest: with spacing 105 and startInset 20, when the hindmost reaches 85. A trail
    // without ants gets none, so one shorter than a spacing stays empty.
    if (!closed && !ants.empty() && hindmost >= spacing - startInset && ants.size() < MaxAnts)
        ants.push_back(CreateAntForOffset(hindmost - spacing));
    // Runs after the removal and the addition, so a new ant gets its rotation in the same step.
    for (Ant& ant : ants) {
        ant.position = PositionForOffset(ant.offset);
        ant.rotation = AngleDegForOffset(ant.offset);
    }
}

void AntsPath::Draw() {
    if (startCap) startCap->Draw();
    if (endCap) endCap->Draw();
    if (!antImage || !antImage->texture) return;
    for (const Ant& ant : ants) {
        // One picture serves the whole column, so each ant sets all of these values again; one
        // left out would carry over from the ant before.
        antImage->SetDrawQuad(ant.frame);
        antImage->x = ant.position.X;
        antImage->y = ant.position.Y;
        antImage->rotation = ant.rotation;
        antImage->scaleX = -ant.scale;
        antImage->scaleY = ant.scale;
        antImage->color = ant.color;
        antImage->Draw();
    }
}

}  // namespace corvx
