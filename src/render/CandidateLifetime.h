// Everything native one candidate graphics device made, released in reverse order when the candidate is
// rejected or its device is given up.
#pragma once

#include <functional>
#include <vector>

namespace corvx {

class CandidateLifetime {
public:
    CandidateLifetime() = default;
    ~CandidateLifetime();
    CandidateLifetime(const CandidateLifetime&) = delete;
    CandidateLifetime& operator=(const CandidateLifetime&) = delete;

    // Pushes a release action. After Dispose a std::logic_error; an empty action a
    // std::invalid_argument naming "resource".
    void Own(std::function<void()> release);
    // Once: runs every action, last owned first. A failing action does not stop the others; when any
    // failed, an AggregateError "Native candidate cleanup failed." follows after all were tried.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

private:
    std::vector<std::function<void()>> releases_;
    bool disposed_ = false;
};

}  // namespace corvx
