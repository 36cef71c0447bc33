// SIGTERM and SIGINT turned into a request to quit: the handler only sets a flag, which the host loop
// reads, so the game leaves through its normal shutdown (preferences saved) and a save in progress
// finishes first.
#pragma once

namespace corvx {

class TerminationSignals {
public:
    // Installs the handlers for the rest of the process (again: nothing more).
    static void Install();
    static bool Requested();
    // Forgets a request (a new run in the same process).
    static void Clear();
};

}  // namespace corvx
