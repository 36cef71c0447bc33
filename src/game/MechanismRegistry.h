// The scene's one list of level mechanisms, in registration order, and the roles they take. A role is
// an interface a mechanism class also derives from (see MechanismRoles.h); the scene asks the registry
// for every mechanism in a role instead of keeping a list per mechanism type.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class MechanismRegistry {
public:
    using List = std::vector<std::shared_ptr<ILevelMechanism>>;

    // Ignores none; a mechanism added twice is stepped twice.
    void Add(std::shared_ptr<ILevelMechanism> mechanism) {
        if (mechanism) mechanisms.push_back(std::move(mechanism));
    }
    void Clear() { mechanisms.clear(); }
    bool Empty() const { return mechanisms.empty(); }
    size_t Size() const { return mechanisms.size(); }

    // The list as it is now. Walks that call into mechanisms take this copy, so that a mechanism may add
    // or remove mechanisms while it acts.
    List Snapshot() const { return mechanisms; }
    List::const_iterator begin() const { return mechanisms.begin(); }
    List::const_iterator end() const { return mechanisms.end(); }

    // Every mechanism that takes the role, in registration order; a copy, like Snapshot.
    template <class Role>
    std::vector<std::shared_ptr<Role>> InRole() const {
        std::vector<std::shared_ptr<Role>> found;
        for (const auto& mechanism : mechanisms)
            if (auto role = std::dynamic_pointer_cast<Role>(mechanism)) found.push_back(std::move(role));
        return found;
    }

private:
    List mechanisms;
};

}  // namespace corvx
