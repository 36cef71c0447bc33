// The scene's one list of level mechanisms, in registration order, and the roles they take. A role is
// an interface a mechanism class also derives from (see MechanismRoles.h); the scene asks the registry
// for every mechanism in a role instead of keeping a list per mechanism type.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class MechanismRegistry {
public:
    using List = std::vector<std::shared_ptr<ILevelMechanism>>;

    // The list as it was when taken: an add or a clear afterwards makes a new list and leaves this one as
    // it is. Snapshots taken between two changes share one list, so the scene's walks (over twenty a
    // tick) copy nothing.
    class Taken {
    public:
        explicit Taken(std::shared_ptr<const List> list) : list(std::move(list)) {}
        List::const_iterator begin() const { return list->begin(); }
        List::const_iterator end() const { return list->end(); }
        List::const_reverse_iterator rbegin() const { return list->rbegin(); }
        List::const_reverse_iterator rend() const { return list->rend(); }
        size_t size() const { return list->size(); }
        bool empty() const { return list->empty(); }

    private:
        std::shared_ptr<const List> list;
    };

    // Ignores none; a mechanism added twice is stepped twice.
    void Add(std::shared_ptr<ILevelMechanism> mechanism) {
        if (!mechanism) return;
        mechanisms.push_back(std::move(mechanism));
        taken.reset();
    }
    void Clear() {
        mechanisms.clear();
        taken.reset();
    }
    bool Empty() const { return mechanisms.empty(); }
    size_t Size() const { return mechanisms.size(); }

    // The list as it is now. Walks that call into mechanisms take this, so that a mechanism may add or
    // remove mechanisms while it acts.
    Taken Snapshot() const {
        if (!taken) taken = std::make_shared<const List>(mechanisms);
        return Taken(taken);
    }
    List::const_iterator begin() const { return mechanisms.begin(); }
    List::const_iterator end() const { return mechanisms.end(); }

    // Every mechanism that takes the role, in registration order; a copy.
    template <class Role>
    std::vector<std::shared_ptr<Role>> InRole() const {
        std::vector<std::shared_ptr<Role>> found;
        for (const auto& mechanism : mechanisms)
            if (auto role = std::dynamic_pointer_cast<Role>(mechanism)) found.push_back(std::move(role));
        return found;
    }

private:
    List mechanisms;
    // The list shared by the snapshots taken since the last change; none until one is asked for.
    mutable std::shared_ptr<const List> taken;
};

}  // namespace corvx
