// The children of an element by integer id, with the storage order that show, hide, search and touch
// dispatch walk: new entries are appended, except that an entry added after removals takes the most
// recently freed place; replacing the child under an id in use keeps that entry's place.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace corvx {

class BaseElement;

class ElementChildren {
public:
    // One place of the storage order; `element` is null while the place is free.
    struct Slot {
        int id = -1;
        std::shared_ptr<BaseElement> element;
    };

    int Count() const { return static_cast<int>(slotOfId_.size()); }
    bool Empty() const { return slotOfId_.empty(); }
    bool Contains(int id) const { return slotOfId_.count(id) != 0; }
    // The child under `id`, or null.
    std::shared_ptr<BaseElement> Get(int id) const;
    // The same without taking a reference, for walks that do not change the tree.
    BaseElement* Find(int id) const;
    // The lowest non-negative id that holds no child.
    int LowestFreeId() const;

    // Stores `element` under `id` and returns the child it replaced (null when the id was free).
    std::shared_ptr<BaseElement> Set(int id, std::shared_ptr<BaseElement> element);
    // Removes the entry under `id` and returns its child (null when the id was free).
    std::shared_ptr<BaseElement> Remove(int id);
    void Clear();

    // Ascending id walk that survives changes to the map between steps: -1 when there is none.
    int FirstId() const;
    int NextIdAfter(int id) const;

    // Storage order. Places are only reused or appended while the map lives, so an index stays
    // meaningful across removals; Clear() empties it.
    std::size_t SlotCount() const { return slots_.size(); }
    const Slot& SlotAt(std::size_t index) const { return slots_[index]; }

private:
    std::vector<Slot> slots_;
    std::vector<std::size_t> freeSlots_;  // most recently freed last
    std::map<int, std::size_t> slotOfId_;
};

}  // namespace corvx
