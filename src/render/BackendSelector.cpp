// Preference orders and the messages of failed attempts.
#include "render/BackendSelector.h"

#include <algorithm>
#include <cctype>

namespace corvx {

std::string RendererFailure::ToString() const {
    return "RendererFailure { Kind = " + KindName(Kind) + ", Failure = " + FailureMessage(Failure) + " }";
}

std::vector<GraphicsBackendKind> BackendSelector::PreferenceOrder(
    const std::string& platform, std::optional<GraphicsBackendKind> explicitKind) {
    using K = GraphicsBackendKind;
    // Returned before the platform is looked at, so an explicit kind works even with a platform
    // name that would raise below.
    if (explicitKind) return {*explicitKind};
    if (platform == "windows") return {K::Vulkan, K::Angle, K::OpenGL, K::Software};
    if (platform == "linux") return {K::Vulkan, K::OpenGL, K::Software};
    if (platform == "macos") return {K::Metal, K::OpenGL, K::Software};
    throw DeviceNotSupportedError(platform);
}

bool BackendSelector::DrawsOnProcessors(std::string_view glRenderer) {
    // Lowered in a copy, so the names below match in any case and anywhere in the driver's string.
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

std::optional<std::string> BackendSelector::PassOverReason(std::optional<GraphicsBackendKind> explicitKind,
                                                           GraphicsBackendKind kind,
                                                           std::string_view glRenderer) {
    // All three conditions must hold for a reason to be given. An explicit kind keeps its place
    // even on a processor rasteriser.
    if (explicitKind || kind != GraphicsBackendKind::OpenGL || !DrawsOnProcessors(glRenderer))
        return std::nullopt;
    return "OpenGL is drawn on the processors here (" + std::string(glRenderer) +
           "); the game's own drawing costs them less.";
}

std::string BackendSelector::DescribeFailures(const std::vector<RendererFailure>& failures) {
    std::string text = "No desktop renderer completed its validation frame. Passed over: ";
    for (size_t i = 0; i < failures.size(); ++i) {
        // The separator goes before every entry but the first; with no failures the text ends
        // after "Passed over: ".
        if (i > 0) text += ", ";
        text += KindName(failures[i].Kind) + " (" + FailureMessage(failures[i].Failure) + ")";
    }
    return text;
}

std::vector<GraphicsBackendKind> GraphicsRecoveryCoordinator::OrderAfter(GraphicsBackendKind lost) const {
    if (explicit_) return {*explicit_};
    // The lost kind leads even if the platform's order lacks it, and the loop skips it so that it
    // is listed once. On "linux" a lost OpenGL gives OpenGL, Vulkan, Software.
    std::vector<GraphicsBackendKind> order{lost};
    for (GraphicsBackendKind kind : BackendSelector::PreferenceOrder(platform_, std::nullopt)) {
        if (kind != lost) order.push_back(kind);
    }
    return order;
}

std::string GraphicsRecoveryCoordinator::TriedMessage(const std::vector<GraphicsBackendKind>& order) {
    std::string names;
    // Names the kinds in the order given, without the reasons for their failure; Recover passes
    // those on separately as the nested exception.
    for (size_t i = 0; i < order.size(); ++i) names += (i > 0 ? ", " : "") + KindName(order[i]);
    return "No renderer replaced the lost device (tried " + names + ").";
}

}  // namespace corvx
