// The registry of the process-wide slots' resets.
#include "core/ProcessSlots.h"

#include <algorithm>
#include <mutex>
#include <tuple>

namespace corvx {

namespace {

struct Entry {
    // An owned copy, so the view passed to Register need not outlive the call.
    std::string name;
    ProcessSlots::Phase phase;
    ProcessSlots::Reset reset;
};

// Filled while the program's static constants are made, before main; read afterwards.
struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;  // kept in run order
};

// The registry is built on first use, so static constants in other source files can register in
// whatever order they are initialised.
Registry& Slots() {
    static Registry registry;
    return registry;
}

}  // namespace

// The result is true in every case, which lets a static constant be initialised by the call. The
// first entry under a name stays; a repeated name or a null reset adds nothing.
bool ProcessSlots::Register(std::string_view name, Phase phase, Reset reset) {
    Registry& registry = Slots();
    std::lock_guard guard(registry.lock);
    const auto known = std::find_if(registry.entries.begin(), registry.entries.end(),
                                    [name](const Entry& entry) { return entry.name == name; });
    if (known != registry.entries.end() || reset == nullptr) return true;
    Entry entry{std::string(name), phase, reset};
    // Sorting by phase, then name, makes the run order independent of the order of registration.
    const auto place = std::upper_bound(
        registry.entries.begin(), registry.entries.end(), entry,
        [](const Entry& a, const Entry& b) { return std::tie(a.phase, a.name) < std::tie(b.phase, b.name); });
    registry.entries.insert(place, std::move(entry));
    return true;
}

void ProcessSlots::ResetAll() {
    std::vector<Entry> entries;
    {
        Registry& registry = Slots();
        std::lock_guard guard(registry.lock);
        // The resets run from a copy after the lock is released, so a reset may call Register or
        // Names without deadlocking; an entry added meanwhile waits for the next ResetAll.
        entries = registry.entries;
    }
    for (const Entry& entry : entries) entry.reset();
}

std::vector<std::string> ProcessSlots::Names() {
    Registry& registry = Slots();
    std::lock_guard guard(registry.lock);
    std::vector<std::string> names;
    for (const Entry& entry : registry.entries) names.push_back(entry.name);
    return names;
}

}  // namespace corvx
