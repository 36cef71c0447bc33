// The belt set: level start, the step, the pointer routing, the hand-over between belts and the drawing
// order.
#include "mechanisms/conveyors/ConveyorBeltObject.h"

#include <algorithm>

#include "game/Grab.h"
#include "game/MechanismContext.h"
#include "game/RopeRegistry.h"
#include "game/Star.h"
#include "mechanisms/conveyors/ConveyorBelt.h"
#include "mechanisms/conveyors/SceneTransporterItems.h"
#include "mechanisms/transport/TransporterItem.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Of its radius, how much of an item must lie on a belt for the belt to take it.
constexpr float kOverlapShare = 0.6f;

}  // namespace

// The callbacks are kept here and copied to each belt by Push. In the initializers the name in
// parentheses is the parameter, not the member.
ConveyorBeltObject::ConveyorBeltObject(AnchorCallback wrappedAnchor, SoundCallback sounds)
    : wrappedAnchor(std::move(wrappedAnchor)), sounds(std::move(sounds)) {}

// The belt keeps a raw pointer to this set in its moved callback, so the set must outlive any
// movement of the belt. Items are not looked for here: LevelLoaded binds them once the belts are
// there.
void ConveyorBeltObject::Push(std::shared_ptr<ConveyorBelt> belt) {
    if (!belt) return;
    belt->movedCallback = [this](ConveyorBelt& moved) { TransporterMoves(moved); };
    belt->wrappedAnchorCallback = wrappedAnchor;
    belt->playSound = sounds;
    belts.push_back(std::move(belt));
}

std::shared_ptr<ConveyorBelt> ConveyorBeltObject::BeltOf(const CarriedItem* item) const {
    for (const auto& belt : belts)
        if (belt->Carries(item)) return belt;
    return nullptr;
}

// Gives each item that has no belt yet to the first belt in list order that it overlaps, so the
// order left by SortBelts decides between crossing belts. Null entries are skipped.
void ConveyorBeltObject::ProcessItems(const std::vector<std::shared_ptr<CarriedItem>>& items) {
    for (const auto& item : items) {
        if (!item || BeltOf(item.get())) continue;
        // An anchor on a path or a rail moves by itself and never rides a belt.
        if (const auto* anchor = dynamic_cast<const AnchorOnBelt*>(item.get());
            anchor && !anchor->HasStaticMotion())
            continue;
        const Vector bind = item->BindPoint();
        // An item of radius 20 is tested with 12: its centre may lie up to 12 outside the belt's
        // edge and still be taken.
        const float radius = kOverlapShare * item->CollisionRadius();
        for (const auto& belt : belts) {
            if (!belt->CollidesWithCircle(bind.X, bind.Y, radius)) continue;
            belt->BindObject(item);
            break;
        }
    }
}

// Steps a copy of the list, so a callback that changes `belts` cannot break the loop. Sorting
// waits until all belts have stepped, because it depends on which of them are moving.
void ConveyorBeltObject::Update(float delta, bool onlyManual) {
    const auto stepping = belts;
    for (const auto& belt : stepping)
        if (!onlyManual || belt->IsManual()) belt->Update(delta);
    SortBelts();
}

// Fills `scratch` with the manual belts, the longest-ago grabbed first. Belts not yet grabbed have
// time 0 and come before the others in list order. The contents hold until the next call, which
// Draw and OnPointerDown both make.
void ConveyorBeltObject::ManualBeltsByTouchTime() {
    scratch.clear();
    for (const auto& belt : belts)
        if (belt->IsManual()) scratch.push_back(belt);
    std::stable_sort(scratch.begin(), scratch.end(),
                     [](const auto& a, const auto& b) { return a->touchStartTime < b->touchStartTime; });
}

// Manual belts are drawn first, the last grabbed over the others, and automatic belts over them
// all.
void ConveyorBeltObject::Draw() {
    ManualBeltsByTouchTime();
    for (const auto& belt : scratch) belt->Draw();
    for (const auto& belt : belts)
        if (!belt->IsManual()) belt->Draw();
}

// A belt already held by another finger declines, so the press can still reach a belt beneath it.
bool ConveyorBeltObject::OnPointerDown(int32_t touch, float wx, float wy) {
    ManualBeltsByTouchTime();
    // The belt drawn on top (grabbed last) is offered the press first.
    for (auto it = scratch.rbegin(); it != scratch.rend(); ++it)
        if ((*it)->OnPointerDown(touch, wx, wy)) return true;
    return false;
}

// Only the belt dragged by this touch answers, and the search ends there. The copy is needed
// because the move runs callbacks.
bool ConveyorBeltObject::OnPointerMove(int32_t touch, float wx, float wy) {
    const auto offered = belts;
    return std::any_of(offered.begin(), offered.end(),
                       [&](const auto& belt) { return belt->OnPointerMove(touch, wx, wy); });
}

