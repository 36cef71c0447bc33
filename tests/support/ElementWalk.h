// Walks of the element tree for tests: every element below a root, and the first button with an id.
#pragma once

#include <functional>

#include "visual/BaseElement.h"
#include "visual/Button.h"

namespace corvx::testing {

// Every element below `root`, depth first in ascending id order; with `shownOnly`, hidden elements and
// what lies below them are skipped.
inline void WalkElements(BaseElement& root, const std::function<void(BaseElement&)>& visit,
                         bool shownOnly = false) {
    if (shownOnly && !root.visible) return;
    visit(root);
    for (int id = root.children.FirstId(); id != -1; id = root.children.NextIdAfter(id))
        if (const auto child = root.GetChild(id)) WalkElements(*child, visit, shownOnly);
}

// The first button with the id below `root` (with `shownOnly`, the first one shown), or null.
inline Button* ButtonWithId(BaseElement& root, int32_t id, bool shownOnly = false) {
    Button* found = nullptr;
    WalkElements(
        root,
        [&](BaseElement& element) {
            auto* button = dynamic_cast<Button*>(&element);
            if (button && button->buttonId == id && !found) found = button;
        },
        shownOnly);
    return found;
}

}  // namespace corvx::testing
