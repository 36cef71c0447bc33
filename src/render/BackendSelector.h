// Which graphics backend kinds are tried, in which order, and the attempt that creates and validates
// one candidate after another until a device draws.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "render/CandidateLifetime.h"
#include "render/GraphicsBackendKind.h"

namespace corvx {

// A kind that was tried and rejected, with the failure that rejected it.
struct RendererFailure {
    GraphicsBackendKind Kind = GraphicsBackendKind::Software;
    std::exception_ptr Failure;

    bool operator==(const RendererFailure&) const = default;
    // "RendererFailure { Kind = OpenGL, Failure = <message> }"
    std::string ToString() const;
};

// The validated device in use: the candidate's lifetime (which owns the device), the device, the kinds
// passed over before it and the chosen kind. Disposing it releases the device's native objects.
template <class Device>
struct GraphicsSelection {
    std::shared_ptr<CandidateLifetime> Lifetime;
    std::shared_ptr<Device> DeviceInUse;
    std::vector<RendererFailure> Failures;
    GraphicsBackendKind Kind = GraphicsBackendKind::Software;

    void Dispose() {
        if (Lifetime) Lifetime->Dispose();
    }
};

class BackendSelector {
public:
    // With an explicit kind exactly that kind; otherwise "windows": Vulkan, Angle, OpenGL, Software;
    // "linux": Vulkan, OpenGL, Software; "macos": Metal, OpenGL, Software. Any other platform raises
    // DeviceNotSupportedError with the platform's name as the message.
    static std::vector<GraphicsBackendKind> PreferenceOrder(const std::string& platform,
                                                            std::optional<GraphicsBackendKind> explicitKind);

    // True when an OpenGL driver's GL_RENDERER names a rasteriser that runs on the processors (Mesa's
    // llvmpipe, softpipe or swrast; any case).
    static bool DrawsOnProcessors(std::string_view glRenderer);
    // Why the automatic choice passes `kind` over for the game's own drawing, given the GL_RENDERER the
    // OpenGL probe reported: only OpenGL, only without an explicit kind, only on a rasteriser that runs on
    // the processors (the game's own drawing costs them about a third of it for the same frame). Nothing
    // when the kind is kept. This adapts the order of kinds to the machine; with a graphics card it stays.
    static std::optional<std::string> PassOverReason(std::optional<GraphicsBackendKind> explicitKind,
                                                     GraphicsBackendKind kind, std::string_view glRenderer);

    // "No desktop renderer completed its validation frame. Passed over: Vulkan (...), OpenGL (...)"
    static std::string DescribeFailures(const std::vector<RendererFailure>& failures);

    // Tries each kind: a fresh lifetime, create(kind, lifetime), validate(device). The first that passes
    // is the selection. A kind whose create or validate raises is recorded, its lifetime disposed and
    // `absolve` (may be empty) called before the next kind. When every kind failed an AggregateError with
    // DescribeFailures' message and the failures in order.
    template <class Device>
    static GraphicsSelection<Device> Attempt(
        const std::vector<GraphicsBackendKind>& order,
        const std::function<std::shared_ptr<Device>(GraphicsBackendKind, CandidateLifetime&)>& create,
        const std::function<void(Device&)>& validate, const std::function<void()>& absolve) {
        if (!create) throw std::invalid_argument("create");
        if (!validate) throw std::invalid_argument("validate");
        std::vector<RendererFailure> failures;
        for (GraphicsBackendKind kind : order) {
            auto lifetime = std::make_shared<CandidateLifetime>();
            try {
                std::shared_ptr<Device> device = create(kind, *lifetime);
                if (!device) throw std::runtime_error(KindName(kind) + " device was not created.");
                validate(*device);
                return {lifetime, device, failures, kind};
            } catch (...) {
                failures.push_back({kind, std::current_exception()});
            }
            try {
                lifetime->Dispose();
            } catch (...) {
            }
            if (absolve) absolve();
        }
        std::vector<std::exception_ptr> inner;
        for (const RendererFailure& failure : failures) inner.push_back(failure.Failure);
        throw AggregateError(DescribeFailures(failures), std::move(inner));
    }
};

// The search for a replacement after a device loss.
class GraphicsRecoveryCoordinator {
public:
    GraphicsRecoveryCoordinator(std::optional<GraphicsBackendKind> explicitKind, std::string platform)
        : explicit_(explicitKind), platform_(std::move(platform)) {}

    // With an explicit kind that kind again; otherwise the lost kind first, then the platform's order
    // without it.
    std::vector<GraphicsBackendKind> OrderAfter(GraphicsBackendKind lost) const;

    // Disposes the lost selection, then attempts the kinds of OrderAfter. When none validates a
    // GraphicsRecoveryFailedException "No renderer replaced the lost device (tried OpenGL, Software)."
    template <class Device>
    GraphicsSelection<Device> Recover(
        GraphicsSelection<Device>& lost,
        const std::function<std::shared_ptr<Device>(GraphicsBackendKind, CandidateLifetime&)>& create,
        const std::function<void(Device&)>& validate) {
        const std::vector<GraphicsBackendKind> order = OrderAfter(lost.Kind);
        std::exception_ptr disposalFailure;
        try {
            lost.Dispose();
        } catch (...) {
            disposalFailure = std::current_exception();
        }
        lost.DeviceInUse.reset();
        try {
            GraphicsSelection<Device> replacement =
                BackendSelector::Attempt<Device>(order, create, validate, {});
            ++recoveries_;
            return replacement;
        } catch (AggregateError& failures) {
            if (disposalFailure) failures.Inner.push_back(disposalFailure);
            throw GraphicsRecoveryFailedException(TriedMessage(order), order,
                                                  std::make_exception_ptr(failures));
        }
    }

    int32_t Recoveries() const { return recoveries_; }
    static std::string TriedMessage(const std::vector<GraphicsBackendKind>& order);

private:
    std::optional<GraphicsBackendKind> explicit_;
    std::string platform_;
    int32_t recoveries_ = 0;
};

}  // namespace corvx