bool ConveyorBeltObject::OnPointerUp(int32_t touch, float wx, float wy) {
    const auto offered = belts;
    return std::any_of(offered.begin(), offered.end(),
                       [&](const auto& belt) { return belt->OnPointerUp(touch, wx, wy); });
}

void ConveyorBeltObject::CancelAllDrags() {
    for (const auto& belt : belts) belt->CancelDrag();
}

void ConveyorBeltObject::Remove(const CarriedItem* item) {
    for (const auto& belt : belts) belt->Unbind(item);
}

// Asks every belt and reports whether one of them had the item.
bool ConveyorBeltObject::UnbindObjectFromTransporters(const CarriedItem* item) {
    bool carried = false;
    // Unbind has to stand on the left: after `carried ||` it would be skipped once one belt had
    // answered true.
    for (const auto& belt : belts) carried = belt->Unbind(item) || carried;
    return carried;
}

// TransporterMoves uses this to leave items on automatic belts where they are.
bool ConveyorBeltObject::AutoTransportersOwnObject(const CarriedItem* item) const {
    return std::any_of(belts.begin(), belts.end(),
                       [item](const auto& belt) { return !belt->IsManual() && belt->Carries(item); });
}

// Runs at the end of every MoveBoundObjects and lets the moved belt take items it now overlaps
// from the other belts. An automatic belt gives nothing up. A manual belt does, to an automatic
// one at any time and to another manual one only if that was grabbed at the same time or later.
// Binding moves no belt, so this does not call itself again.
void ConveyorBeltObject::TransporterMoves(ConveyorBelt& moved) {
    // Only belts that carry something can hand an item over: the others cost one test each, not a copy.
    for (size_t i = 0; i < belts.size(); ++i) {
        const std::shared_ptr<ConveyorBelt> other = belts[i];
        if (other.get() == &moved || other->BoundItems().empty()) continue;
        // A copy, since unbinding below shortens the other belt's own list. It is walked from the
        // most recently bound item back.
        const auto items = other->BoundItems();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            const std::shared_ptr<CarriedItem>& item = *it;
            if (moved.Carries(item.get())) continue;
            const Vector bind = item->BindPoint();
            if (!moved.CollidesWithCircle(bind.X, bind.Y, kOverlapShare * item->CollisionRadius())) continue;
            if (AutoTransportersOwnObject(item.get())) continue;
            // A manual belt takes items only from belts grabbed no later than itself.
            if (moved.IsManual() && moved.touchStartTime < other->touchStartTime) continue;
            // Unbound before it is bound, so the item is not left on two belts.
            UnbindObjectFromTransporters(item.get());
            moved.BindObject(item);
            if (sounds) sounds("transporter_move");
        }
    }
}

// The two stable partitions together give manual belts at rest, then manual belts in motion, then
// automatic ones, with the earlier order kept inside each group. ProcessItems, Update and the
// hand-over go through the belts in this order.
void ConveyorBeltObject::SortBelts() {
    std::stable_partition(belts.begin(), belts.end(),
                          [](const auto& belt) { return !(belt->IsManual() && belt->IsMoving()); });
    std::stable_partition(belts.begin(), belts.end(), [](const auto& belt) { return belt->IsManual(); });
}

// Returns the same wrapper for the same star each time. Belts recognise items by address, so a
// fresh wrapper would look like a different item and could be bound twice.
std::shared_ptr<CarriedItem> ConveyorBeltObject::ItemFor(const std::shared_ptr<Star>& star) {
    if (!star) return nullptr;
    auto& item = sceneItems[star.get()];
    if (!item) item = std::make_shared<StarOnBelt>(star);
    return item;
}

// Anchors share the map with the stars, again keyed by the object's address.
std::shared_ptr<CarriedItem> ConveyorBeltObject::ItemFor(const std::shared_ptr<Grab>& anchor) {
    if (!anchor) return nullptr;
    auto& item = sceneItems[anchor.get()];
    if (!item) item = std::make_shared<AnchorOnBelt>(anchor);
    return item;
}

