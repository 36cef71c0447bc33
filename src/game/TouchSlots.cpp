// Assigning pointers to the five touch slots.
#include "game/TouchSlots.h"

namespace corvx {

// Gives each pointer at most one slot, always the lowest free one, so that a search by touch id
// has a single answer.
int32_t TouchSlots::Take(int32_t touchId) {
    if (touchId == Free || Find(touchId) != -1) return -1;
    for (int32_t slot = 0; slot < Count; ++slot) {
        if (held[static_cast<size_t>(slot)] != Free) continue;
        held[static_cast<size_t>(slot)] = touchId;
        return slot;
    }
    return -1;
}

int32_t TouchSlots::Find(int32_t touchId) const {
    // Without this check, a search for the free mark would answer the first empty slot as if a
    // pointer held it.
    if (touchId == Free) return -1;
    for (int32_t slot = 0; slot < Count; ++slot)
        if (held[static_cast<size_t>(slot)] == touchId) return slot;
    return -1;
}

int32_t TouchSlots::Release(int32_t touchId) {
    const int32_t slot = Find(touchId);
    if (slot != -1) held[static_cast<size_t>(slot)] = Free;
    return slot;
}

}  // namespace corvx
