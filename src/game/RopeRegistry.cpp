// An anchor's rope state and the scene's list of ropes.
#include "game/RopeRegistry.h"

#include <algorithm>

namespace corvx {

int RopeAttachment::State() const {
    if (!rope) return NoRope;
    // A cutIndex of -1 stands for an uncut rope, so cutTime matters just for a cut one, which
    // counts as faded once cutTime is exactly 0.
    if (rope->cutIndex == -1) return Intact;
    return rope->cutTime != 0.0f ? Fading : Faded;
}

bool RopeAttachment::TryAttach(std::shared_ptr<Bungee> newRope) {
    if (!newRope || rope) return false;
    rope = std::move(newRope);
    attached = true;
    return true;
}

// `attached` stays true after this, as a record that a rope was once held, while the emptied
// `rope` lets TryAttach take a new one.
void RopeAttachment::Release() {
    if (!rope) return;
    rope->Dispose();
    rope.reset();
}

std::optional<int> RopeEntry::CutPartForCandy(const ConstrainedPoint* point) const {
    if (!rope || point == nullptr) return std::nullopt;
    // Link i joins parts i and i + 1, so a rope of 6 parts has links 0 to 4 and its tail hangs on
    // link 4.
    if (point == rope->tail.get()) return static_cast<int>(rope->parts.size()) - 2;
    if (!anchor && point == rope->bungeeAnchor.get()) return 0;
    return std::nullopt;
}

void RopeRegistry::Register(std::shared_ptr<Bungee> rope, std::shared_ptr<Grab> anchor) {
    entries.push_back(RopeEntry{std::move(rope), std::move(anchor)});
}

void RopeRegistry::RegisterConnector(std::shared_ptr<Bungee> rope) {
    if (!rope) return;
    entries.push_back(RopeEntry{std::move(rope), nullptr});
}

void RopeRegistry::Unregister(const Bungee* rope) {
    std::erase_if(entries, [&](const RopeEntry& entry) { return entry.rope.get() == rope; });
}

}  // namespace corvx