// Collects what the belts may carry, in rank order, with stars and anchors slotted in among the
// keepers. The order matters: items are bound in it, and spacing and hand-over follow the order of
// binding. The list may contain nulls, which ProcessItems skips.
std::vector<std::shared_ptr<CarriedItem>> ConveyorBeltObject::LevelItems(MechanismContext& context) {
    std::vector<std::shared_ptr<IRiderKeeper>> keepers = context.InRole<IRiderKeeper>();
    std::stable_sort(keepers.begin(), keepers.end(),
                     [](const auto& a, const auto& b) { return a->CarriedRank() < b->CarriedRank(); });
    std::vector<std::shared_ptr<CarriedItem>> items;
    bool starsOffered = false;
    bool anchorsOffered = false;
    // Adds the stars, then the anchors, before the first keeper whose rank reaches theirs; the
    // flags keep them from being added twice.
    const auto offerSceneObjects = [&](int rank) {
        if (!starsOffered && rank >= CarriedOrder::Stars) {
            for (const auto& star : context.Stars()) items.push_back(ItemFor(star));
            starsOffered = true;
        }
        if (!anchorsOffered && rank >= CarriedOrder::Anchors) {
            for (const auto& anchor : context.Anchors()) items.push_back(ItemFor(anchor));
            anchorsOffered = true;
        }
    };
    for (const auto& keeper : keepers) {
        offerSceneObjects(keeper->CarriedRank());
        keeper->OfferCarried(items);
    }
    // Covers a level where no keeper reached these ranks. It relies on Stars not ranking above
    // Anchors; otherwise the stars could be left out.
    offerSceneObjects(CarriedOrder::Anchors);
    return items;
}

// Sorted first because ProcessItems takes the first match: where a manual and an automatic belt
// cross, the manual one gets the item.
void ConveyorBeltObject::LevelLoaded(MechanismContext& context) {
    SortBelts();
    ProcessItems(LevelItems(context));
}

// Unbinds items that are no longer in the level. It walks copies of the item lists, since Remove
// shortens the originals.
void ConveyorBeltObject::DropItemsOutOfPlay(MechanismContext& context) {
    const auto& stars = context.Stars();
    for (const auto& belt : belts) {
        const auto items = belt->BoundItems();
        for (const auto& item : items) {
            bool gone = item->LeftPlay();
            // For a star, presence in the scene's list decides, replacing the answer of LeftPlay.
            if (const auto* star = dynamic_cast<const StarOnBelt*>(item.get()))
                gone = std::find(stars.begin(), stars.end(), star->Object()) == stars.end();
            if (gone) Remove(item.get());
        }
    }
}

// Tests with the full radius given, without the overlap share used for taking items.
bool ConveyorBeltObject::BeltUnder(Vector centre, float radius) const {
    return std::any_of(belts.begin(), belts.end(), [&](const auto& belt) {
        return belt && belt->CollidesWithCircle(centre.X, centre.Y, radius);
    });
}

// Acts in one phase, so the belts do not step again in the others. Items out of play are dropped
// first; otherwise they would still be moved and could be handed to another belt.
void ConveyorBeltObject::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterMonsters2) return;
    DropItemsOutOfPlay(context);
    // While time is frozen the automatic belts stand; a manual belt can still be dragged and coasts.
    Update(delta, context.TimeFrozen());
}

// The index becomes the belt's dragging touch, so moves and the release must arrive with the same
// index.
MechanismTouch ConveyorBeltObject::TouchDownAfterGesture(MechanismContext&, Vector world, int32_t index) {
    return OnPointerDown(index, world.X, world.Y) ? MechanismTouch::ConsumedEndingGesture
                                                  : MechanismTouch::Declined;
}

MechanismTouch ConveyorBeltObject::TouchMove(MechanismContext&, Vector world, int32_t index) {
    return OnPointerMove(index, world.X, world.Y) ? MechanismTouch::Consumed : MechanismTouch::Declined;
}

void ConveyorBeltObject::TouchUp(MechanismContext&, Vector world, int32_t index) {
    OnPointerUp(index, world.X, world.Y);
}

void ConveyorBeltObject::CancelTouches(MechanismContext&) {
    CancelAllDrags();
}

void ConveyorBeltObject::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer == SceneDrawLayer::Objects6) Draw();
}

// When an anchor wraps round, cuts the other intact ropes that end at the same point as its own
// rope; its own stays. Nothing happens if it has no rope or the rope has no tail.
void ConveyorBeltObject::DestroyRopesForCandy(const std::vector<std::shared_ptr<Grab>>& anchors,
                                              Grab& wrapped) {
    const std::shared_ptr<Bungee> own = wrapped.Rope();
    if (!own || !own->tail) return;
    const ConstrainedPoint* candyPoint = own->tail.get();
    for (const auto& anchor : anchors) {
        if (!anchor || anchor.get() == &wrapped) continue;
        if (anchor->ropeAttachment.State() != RopeAttachment::Intact) continue;
        const std::shared_ptr<Bungee> rope = anchor->Rope();
        if (!rope || rope->tail.get() != candyPoint || rope->parts.size() < 2) continue;
        // Needs the two parts checked above: with 5 parts the index is 3, with 2 it is 0, and with
        // fewer it would be negative.
        rope->cutIndex = static_cast<int>(rope->parts.size()) - 2;
        rope->cutTime = 2;
        rope->removePending = true;
    }
}

}  // namespace corvx
