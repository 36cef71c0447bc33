// The context's calls that go round a role (MechanismRoles.h): every mechanism in the role, in
// registration order, answers for its own holders. A candy has at most one holder that moves it: a
// holder is replaced only after the previous one let go through these calls or the removal protocol.
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

const ConstrainedPoint* MechanismContext::MouseCarriedPoint() const {
    for (const auto& mouth : InRole<ICandyMouth>())
        if (const ConstrainedPoint* carried = mouth->CarriedPoint()) return carried;
    return nullptr;
}

bool MechanismContext::IsCandyGravitySuppressed(const CandyContext& candy) const {
    if (candy.Lifecycle.IsGravitySuppressed()) return true;
    const ConstrainedPoint* carried = MouseCarriedPoint();
    return carried && candy.WholeBody && candy.WholeBody->Point.get() == carried;
}

int MechanismContext::ActiveSnailCountForPoint(const ConstrainedPoint* point) const {
    if (!point) return 0;
    int count = 0;
    for (const auto& keeper : InRole<ISnailKeeper>()) count += keeper->ActiveSnailCount(*point);
    return count;
}

void MechanismContext::DropMouseCandyForPoint(ConstrainedPoint* point) {
    if (!point || MouseCarriedPoint() != point) return;
    for (const auto& mouth : InRole<ICandyMouth>()) mouth->DropCandy(*this, *point);
    if (const auto candy = CandyForPoint(point)) point->disableGravity = IsCandyGravitySuppressed(*candy);
}

void MechanismContext::DetachSnailsForPoint(ConstrainedPoint* point) {
    if (!point) return;
    for (const auto& keeper : InRole<ISnailKeeper>()) keeper->DetachSnails(*this, *point);
}

void MechanismContext::DetachHandsForPoint(ConstrainedPoint* point, bool bouncerHit) {
    if (!point) return;
    for (const auto& keeper : InRole<IHandKeeper>()) keeper->DetachHandsForPoint(*this, *point, bouncerHit);
}

}  // namespace corvx
