// A logger factory for tests that keeps every formatted entry, with helpers to install and search it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Log.h"

namespace corvx::testing {

struct CapturedEntry {
    std::string category;
    LogLevel level;
    std::string eventName;
    std::string message;
    std::string exception;
};

class CapturingLogFactory : public ILoggerFactory, public std::enable_shared_from_this<CapturingLogFactory> {
public:
    explicit CapturingLogFactory(LogLevel minimum = LogLevel::Trace) : minimum_(minimum) {}

    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;

    std::vector<CapturedEntry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // True when an entry's message contains `text` (and, when given, has the event name).
    bool Contains(const std::string& text, const std::string& eventName = {}) const;
    // How many lines of the event were logged.
    int Lines(const std::string& eventName) const {
        std::lock_guard lock(mutex_);
        int lines = 0;
        for (const auto& entry : entries_) lines += entry.eventName == eventName;
        return lines;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    friend class CapturingLogger;
    LogLevel minimum_;
    mutable std::mutex mutex_;
    std::vector<CapturedEntry> entries_;
};

// Installs a capturing factory for the lifetime of the object, then the do-nothing factory again.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(LogLevel minimum = LogLevel::Trace)
        : factory_(std::make_shared<CapturingLogFactory>(minimum)) {
        Log::Factory(factory_);
    }
    ~ScopedLogCapture() { Log::Factory(nullptr); }
    CapturingLogFactory& operator*() { return *factory_; }
    CapturingLogFactory* operator->() { return factory_.get(); }

private:
    std::shared_ptr<CapturingLogFactory> factory_;
};

}  // namespace corvx::testing
