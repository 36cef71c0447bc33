// What holds a candy besides its ropes (a rocket, the ants, a mechanical hand, a lantern), and the
// record of what was attached when the candy let go of it.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "game/MechanismLinks.h"

namespace corvx {

// What the attachments held at the moment of a detach; the scene releases those objects.
struct CandyAttachmentSnapshot {
    std::shared_ptr<ICandyRocket> Rocket;
    std::shared_ptr<IAntCarrier> AntCarrier;
    std::shared_ptr<ICandyHand> Hand;
    bool InLantern = false;

    bool operator==(const CandyAttachmentSnapshot&) const = default;
};

class CandyAttachments {
public:
    // Seconds the scene gives the ant cooldown and the first carry step.
    static constexpr float AntCooldownSeconds = 0.3f;
    static constexpr float AntFirstCarryTime = 0.01f;

    bool HasActiveRocket() const { return Rocket != nullptr; }
    // Gravity does not act while a lantern, a rocket or the ants hold the candy.
    bool SuppressGravity() const { return InLantern || Rocket != nullptr || AntCarrier != nullptr; }

    // A lantern takes the candy: gives back the rocket, the ant carrier and the hand, and drops them.
    CandyAttachmentSnapshot CaptureInLantern();
    // False for none; otherwise the rocket carries the candy (replacing any other).
    bool BindRocket(std::shared_ptr<ICandyRocket> rocket);
    // Only the bound rocket lets go.
    bool TryReleaseRocket(const ICandyRocket* rocket);
    // False for none; otherwise the segment carries the candy toward (x, y).
    bool BeginAntCarry(std::shared_ptr<IAntCarrier> segment, float x, float y, float cooldown,
                       float carryTime);
    // With an ant carrier: time on it grows and the carried position moves with the segment.
    void AdvanceAntCarry(float delta);
    // Only after a drop (a last segment and no carrier): the cooldown runs down; true on the step it
    // reaches 0, when the last segment is forgotten.
    bool AdvanceAntCooldown(float delta);
    void ResetAnts();
    // The candy enters a transport: gives back the ant carrier and the hand, and drops them; the rocket
    // and the lantern stay.
    CandyAttachmentSnapshot DetachForTransport();
    // The candy leaves play: gives back everything and drops it.
    CandyAttachmentSnapshot DetachAll();

    std::shared_ptr<ICandyRocket> Rocket;         // the rocket that carries the candy
    std::shared_ptr<IAntCarrier> AntCarrier;      // the stretch of ant trail that carries it now
    std::shared_ptr<IAntCarrier> LastAntSegment;  // the stretch that carried it last; blocked until cooldown
    std::shared_ptr<ICandyHand> Hand;             // the mechanical hand that holds it
    float AntCooldown = 0;                        // seconds until LastAntSegment is forgotten
    float CarryTime = 0;                          // seconds on the current ant carrier
    bool InLantern = false;
    // A tap made the ants drop the candy; they do not take it again while it still lies on a trail.
    bool ReleasedFromAnts = false;
    Vector CarriedPosition;  // where the ants carry the candy
};

}  // namespace corvx
