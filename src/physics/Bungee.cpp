// Building, stepping, rolling, cutting and disposing the rope.
#include "physics/Bungee.h"

#include <algorithm>
#include <cmath>

#include "core/ProcessSlots.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Mover.h"

namespace corvx {

namespace {

constexpr const char* kCategory = "Physics.Rope";
constexpr float kDesktopSegment = 105.0f;
constexpr float kMobileSegment = 90.0f;

// A link whose point has this one link, to its predecessor in the chain, and no pin: the rope's own
// inner links, relaxed by the chain loop without going through SatisfyConstraints.
bool IsChainLink(const ConstrainedPoint& p, const ConstrainedPoint* predecessor) {
    return p.constraints.size() == 1 && p.constraints[0].cp == predecessor && !p.IsPinned();
}

}  // namespace

float Bungee::SegmentLength() {
    if (!segmentLength) UseModelSegmentLength();
    return *segmentLength;
}

void Bungee::ResetSegmentLength() {
    segmentLength = kDesktopSegment;
}

void Bungee::UseModelSegmentLength() {
    segmentLength = ActivePhysicsConstants::UseMobilePhysicsModel() ? kMobileSegment : kDesktopSegment;
}

void Bungee::Reset() {
    segmentLength.reset();
}

int Bungee::StretchLevelFor(float d) {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float segment = SegmentLength();
    if (d <= segment + (mobile ? 0.9f : 0.3f)) return 0;
    if (d <= segment + (mobile ? 3.0f : 1.0f)) return 1;
    if (d <= segment + (mobile ? 12.0f : 4.0f)) return 2;
    return 3;
}

Bungee::Bungee() : drawPts(ActivePhysicsConstants::DrawPtsBufferSize(), 0.0f), lightFrames(MaxLights, 0) {
    relaxationTimes = 1;
}

Bungee::~Bungee() {
    Bungee::Dispose(true);
}

Bungee& Bungee::InitWithHeadAtXYTailAtTXTYandLength(std::shared_ptr<ConstrainedPoint> head, float headX,
                                                    float headY, std::shared_ptr<ConstrainedPoint> tailPoint,
                                                    float tailX, float tailY, float length) {
    if (!(length >= 0.0f && length <= MaxLength)) {
        const float used = length > MaxLength ? MaxLength : 0.0f;
        Log::Write(*Log::For(kCategory), BungeeLog::LengthClamped, length, MaxLength, used);
        length = used;
    }
    relaxationTimes = RelaxationPasses;
    cutIndex = -1;
    highlighted = false;

    headIsOwn = head == nullptr;
    if (headIsOwn) {
        head = std::make_shared<ConstrainedPoint>();
        head->SetWeight(OwnHeadWeight);
    }
    tailIsOwn = tailPoint == nullptr;
    if (tailIsOwn) {
        tailPoint = std::make_shared<ConstrainedPoint>();
        tailPoint->SetWeight(OwnTailWeight);
    }
    bungeeAnchor = std::move(head);
    tail = std::move(tailPoint);
    bungeeAnchor->pos = {headX, headY};
    tail->pos = {tailX, tailY};

    parts.clear();
    parts.push_back(bungeeAnchor);
    parts.push_back(tail);
    const float segment = SegmentLength();
    tail->AddConstraintwithRestLengthofType(bungeeAnchor.get(), segment, ConstraintType::Exact);

    const float n = std::trunc(length / segment + 2.0f);
    const Vector offset{(tailX - headX) / n, (tailY - headY) / n};
    RollplacingWithOffset(length, offset);

    removePending = false;
    rotationOffset = -1;
    rotationLocked = false;
    lowerPartHidden = false;
    isChain = false;
    return *this;
}

void Bungee::Update(float delta, float coeff) {
    if (cutTime > 0.0f) {
        Mover::MoveVariableToTarget(cutTime, 0.0f, 1.0f, delta);
        if (cutTime < CutSplitTime && removePending) RemovePart(cutIndex);
    }

    const ConstrainedPoint* head = bungeeAnchor.get();
    const ConstrainedPoint* last = tail.get();
    for (const auto& part : parts) {
        ConstrainedPoint* p = part.get();
        if (p == last || (p == head && !headIsOwn)) continue;
        p->Qcpupdate(delta, coeff);
    }
    if (CanRelaxAsWavefront()) {
        RelaxWavefront();
    } else {
        for (int pass = 0; pass < relaxationTimes; ++pass) RelaxChain();
    }
}

// One Gauss-Seidel pass, head first, for the ropes the wavefront cannot take (a cut rope, a pinned inner
// point, a tail linked back into the rope, a head with links of its own). Each link reads the position
// its predecessor's link has just written; the loop keeps that position in registers instead of storing
// and reloading it, and only points with other links take the general SatisfyConstraints.
void Bungee::RelaxChain() {
    const size_t n = parts.size();
    if (n == 0) return;
    ConstrainedPoint* q = parts[0].get();
    q->SatisfyConstraints();
    Vector qPos = q->pos;
    for (size_t i = 1; i < n; ++i) {
        ConstrainedPoint* p = parts[i].get();
        if (IsChainLink(*p, q)) {
            Vector pPos = p->pos;
            const Constraint& link = p->constraints[0];
            RelaxLink(pPos, p->invWeight, qPos, q->invWeight, q->IsPinned(), link.restLength, link.type);
            q->pos = qPos;
            qPos = pPos;
        } else {
            q->pos = qPos;
            p->SatisfyConstraints();
            qPos = p->pos;
        }
        q = p;
    }
    q->pos = qPos;
}

bool Bungee::CanRelaxAsWavefront() const {
    const size_t n = parts.size();
    if (n < 3) return false;
    const ConstrainedPoint* head = parts[0].get();
    const ConstrainedPoint* last = parts[n - 1].get();
    if (head == last || (!head->IsPinned() && !head->constraints.empty())) return false;
    for (size_t i = 1; i + 1 < n; ++i) {
        const ConstrainedPoint& p = *parts[i];
        if (!IsChainLink(p, parts[i - 1].get()) || p.constraints[0].type != ConstraintType::Exact)
            return false;
    }
    if (last->IsPinned()) return true;
    for (const Constraint& c : last->constraints) {
        for (size_t i = 0; i + 2 < n; ++i) {
            if (c.cp == parts[i].get()) return false;
        }
    }
    return true;
}

// Pass k's relaxation of link i touches points i and i - 1 only, so pass k + 1 may relax link i as soon
// as pass k has done link i + 1: the passes can run as a wavefront, pass k + j two links behind pass k.
// Every point then sees its updates in the same order as in passes run one after another, so the
// numbers are the same to the last bit; but the links of a wavefront do not wait on each other, and the
// processor overlaps them instead of waiting out one link's square root and division at a time.
void Bungee::RelaxWavefront() {
    constexpr int kPassesInFlight = 8;
    const size_t n = parts.size();
    const int tailIndex = static_cast<int>(n) - 1;
    relaxPos.resize(n - 1);
    relaxInvWeight.resize(n - 1);
    relaxRest.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const ConstrainedPoint& p = *parts[i];
        relaxPos[i] = p.pos;
        relaxInvWeight[i] = p.invWeight;
        relaxRest[i] = i == 0 ? 0.0f : p.constraints[0].restLength;
    }
    Vector* pos = relaxPos.data();
    const float* inv = relaxInvWeight.data();
    const float* rest = relaxRest.data();
    const ConstrainedPoint& head = *parts[0];
    const bool headPinned = head.IsPinned();
    const Vector pin = head.pin;
    ConstrainedPoint& beforeTail = *parts[n - 2];
    ConstrainedPoint& last = *parts[n - 1];

