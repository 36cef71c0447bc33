// The parked ghost bubble record.
#include "mechanisms/bubbles/ParkedGhostBubble.h"

#include <stdexcept>

namespace corvx {

// Keeps shared ownership of a body and a bubble, neither of them null once construction succeeds.
// Cancelling passes the bubble to the callback and leaves the record unchanged, so its holder must
// discard it.
ParkedGhostBubble::ParkedGhostBubble(std::shared_ptr<CandyBody> parkedOwner,
                                     std::shared_ptr<ICandyBubble> parkedBubble)
    : owner(std::move(parkedOwner)), bubble(std::move(parkedBubble)) {
    if (!owner) throw std::invalid_argument("owner");
    if (!bubble) throw std::invalid_argument("bubble");
}

void ParkedGhostBubble::Cancel(const std::function<void(ICandyBubble*)>& releaseBubble) const {
    if (!releaseBubble) throw std::invalid_argument("releaseBubble");
    releaseBubble(bubble.get());
}

}  // namespace corvx
