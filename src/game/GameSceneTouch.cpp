// The scene's pointer input: each touch slot's press, move and release, offered to the level's
// mechanisms first and then turned into cut segments that are tested against the ropes; click-to-cut;
// the cutting itself and the two nearest-rope searches.
#include <cmath>
#include <limits>

#include "audio/SoundMgr.h"
#include "core/MathHelper.h"
#include "game/GameScene.h"
#include "game/GunAnchors.h"
#include "graphics/Camera2D.h"
#include "physics/Bungee.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// The drawn curve must pass within this many world units of a click for click-to-cut.
constexpr float kNearestDrawnPointDistance = 60.0f;

bool PointerCanCut(const Bungee& rope) {
    // Chains and axe-only ropes are cut by the axes, never by a pointer.
    return rope.cutIndex == -1 && !rope.isChain && !rope.axeOnly;
}

const char* RopeCutSound(int stretchLevel) {
    switch (stretchLevel) {
        case 0:
            return "rope_bleak_1";
        case 1:
            return "rope_bleak_2";
        case 2:
            return "rope_bleak_3";
        default:
            return "rope_bleak_4";
    }
}

}  // namespace

bool GameScene::TouchDownXYIndex(float x, float y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(input.pointerGestures.size())) return true;
    const Vector world = sceneCamera.camera->ScreenToWorld(x, y);
    input.lastPointerPosition = {x, y};
    PointerGestureState& gesture = input.pointerGestures[static_cast<size_t>(index)];
    if (AcceptsVisualOnlyPointerInput()) {
        // After a win or a loss the finger still draws its trace; nothing is pressed or cut.
        gesture.Begin(x, y, world.X, world.Y);
        return true;
    }
    input.easterEggPressed = false;
    // A press while the easter egg plays only dismisses it.
    if (DismissEasterEgg()) return true;
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) {
        // The intro pan runs: a touch only asks it to hurry.
        sceneCamera.skipCameraPan = true;
        return true;
    }
    // A copy: a mechanism's touch may add or remove mechanisms.
    const auto offered = mechanisms.Snapshot();
    for (const auto& mechanism : offered)
        if (mechanism->TouchDownBeforeGesture(context, world, index) != MechanismTouch::Declined) return true;

    gesture.Begin(x, y, world.X, world.Y);
    for (const auto& mechanism : offered) {
        const MechanismTouch taken = mechanism->TouchDownAfterGesture(context, world, index);
        if (taken == MechanismTouch::Declined) continue;
        if (taken == MechanismTouch::ConsumedEndingGesture) gesture.End();
        return true;
    }
    if (GunAnchors::TouchDown(world, index, sceneBodies.candies, grabs, ropes.get())) return true;

    if (input.clickToCut) {
        // The highlight is taken where the press is, so one click cuts without a hover first.
        StepRopeHighlight();
        Vector point;
        const std::optional<RopeEntry> entry =
            GetNearestBungeeSegmentByBeziersPointsatXYgrab(world.X, world.Y, point);
        if (entry && entry->rope->highlighted) {
            // The link nearest to the click is cut directly. A zero-length line at that point would count
            // as crossing every link it is collinear with (the crossing test deliberately treats parallel
            // segments that way) and could cut a link far from the click.
            if (const std::optional<int> segment = GetNearestBungeeSegmentByConstraintsforGrab(point, *entry))
                CutBungeeSegment(*entry, *segment, false);
        }
    }
    // The release decides whether this was a tap on the monster.
    if (EasterEggMatchesTarget() && PointOnTarget(world)) input.easterEggPressed = true;
    return true;
}

bool GameScene::TouchMoveXYIndex(float x, float y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(input.pointerGestures.size())) return true;
    const Vector world = sceneCamera.camera->ScreenToWorld(x, y);
    input.lastPointerPosition = {x, y};
    PointerGestureState& gesture = input.pointerGestures[static_cast<size_t>(index)];
    Vector previous;
    if (AcceptsVisualOnlyPointerInput()) {
        gesture.Move(previous, x, y, world.X, world.Y);
        return true;
    }
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) return true;
    const auto offered = mechanisms.Snapshot();
    for (const auto& mechanism : offered)
        if (mechanism->TouchMove(context, world, index) != MechanismTouch::Declined) return true;
    if (RailAnchors::DragTo(world, index, grabs)) return true;

    if (!gesture.Move(previous, x, y, world.X, world.Y)) return true;
    gesture.cuts.push_back(
        std::make_shared<FingerCut>(sceneCamera.camera->ScreenToWorld(previous.X, previous.Y), world));
    // Every segment of the last 0.1 s is tested again, the new one last; each test cuts at most one rope,
    // so a swipe across two ropes cuts the second one with a later test of the same segments. Kept so:
    // it is how one move cuts several ropes.
    int cut = 0;
    const auto segments = gesture.cuts;
    for (const auto& segment : segments)
        cut += CutWithRazorOrLine1Line2Immediate(segment->start, segment->end, false, false);
    if (cut > 0) {
        // Counted once per move that cut, however many ropes it cut.
        Preferences::CountOne(PreferenceKeys::RopesCut, true);
    }
    return true;
}