    // Pass first + j handles link s - 2j at step s. The links of one step touch disjoint points, so
    // their order within the step does not matter: the inner links go first, then the head and the tail.
    for (int first = 0; first < relaxationTimes; first += kPassesInFlight) {
        const int passes = std::min(kPassesInFlight, relaxationTimes - first);
        const int steps = tailIndex + 2 * (passes - 1);
        for (int s = 0; s <= steps; ++s) {
            const int jFirst = std::max(0, (s - tailIndex + 2) / 2);
            const int jLast = s >= 1 ? std::min(passes - 1, (s - 1) / 2) : -1;
            for (int j = jFirst; j <= jLast; ++j) {
                const int i = s - 2 * j;
                RelaxLink(pos[i], inv[i], pos[i - 1], inv[i - 1], i == 1 && headPinned, rest[i],
                          ConstraintType::Exact);
            }
            if (headPinned && s % 2 == 0 && s / 2 < passes) pos[0] = pin;
            const int tailPass = s - tailIndex;
            if (tailPass >= 0 && tailPass % 2 == 0 && tailPass / 2 < passes) {
                beforeTail.pos = pos[tailIndex - 1];
                last.SatisfyConstraints();
                pos[tailIndex - 1] = beforeTail.pos;
            }
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) parts[i]->pos = relaxPos[i];
}

void Bungee::Roll(float length) {
    RollplacingWithOffset(length, Vector{0.0f, 0.0f});
}

void Bungee::RollplacingWithOffset(float length, Vector offset) {
    if (parts.size() < 2) return;
    const float segment = SegmentLength();
    const float tailRest = std::trunc(tail->RestLengthFor(parts[parts.size() - 2].get()));
    while (length > 0.0f) {
        if (segment <= length) {
            if (!AddPointBeforeTail(offset, tailRest)) break;
            length -= segment;
            continue;
        }
        const float merged = std::trunc(length + tailRest);
        if (merged <= segment) {
            tail->ChangeRestLengthToFor(merged, parts[parts.size() - 2].get());
        } else if (AddPointBeforeTail(offset, std::trunc(merged - segment))) {
            // The full point is in; the tail's link carries what is left over.
        } else {
            break;
        }
        length = 0.0f;
    }
    if (length > 0.0f && !rollStopLogged) {
        rollStopLogged = true;
        Log::Write(*Log::For(kCategory), BungeeLog::RollStopped, MaxParts, length);
    }
}

bool Bungee::AddPointBeforeTail(Vector offset, float tailRest) {
    if (static_cast<int>(parts.size()) >= MaxParts) return false;
    const size_t tailIndex = parts.size() - 1;
    ConstrainedPoint* before = parts[tailIndex - 1].get();
    auto point = std::make_shared<ConstrainedPoint>();
    point->SetWeight(InnerPointWeight);
    point->pos = {before->pos.X + offset.X, before->pos.Y + offset.Y};
    tail->ChangeConstraintFromTowithRestLength(before, point.get(), tailRest);
    point->AddConstraintwithRestLengthofType(before, SegmentLength(), ConstraintType::Exact);
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(tailIndex), std::move(point));
    return true;
}

