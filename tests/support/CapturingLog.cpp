// Capturing logger used by tests to assert on log events.
#include "support/CapturingLog.h"

namespace corvx::testing {

// Loggers hold no entries themselves: each one appends to the list of the factory that made it,
// under that factory's mutex, so all categories share one sequence. Holding the factory by
// shared_ptr keeps the list alive as long as a logger exists.
class CapturingLogger : public ILogger {
public:
    CapturingLogger(std::shared_ptr<CapturingLogFactory> owner, std::string category)
        : owner_(std::move(owner)), category_(std::move(category)) {}
    bool IsEnabled(LogLevel level) const override {
        // None is refused explicitly, since it could otherwise pass the minimum check.
        return level >= owner_->minimum_ && level != LogLevel::None;
    }
    void Write(LogLevel level, const LogEvent& event, const std::string& message,
               const std::string& exception) override {
        std::lock_guard lock(owner_->mutex_);
        owner_->entries_.push_back({category_, level, std::string(event.name), message, exception});
    }

private:
    std::shared_ptr<CapturingLogFactory> owner_;
    std::string category_;
};

std::shared_ptr<ILogger> CapturingLogFactory::CreateLogger(const std::string& category) {
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the factory.
    return std::make_shared<CapturingLogger>(shared_from_this(), category);
}

bool CapturingLogFactory::Contains(const std::string& text, const std::string& eventName) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos && (eventName.empty() || e.eventName == eventName))
            return true;
    return false;
}

}  // namespace corvx::testing