bool GameScene::TouchUpXYIndex(float x, float y, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(input.pointerGestures.size())) return true;
    const Vector world = sceneCamera.camera->ScreenToWorld(x, y);
    PointerGestureState& gesture = input.pointerGestures[static_cast<size_t>(index)];
    if (AcceptsVisualOnlyPointerInput()) {
        gesture.End();
        return true;
    }
    if (sceneCamera.camera->type == Camera2D::ConstantSpeed) return true;
    gesture.End();
    const auto offered = mechanisms.Snapshot();
    for (const auto& mechanism : offered) mechanism->TouchUp(context, world, index);
    RailAnchors::EndDrag(index, grabs);
    if (input.easterEggPressed) {
        input.easterEggPressed = false;
        if (EasterEggMatchesTarget() && PointOnTarget(world)) {
            if (MenuTheme::IsVantrel())
                TryPlayVantrelTapIdle();
            else if (easterEgg)
                easterEgg->TryTrigger();
        }
    }
    return true;
}

std::vector<RopeEntry> GameScene::OrderedForCutting() const {
    std::vector<RopeEntry> ordered;
    if (!ropes) return ordered;
    const auto& entries = ropes->Entries();
    ordered.reserve(entries.size());
    for (const RopeEntry& entry : entries)
        if (entry.anchor) ordered.push_back(entry);
    for (const RopeEntry& entry : entries)
        if (!entry.anchor) ordered.push_back(entry);
    return ordered;
}

int GameScene::CutWithRazorOrLine1Line2Immediate(Vector start, Vector end, bool razor, bool immediate) {
    // No cutter of this game cuts as a razor; the flag is kept for the callers that pass it.
    (void)razor;
    for (const RopeEntry& entry : OrderedForCutting()) {
        if (!entry.rope || !PointerCanCut(*entry.rope)) continue;
        const auto& parts = entry.rope->parts;
        const std::optional<Rectangle> exclusion = CutExclusionZoneOf(entry);
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (exclusion && MathHelper::LineInRect(start.X, start.Y, end.X, end.Y, exclusion->x,
                                                    exclusion->y, exclusion->w, exclusion->h))
                continue;
            const Vector a = parts[i]->pos;
            const Vector b = parts[i + 1]->pos;
            if (!MathHelper::LineInLine(start.X, start.Y, end.X, end.Y, a.X, a.Y, b.X, b.Y)) continue;
            CutBungeeSegment(entry, static_cast<int>(i), immediate);
            // One call cuts at most one rope: the first found in cutting order.
            return 1;
        }
    }
    return 0;
}

void GameScene::CutBungeeSegment(const RopeEntry& entry, int segment, bool immediate) {
    if (!entry.rope) return;
    Bungee& rope = *entry.rope;
    SoundMgr::PlaySoundTracked(RopeCutSound(rope.stretchLevel));
    rope.cutIndex = segment;
    rope.cutTime = Bungee::CutFadeTime;
    rope.removePending = true;
    if (immediate) {
        rope.cutTime = 0;
        rope.RemovePart(segment);
    }
    OnAnchorRopeCut(entry);
    FireTutorial(TutorialEvent::RopeCut, sceneBodies.BodyForPoint(rope.tail.get()).get());
}

std::optional<RopeEntry> GameScene::GetNearestBungeeSegmentByBeziersPointsatXYgrab(float x, float y,
                                                                                   Vector& point) const {
    std::optional<RopeEntry> nearest;
    float best = kNearestDrawnPointDistance;
    for (const RopeEntry& entry : AnchoredRopes()) {
        const Bungee& rope = *entry.rope;
        const int count = std::min(rope.drawPtsCount, static_cast<int>(rope.drawPts.size())) & ~1;
        for (int i = 0; i < count; i += 2) {
            const Vector drawn{rope.drawPts[static_cast<size_t>(i)],
                               rope.drawPts[static_cast<size_t>(i) + 1]};
            const float d = MathHelper::VectDistance({x, y}, drawn);
            // Strictly nearer: ties keep the earlier point.
            if (d >= best) continue;
            best = d;
            point = drawn;
            nearest = entry;
        }
    }
    return nearest;
}

std::optional<int> GameScene::GetNearestBungeeSegmentByConstraintsforGrab(Vector& point,
                                                                          const RopeEntry& entry) const {
    if (!entry.rope || entry.rope->cutIndex != -1) return std::nullopt;
    const auto& parts = entry.rope->parts;
    std::optional<int> chosen;
    float best = 2147483648.0f;
    // The tail point is never chosen: the link below it does not exist.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const Vector at = parts[i]->pos;
        const float d = MathHelper::VectDistance(point, at);
        if (d >= best) continue;
        if (CutSearchSkipsPart(entry, at)) continue;
        best = d;
        chosen = static_cast<int>(i);
    }
    if (chosen) point = parts[static_cast<size_t>(*chosen)]->pos;
    return chosen;
}

void GameScene::UpdatePointerGestureVisuals(float delta) {
    input.UpdatePointerGestureVisuals(delta);
}

void GameScene::EndActiveFingerTraces() {
    input.EndActiveFingerTraces();
}

void GameScene::CancelTouchesForLevelEnd() {
    EndActiveFingerTraces();
    const auto held = mechanisms.Snapshot();
    for (const auto& mechanism : held) mechanism->CancelTouches(context);
}

void GameScene::ResetBungeeHighlight() {
    for (const RopeEntry& entry : AnchoredRopes())
        if (entry.rope->cutIndex == -1) entry.rope->highlighted = false;
}

}  // namespace corvx
