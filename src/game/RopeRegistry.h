// The scene's ropes: an anchor's hold on its one rope (RopeAttachment), and the registry of every rope
// with the anchor it hangs from, or none for the link rope between two candies (RopeEntry), which also
// names the link to cut to free a candy.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/MechanismLinks.h"
#include "physics/Bungee.h"

namespace corvx {

class RopeAttachment {
public:
    // Rope states.
    static constexpr int NoRope = 0;
    static constexpr int Intact = 1;  // attached and uncut
    static constexpr int Fading = 2;  // cut, its cut part still fading
    static constexpr int Faded = 3;   // cut and faded

    int State() const;
    // Takes the rope only when one is given and none is held.
    bool TryAttach(std::shared_ptr<Bungee> newRope);
    // Disposes the held rope, if any, and forgets it.
    void Release();

    std::shared_ptr<Bungee> rope;
    bool attached = false;  // a rope was taken once
};

struct RopeEntry {
    std::shared_ptr<Bungee> rope;
    std::shared_ptr<Grab> anchor;  // none for the link rope between two candies

    // The link to cut so that `point` is freed: the last link when it is the rope's tail; the first when
    // this is a link rope and it is the head; none otherwise.
    std::optional<int> CutPartForCandy(const ConstrainedPoint* point) const;

    bool operator==(const RopeEntry&) const = default;
};

class RopeRegistry {
public:
    // Appends a rope with its anchor (the anchor loaders and the guns).
    void Register(std::shared_ptr<Bungee> rope, std::shared_ptr<Grab> anchor);
    // Appends the link rope of connected candies; nothing for none.
    void RegisterConnector(std::shared_ptr<Bungee> rope);
    // Removes every entry of the rope.
    void Unregister(const Bungee* rope);
    void Clear() { entries.clear(); }

    const std::vector<RopeEntry>& Entries() const { return entries; }

private:
    std::vector<RopeEntry> entries;  // in order of registration
};

}  // namespace corvx
