// Value views of a candy-like body that the scene's decisions read: where it is and what it may do
// (CandyView), and how its candy ended (CandyOutcomeView).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ValueTypes.h"
#include "game/CandyCapabilities.h"
#include "game/CandyPresence.h"

namespace corvx {

struct CandyView {
    Vector Position;
    std::shared_ptr<const CandyCapabilities> Capabilities;  // none counts as the candy preset

    const CandyCapabilities& EffectiveCapabilities() const;
    bool CanOpenMouth() const { return EffectiveCapabilities().CanOpenMouth; }

    // Capabilities compare by value; none equals only none.
    bool operator==(const CandyView& other) const;
    // "CandyView { Position = ..., Capabilities = ..., EffectiveCapabilities = ..., CanOpenMouth = True }"
    std::string ToString() const;
};

struct CandyOutcomeView {
    CandyPresence Presence = CandyPresence::Present;
    std::optional<CandyRemovalReason> RemovalReason;
    bool CanBeEaten = false;
    bool HasFailedSplitHalf = false;

    bool operator==(const CandyOutcomeView&) const = default;
    // "CandyOutcomeView { Presence = Removed, RemovalReason = Eaten, ... }"; an absent reason is empty.
    std::string ToString() const;
};

}  // namespace corvx