bool Bungee::RemovePointBeforeTail(float tailRest) {
    const size_t n = parts.size();
    if (n < 3) return false;
    const std::shared_ptr<ConstrainedPoint> removed = parts[n - 2];
    tail->ChangeConstraintFromTowithRestLength(removed.get(), parts[n - 3].get(), tailRest);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(n - 2));
    if (OwnsPart(removed.get())) removed->Dispose();
    return true;
}

float Bungee::RollBack(float length) {
    if (!(length > 0.0f) || parts.size() < 2) return length;
    const float segment = SegmentLength();
    const float slack = ActivePhysicsConstants::UseMobilePhysicsModel() ? 3.0f : 1.0f;
    const float tailRest = std::trunc(tail->RestLengthFor(parts[parts.size() - 2].get()));
    bool refused = false;
    while (length > 0.0f) {
        if (segment <= length) {
            if (!RemovePointBeforeTail(tailRest)) {
                refused = true;
                break;
            }
            length -= segment;
            continue;
        }
        const float left = std::trunc(tailRest - length);
        if (left > 0.0f) {
            tail->ChangeRestLengthToFor(left, parts[parts.size() - 2].get());
        } else if (!RemovePointBeforeTail(std::trunc(segment + left + slack))) {
            refused = true;
            break;
        }
        length = 0.0f;
    }
    if (refused) {
        Log::Write(*Log::For(kCategory), BungeeLog::RollBackRefused, static_cast<int>(parts.size()), length);
    }
    // The slack link a reel keeps between the candy and the anchor follows the new rope length.
    const float perLink = segment + (ActivePhysicsConstants::UseMobilePhysicsModel() ? 9.0f : 3.0f);
    const float links = static_cast<float>(parts.size() - 1);
    for (Constraint& c : tail->constraints) {
        if (c.type == ConstraintType::AtMost) c.restLength = perLink * links;
    }
    return length;
}

