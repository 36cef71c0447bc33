// Which graphics backend kinds are tried, in which order, and the attempt that creates and validates
// one candidate after another until a device draws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// Raised by an attempt's create for a kind that works on this machine but is worth less here than the
// kinds after it in the order (OpenGL drawn on the processors): the kind moves behind them, once, and is
// asked for again only when all of them failed. Its message says why it was put back.
class KindDemotedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    // Why the automatic choice tries the game's own drawing before `kind`, given the GL_RENDERER the
    // OpenGL probe reported: only OpenGL, only without an explicit kind, only on a rasteriser that runs on
    // the processors (the game's own drawing costs them about a third of it for the same frame). Nothing
    // when the kind keeps its place. This adapts the order of kinds to the machine; with a graphics card it
    // stays. OpenGL so put back is still the validated fallback when the game's own drawing fails.
    static std::optional<std::string> PassOverReason(std::optional<GraphicsBackendKind> explicitKind,
                                                     GraphicsBackendKind kind, std::string_view glRenderer);

    // "No desktop renderer completed its validation frame. Passed over: Vulkan (...), OpenGL (...)"
    static std::string DescribeFailures(const std::vector<RendererFailure>& failures);

    // Tries each kind: a fresh lifetime, create(kind, lifetime), validate(device). The first that passes
    // is the selection. A kind whose create or validate raises is recorded, its lifetime disposed and
    // `absolve` (may be empty) called before the next kind. A kind whose create raises KindDemotedError
    // the first time is tried again after the last kind of the order: chosen then, it is no failure of the
    // selection; failing then, its new failure takes the place of the demotion. When every kind failed an
    // AggregateError with DescribeFailures' message and the failures in the order they were met.
    template <class Device>
    static GraphicsSelection<Device> Attempt(
        const std::vector<GraphicsBackendKind>& order,
        const std::function<std::shared_ptr<Device>(GraphicsBackendKind, CandidateLifetime&)>& create,
        const std::function<void(Device&)>& validate, const std::function<void()>& absolve) {
        if (!create) throw std::invalid_argument("create");
        if (!validate) throw std::invalid_argument("validate");
        std::vector<GraphicsBackendKind> queue = order;
        std::vector<RendererFailure> failures;
        // The kinds put back, each with the index of its demotion among the failures while it stands.
        std::vector<std::pair<GraphicsBackendKind, std::optional<size_t>>> demoted;
        for (size_t next = 0; next < queue.size(); ++next) {
            const GraphicsBackendKind kind = queue[next];
            auto lifetime = std::make_shared<CandidateLifetime>();
            // The kind's second try: whatever comes of it stands in place of its demotion.
            for (auto& [put, at] : demoted) {
                if (put != kind || !at) continue;
                failures.erase(failures.begin() + static_cast<std::ptrdiff_t>(*at));
                for (auto& [other, index] : demoted)
                    if (index && *index > *at) --*index;
                at.reset();
            }
            try {
                std::shared_ptr<Device> device = create(kind, *lifetime);
                if (!device) throw std::runtime_error(KindName(kind) + " device was not created.");
                validate(*device);
                return {lifetime, device, failures, kind};
            } catch (const KindDemotedError&) {
                const bool again = std::any_of(demoted.begin(), demoted.end(),
                                               [&](const auto& entry) { return entry.first == kind; });
                if (!again) {
                    demoted.emplace_back(kind, failures.size());
                    queue.push_back(kind);
                }
                failures.push_back({kind, std::current_exception()});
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
