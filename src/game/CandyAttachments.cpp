// Binding and releasing what holds a candy.
#include "game/CandyAttachments.h"

#include "physics/Mover.h"

namespace corvx {

// DetachAll clears InLantern, so the flag has to be set after it. The snapshot always reports
// false, even if a lantern already held the candy.
CandyAttachmentSnapshot CandyAttachments::CaptureInLantern() {
    CandyAttachmentSnapshot snapshot = DetachAll();
    snapshot.InLantern = false;
    InLantern = true;
    return snapshot;
}

bool CandyAttachments::BindRocket(std::shared_ptr<ICandyRocket> rocket) {
    if (!rocket) return false;
    Rocket = std::move(rocket);
    return true;
}

// Compared by identity, so a rocket that was already replaced cannot release its successor.
bool CandyAttachments::TryReleaseRocket(const ICandyRocket* rocket) {
    if (rocket == nullptr || rocket != Rocket.get()) return false;
    Rocket.reset();
    return true;
}

// The segment is stored twice: AntCarrier ends with the carry, while LastAntSegment remains for
// the cooldown, which does not run until the carrier is gone.
bool CandyAttachments::BeginAntCarry(std::shared_ptr<IAntCarrier> segment, float x, float y, float cooldown,
                                     float carryTime) {
    if (!segment) return false;
    AntCarrier = segment;
    LastAntSegment = std::move(segment);
    AntCooldown = cooldown;
    CarriedPosition = {x, y};
    CarryTime = carryTime;
    return true;
}

void CandyAttachments::AdvanceAntCarry(float delta) {
    if (!AntCarrier) return;
    CarryTime += delta;
    const Vector velocity = AntCarrier->Velocity();
    CarriedPosition.X += velocity.X * delta;
    CarriedPosition.Y += velocity.Y * delta;
}

// The cooldown falls by 1 per second, so 0.3 lasts 0.3 s.
bool CandyAttachments::AdvanceAntCooldown(float delta) {
    if (!LastAntSegment || AntCarrier) return false;
    if (!Mover::MoveVariableToTarget(AntCooldown, 0.0f, 1.0f, delta)) return false;
    LastAntSegment.reset();
    return true;
}

void CandyAttachments::ResetAnts() {
    ReleasedFromAnts = false;
    AntCarrier.reset();
    LastAntSegment.reset();
    AntCooldown = 0;
    CarriedPosition = {0.0f, 0.0f};
    CarryTime = 0;
}

// The rocket is reported as null even when one is bound, because it stays attached. The snapshot
// must be taken before ResetAnts clears the carrier.
CandyAttachmentSnapshot CandyAttachments::DetachForTransport() {
    CandyAttachmentSnapshot snapshot{nullptr, AntCarrier, Hand, false};
    Hand.reset();
    ResetAnts();
    return snapshot;
}

CandyAttachmentSnapshot CandyAttachments::DetachAll() {
    CandyAttachmentSnapshot snapshot{Rocket, AntCarrier, Hand, InLantern};
    InLantern = false;
    Rocket.reset();
    Hand.reset();
    ResetAnts();
    return snapshot;
}

}  // namespace corvx
