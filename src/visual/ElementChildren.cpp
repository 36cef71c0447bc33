// The id map of an element's children with its storage order.
#include "visual/ElementChildren.h"

#include <utility>

namespace corvx {

std::shared_ptr<BaseElement> ElementChildren::Get(int id) const {
    auto it = slotOfId_.find(id);
    return it == slotOfId_.end() ? nullptr : slots_[it->second].element;
}

BaseElement* ElementChildren::Find(int id) const {
    auto it = slotOfId_.find(id);
    return it == slotOfId_.end() ? nullptr : slots_[it->second].element.get();
}

int ElementChildren::LowestFreeId() const {
    // Children added one after another hold exactly the ids 0..n-1, and the next one is n: answered at
    // once, so that building a row of thousands of boxes stays linear.
    if (!slotOfId_.empty() && slotOfId_.begin()->first == 0 &&
        slotOfId_.rbegin()->first == static_cast<int>(slotOfId_.size()) - 1)
        return static_cast<int>(slotOfId_.size());
    int expected = 0;
    for (auto it = slotOfId_.lower_bound(0); it != slotOfId_.end() && it->first == expected; ++it) ++expected;
    return expected;
}

std::shared_ptr<BaseElement> ElementChildren::Set(int id, std::shared_ptr<BaseElement> element) {
    auto it = slotOfId_.find(id);
    if (it != slotOfId_.end()) return std::exchange(slots_[it->second].element, std::move(element));
    std::size_t place;
    if (!freeSlots_.empty()) {
        place = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        place = slots_.size();
        slots_.emplace_back();
    }
    slots_[place] = Slot{id, std::move(element)};
    slotOfId_.emplace(id, place);
    return nullptr;
}

std::shared_ptr<BaseElement> ElementChildren::Remove(int id) {
    auto it = slotOfId_.find(id);
    if (it == slotOfId_.end()) return nullptr;
    std::size_t place = it->second;
    slotOfId_.erase(it);
    freeSlots_.push_back(place);
    slots_[place].id = -1;
    return std::move(slots_[place].element);
}

void ElementChildren::Clear() {
    slots_.clear();
    freeSlots_.clear();
    slotOfId_.clear();
}

int ElementChildren::FirstId() const {
    return slotOfId_.empty() ? -1 : slotOfId_.begin()->first;
}

int ElementChildren::NextIdAfter(int id) const {
    auto it = slotOfId_.upper_bound(id);
    return it == slotOfId_.end() ? -1 : it->first;
}

}  // namespace corvx
