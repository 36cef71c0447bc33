// The process-wide slots of the engine and how each is emptied again. Every file that declares a
// process-wide slot registers its reset here, next to the slot (a namespace-scope inline constant in
// its header, so that any program using the slot also makes the registration); ProcessState::Reset
// runs them all, which tests do around every case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvx {

class ProcessSlots {
public:
    // When a slot is reset, relative to the others. Within a phase, by name.
    enum class Phase {
        // The running application: disposing it may still reach the slots of the later phases.
        Application = 0,
        // Managers and caches, the application's settings and switches.
        State = 1,
        // The host's services, last: the earlier resets may still call them.
        Services = 2,
    };

    using Reset = void (*)();

    // Registers the reset of the slots called `name`; a second registration of the same name is
    // ignored. Answers true, for the inline constant that makes the call.
    static bool Register(std::string_view name, Phase phase, Reset reset);
    // Runs every registered reset, phase by phase.
    static void ResetAll();
    // The registered names in the order ResetAll runs them.
    static std::vector<std::string> Names();
};

}  // namespace corvx