int Bungee::GetLength() const {
    int total = 0;
    for (size_t i = 1; i < parts.size(); ++i) {
        const Vector a = parts[i - 1]->pos;
        const Vector b = parts[i]->pos;
        total += static_cast<int>(VectDistance(a, b));
    }
    return total;
}

void Bungee::RemovePart(int index) {
    removePending = false;
    const int count = static_cast<int>(parts.size());
    if (index < 0 || index >= count) {
        Log::Write(*Log::For(kCategory), BungeeLog::RemovePartRefused, count, index);
        return;
    }
    ConstrainedPoint* upper = parts[static_cast<size_t>(index)].get();
    if (index + 1 < count) {
        ConstrainedPoint* lower = parts[static_cast<size_t>(index) + 1].get();
        if (lower->HasConstraintTo(upper)) {
            lower->RemoveConstraint(upper);
            // The loose end of the upper piece, moving on with the lower point's velocity.
            auto end = std::make_shared<ConstrainedPoint>();
            end->SetWeight(CutPointWeight);
            end->pos = lower->pos;
            end->prevPos = lower->prevPos;
            end->AddConstraintwithRestLengthofType(upper, SegmentLength(), ConstraintType::Exact);
            parts.insert(parts.begin() + index + 1, std::move(end));
        }
    } else {
        upper->constraints.clear();
    }
    for (const auto& part : parts) {
        if (part == tail || (part == bungeeAnchor && !headIsOwn)) continue;
        part->SetWeight(CutPointWeight);
    }
}

void Bungee::MoveAnchor(float x, float y) {
    if (!bungeeAnchor) return;
    const float dx = x - bungeeAnchor->pos.X;
    const float dy = y - bungeeAnchor->pos.Y;
    for (const auto& part : parts) {
        part->pos.X += dx;
        part->pos.Y += dy;
        if (part->prevPos.X != VectUndefined.X) {
            part->prevPos.X += dx;
            part->prevPos.Y += dy;
        }
        if (part->IsPinned()) {
            part->pin.X += dx;
            part->pin.Y += dy;
        }
    }
}

void Bungee::Draw() {
    if (drawer) drawer->DrawBungee(*this);
}

int Bungee::ChainColorSeed() {
    if (!chainColorSeedSet) {
        chainColorSeed = Arc4random();
        chainColorSeedSet = true;
    }
    return chainColorSeed;
}

void Bungee::AppendDrawPoint(float x, float y) {
    const size_t needed = static_cast<size_t>(drawPtsCount) + 2;
    if (drawPts.size() < needed) drawPts.resize(std::max(needed, drawPts.size() * 2));
    drawPts[static_cast<size_t>(drawPtsCount)] = x;
    drawPts[static_cast<size_t>(drawPtsCount) + 1] = y;
    drawPtsCount += 2;
}

bool Bungee::OwnsPart(const ConstrainedPoint* part) const {
    if (part == bungeeAnchor.get()) return headIsOwn;
    if (part == tail.get()) return tailIsOwn;
    return true;
}

void Bungee::Dispose(bool disposing) {
    if (disposing) {
        // The tail's owner keeps its point: it must keep no link into a rope that is gone.
        if (tail && !tailIsOwn) {
            for (const auto& part : parts) {
                if (part == tail) continue;
                while (tail->HasConstraintTo(part.get())) tail->RemoveConstraint(part.get());
            }
        }
        for (const auto& part : parts) {
            if (OwnsPart(part.get())) part->Dispose();
        }
        parts.clear();
        bungeeAnchor.reset();
        tail.reset();
        drawer.reset();
        drawPts.clear();
        drawPts.shrink_to_fit();
        drawPtsCount = 0;
    }
    ConstraintSystem::Dispose(disposing);
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("Bungee", ProcessSlots::Phase::State, &Bungee::Reset);
}  // namespace

}  // namespace corvx
