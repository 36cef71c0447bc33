// The flag-setting signal handlers.
#include "host/posix/TerminationSignals.h"

#include <signal.h>

#include <atomic>

namespace corvx {

namespace {

// One flag carries the request from the handler to Requested, and Clear lowers it while the
// handlers stay installed.
volatile sig_atomic_t requested = 0;
std::atomic<bool> installed{false};

void OnSignal(int) {
    requested = 1;
}

}  // namespace

void TerminationSignals::Install() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, restartable system calls cut short by a signal resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationSignals::Requested() {
    return requested != 0;
}

void TerminationSignals::Clear() {
    requested = 0;
}

}  // namespace corvx
