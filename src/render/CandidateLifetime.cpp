// Releasing a candidate's native objects.
#include "render/CandidateLifetime.h"

#include <exception>
#include <stdexcept>

#include "render/GraphicsBackendKind.h"

namespace corvx {

// Keeps release actions in a list that Own fills and Dispose empties from the back, so what was
// made last goes first. The destructor swallows Dispose's AggregateError, since an exception
// leaving a destructor would end the program.
CandidateLifetime::~CandidateLifetime() {
    try {
        Dispose();
    } catch (...) {
    }
}

void CandidateLifetime::Own(std::function<void()> release) {
    if (disposed_) throw std::logic_error("The candidate lifetime is already disposed.");
    if (!release) throw std::invalid_argument("resource");
    releases_.push_back(std::move(release));
}

void CandidateLifetime::Dispose() {
    if (disposed_) return;
    // Set before any action runs, so an action that calls Dispose again returns at once.
    disposed_ = true;
    std::vector<std::exception_ptr> failures;
    while (!releases_.empty()) {
        // Taken off the list before the call, so a throwing action is not tried twice.
        std::function<void()> release = std::move(releases_.back());
        releases_.pop_back();
        try {
            release();
        } catch (...) {
            failures.push_back(std::current_exception());
        }
    }
    if (!failures.empty()) throw AggregateError("Native candidate cleanup failed.", std::move(failures));
}

}  // namespace corvx
