// Split candy halves: their pictures from the candy skin, and their merge back into one candy.
#include "game/SplitCandyMerge.h"

#include <cmath>

#include "game/CandyBody.h"
#include "game/CandyBoundingBox.h"
#include "game/CandyContext.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyState.h"
#include "graphics/Texture2D.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/GameObject.h"

namespace corvx {

namespace {

// Moves both points along the line between them until they are at most `length` apart.
void PullTogether(ConstrainedPoint& a, ConstrainedPoint& b, float length) {
    const Vector d{b.pos.X - a.pos.X, b.pos.Y - a.pos.Y};
    const float distance = std::sqrt(d.X * d.X + d.Y * d.Y);
    // The negated comparison also returns when the distance is NaN, and coincident points never
    // reach the division below.
    if (!(distance > length) || distance <= 0) return;
    // Each point takes half of the excess. At distance 10 and length 4 the share is 6 / 10 / 2 =
    // 0.3, so each point moves 3 units and 4 remain between them.
    const float share = (distance - length) / distance / 2;
    a.pos = {a.pos.X + d.X * share, a.pos.Y + d.Y * share};
    b.pos = {b.pos.X - d.X * share, b.pos.Y - d.Y * share};
}

// The rope's tail becomes `whole`, linked to the point before it as the old tail was.
void MoveRopeTail(Bungee& rope, const std::shared_ptr<ConstrainedPoint>& whole) {
    // A rope needs a point before its tail to relink to, and a rope that already ends at the whole
    // candy is left as it is.
    if (rope.parts.size() < 2 || !rope.tail || rope.tail == whole) return;
    // This copy keeps the old tail alive after both of the rope's references to it are replaced
    // below.
    const std::shared_ptr<ConstrainedPoint> old = rope.tail;
    ConstrainedPoint* before = rope.parts[rope.parts.size() - 2].get();
    for (const Constraint& link : old->constraints) {
        if (link.cp != before) continue;
        whole->AddConstraintwithRestLengthofType(before, link.restLength, link.type);
        break;
    }
    // Removed only after the loop, so that the list of links does not change while it is being
    // walked.
    old->RemoveConstraint(before);
    // The last part and the tail must stay the same point: Step finds ropes by their tail, while
    // this function finds the neighbour by counting back from the last part.
    rope.parts.back() = whole;
    rope.tail = whole;
}

}  // namespace

void SplitCandyMerge::ApplyHalfPicture(GameObject& picture, const std::shared_ptr<Texture2D>& skin,
                                       int role) {
    if (!skin) return;
    // Copied before the texture is set, so the box shifted at the end is the one the caller gave,
    // whatever InitWithTexture does to the picture.
    const Rectangle box = picture.boundingBox;
    picture.InitWithTexture(skin);
    // A role other than the left half's takes the right half's quad.
    const int quad = role == CandyBody::LeftHalfRole ? LeftHalfQuad : RightHalfQuad;
    if (skin->HasQuad(quad)) picture.SetDrawQuad(quad);
    picture.DoRestoreCutTransparency();
    // Comes last because the shift is measured on the picture with its new texture and size.
    picture.boundingBox = PlacedHalfBox(box, &picture);
}

Rectangle SplitCandyMerge::PlacedHalfBox(Rectangle box, const BaseElement* picture) {
    const Rectangle laidOut = CandyBoundingBox::Get();
    const Rectangle placed = CandyBoundingBox::Get(picture);
    // Only the position moves; width and height stay. If the full frame's box starts at x 10 and
    // the picture's at x 14, the half's box goes 4 to the right.
    box.x += placed.x - laidOut.x;
    box.y += placed.y - laidOut.y;
    return box;
}

bool SplitCandyMerge::HalvesTouch(const CandyContext& candy) {
    const std::shared_ptr<SplitCandyState>& split = candy.Lifecycle.Split();
    if (!split || !split->leftHalf || !split->rightHalf) return false;
    if (!split->leftHalf->IsPresent() || !split->rightHalf->IsPresent()) return false;
    // The cast also gives null for a missing visual or one that is not a GameObject, and such
    // halves count as not touching.
    const auto left = std::dynamic_pointer_cast<GameObject>(split->leftHalf->body->Visual);
    const auto right = std::dynamic_pointer_cast<GameObject>(split->rightHalf->body->Visual);
    if (!left || !right) return false;
    // Where the pictures stand now: before a level's first step they were never placed.
    left->CalculateTopLeft();
    right->CalculateTopLeft();
    return GameObject::ObjectsIntersect(*left, *right);
}

bool SplitCandyMerge::Step(CandyContext& candy, bool touchedBeforeStep, float delta, RopeRegistry* ropes) {
    // The split state and both bodies are held by copies, so they last to the end of the step even
    // if completing the merge lets go of them.
    const std::shared_ptr<SplitCandyState> split = candy.Lifecycle.Split();
    if (!split || !split->leftHalf || !split->rightHalf) return false;
    const std::shared_ptr<CandyBody> left = split->leftHalf->body;
    const std::shared_ptr<CandyBody> right = split->rightHalf->body;
    if (!left || !right || !left->Point || !right->Point) return false;
    if (split->mergePhase != SplitCandyState::Merging) {
        if (!touchedBeforeStep) return false;
        const Vector a = left->Point->pos, b = right->Point->pos;
        // The length starts at the present distance, so the halves do not jump. This step only
        // starts the merge; the pulling begins with the next one.
        split->TryBeginMerge(std::hypot(b.X - a.X, b.Y - a.Y));
        return false;
    }
    const bool closed = split->TryAdvanceMerge(SplitCandyState::MergeSpeed(), delta);
    // One pass already brings the points within the merge length, so later passes only correct
    // what rounding leaves.
    for (int pass = 0; pass < RelaxPasses; ++pass)
        PullTogether(*left->Point, *right->Point, split->mergeLength);
    // The lifecycle is asked to join the halves only once the length has run out.
    if (!closed || !candy.Lifecycle.TryCompleteMerge()) return false;

    const std::shared_ptr<CandyBody>& whole = candy.WholeBody;
    // The candy is already joined here, so the answer is true even without a point to place.
    if (!whole || !whole->Point) return true;
    const ConstrainedPoint& l = *left->Point;
    const ConstrainedPoint& r = *right->Point;
    whole->Point->pos = {(l.pos.X + r.pos.X) / 2, (l.pos.Y + r.pos.Y) / 2};
    // Averaging the previous positions as well keeps the mean motion: halves that moved 2 and 4
    // units in the last step give a whole candy that moved 3.
    whole->Point->prevPos = {(l.prevPos.X + r.prevPos.X) / 2, (l.prevPos.Y + r.prevPos.Y) / 2};
    if (whole->Visual) {
        whole->Visual->x = whole->Point->pos.X;
        whole->Visual->y = whole->Point->pos.Y;
        whole->Visual->CalculateTopLeft();
    }
    if (ropes) {
        for (const RopeEntry& entry : ropes->Entries()) {
            if (!entry.rope) continue;
            // Ropes are matched by the identity of their tail point, so ropes from both halves end
            // up on the same whole point.
            if (entry.rope->tail == left->Point || entry.rope->tail == right->Point)
                MoveRopeTail(*entry.rope, whole->Point);
        }
    }
    return true;
}

}  // namespace corvx
