// The level's conveyor belts as one mechanism: it binds what lies on the belts when the level starts (the
// scene's stars and anchors, and whatever the rider keepers offer, never knowing their classes),
// steps the belts (only the manual ones while time is frozen), lets a finger drag a manual belt (the
// belt drawn on top takes the press first, and the press cuts nothing), hands items over where belts
// meet, and draws the belts, the one grabbed last on top.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "mechanisms/transport/TransporterItem.h"

namespace corvx {

class ConveyorBelt;
class Grab;
class CarriedItem;
class MechanismContext;
class Star;

class ConveyorBeltObject : public ILevelMechanism,
                           public ITapTarget,
                           public ILevelStartListener,
                           public IBeltCover {
public:
    using AnchorCallback = std::function<void(Grab&)>;
    using SoundCallback = std::function<void(std::string_view)>;

    // `wrappedAnchor` hears of every anchor with a rope built at load that wraps round a belt; `sounds`
    // plays the belts' sounds.
    ConveyorBeltObject(AnchorCallback wrappedAnchor, SoundCallback sounds);

    // Installs this set's callbacks on the belt and appends it.
    void Push(std::shared_ptr<ConveyorBelt> belt);
    // Level start: binds each item (unless carried already) to the first belt, in list order, that it
    // lies on.
    void ProcessItems(const std::vector<std::shared_ptr<CarriedItem>>& items);
    void Update(float delta, bool onlyManual);
    void Draw();
    bool OnPointerDown(int32_t touch, float wx, float wy);
    bool OnPointerMove(int32_t touch, float wx, float wy);
    bool OnPointerUp(int32_t touch, float wx, float wy);
    void CancelAllDrags();
    void Remove(const CarriedItem* item);
    // After every move of `moved`'s items: items of other belts that now lie on it may pass to it.
    void TransporterMoves(ConveyorBelt& moved);
    // Idle manual belts first, then moving manual belts, then automatic belts; stable within each.
    void SortBelts();
    bool AutoTransportersOwnObject(const CarriedItem* item) const;
    bool UnbindObjectFromTransporters(const CarriedItem* item);

    // The belt item of a scene star or anchor: made on first ask, the same one afterwards.
    std::shared_ptr<CarriedItem> ItemFor(const std::shared_ptr<Star>& star);
    std::shared_ptr<CarriedItem> ItemFor(const std::shared_ptr<Grab>& anchor);
    // The level's items in the order the level start offers them: the rider keepers' by rank
    // (CarriedOrder), the stars and the anchors among them.
    std::vector<std::shared_ptr<CarriedItem>> LevelItems(MechanismContext& context);

    const std::vector<std::shared_ptr<ConveyorBelt>>& Belts() const { return belts; }
    // The belt carrying the item; none.
    std::shared_ptr<ConveyorBelt> BeltOf(const CarriedItem* item) const;

    // ---- the scene's calls
    void LevelLoaded(MechanismContext& context) override;
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    MechanismTouch TouchMove(MechanismContext& context, Vector world, int32_t index) override;
    void TouchUp(MechanismContext& context, Vector world, int32_t index) override;
    void CancelTouches(MechanismContext& context) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    // The game screen let go of every touch: every drag ends where it is.
    void CancelPendingTap() override { CancelAllDrags(); }
    bool BeltUnder(Vector centre, float radius) const override;

    // A rope anchor with a rope built at load wrapped round a belt: every other intact rope tied to the
    // same candy point is cut at the candy end (the anchor's own rope stays).
    static void DestroyRopesForCandy(const std::vector<std::shared_ptr<Grab>>& anchors, Grab& wrapped);

private:
    // Stars collected or run out and items that left play (a bubble that caught a candy) leave the belts.
    void DropItemsOutOfPlay(MechanismContext& context);
    void ManualBeltsByTouchTime();

    std::vector<std::shared_ptr<ConveyorBelt>> belts;
    std::vector<std::shared_ptr<ConveyorBelt>> scratch;  // refilled by every draw and pointer-down
    AnchorCallback wrappedAnchor;
    SoundCallback sounds;
    std::map<const void*, std::shared_ptr<CarriedItem>> sceneItems;
};

}  // namespace corvx
