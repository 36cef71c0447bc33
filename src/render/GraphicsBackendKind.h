// The graphics backend kinds a device can be made of, their names, and the failures of device set-up,
// loss and replacement.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvx {

enum class GraphicsBackendKind { Vulkan = 0, Metal = 1, OpenGL = 2, Angle = 3, Software = 4 };

// "Vulkan", "Metal", "OpenGL", "Angle", "Software": what the crash marker, titles and messages show.
std::string KindName(GraphicsBackendKind kind);
// Exact case; none for anything else.
std::optional<GraphicsBackendKind> TryParseKind(std::string_view text);

// The device or its drawing context is gone; the host replaces the device.
class GraphicsDeviceLostException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A device kind this build or machine cannot make.
class DeviceNotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Several failures under one message, kept in order.
class AggregateError : public std::runtime_error {
public:
    AggregateError(const std::string& message, std::vector<std::exception_ptr> inner)
        : std::runtime_error(message), Inner(std::move(inner)) {}
    std::vector<std::exception_ptr> Inner;
};

// No kind could replace a lost device; `Failures` holds the attempts' aggregate.
class GraphicsRecoveryFailedException : public std::runtime_error {
public:
    GraphicsRecoveryFailedException(const std::string& message, std::vector<GraphicsBackendKind> tried,
                                    std::exception_ptr failures)
        : std::runtime_error(message), Tried(std::move(tried)), Failures(std::move(failures)) {}
    std::vector<GraphicsBackendKind> Tried;
    std::exception_ptr Failures;
};

// The message of any failure, "Unknown failure." when it carries none.
std::string FailureMessage(const std::exception_ptr& failure);

}  // namespace corvx
