// The five touch slots of a level: which pointer (by its touch id) holds each scene touch index.
// The mouse is pointer 0, so a free slot is marked -1, never 0: with 0 as "free" a held mouse slot would
// look free and a finger could take it while the mouse still holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvx {

class TouchSlots {
public:
    static constexpr int32_t Count = 5;
    static constexpr int32_t Free = -1;

    TouchSlots() { Clear(); }

    // The first free slot takes the pointer; -1 when every slot is held (the touch is dropped) or the
    // pointer holds a slot already.
    int32_t Take(int32_t touchId);
    // The slot the pointer holds, or -1.
    int32_t Find(int32_t touchId) const;
    // Frees the pointer's slot and answers it, or -1 when it held none.
    int32_t Release(int32_t touchId);
    void Clear() { held.fill(Free); }
    int32_t HeldBy(int32_t slot) const {
        return slot >= 0 && slot < Count ? held[static_cast<size_t>(slot)] : Free;
    }

private:
    std::array<int32_t, Count> held{};  // the touch id in each slot; Free when none
};

}  // namespace corvx
