// Kind names and failure texts.
#include "render/GraphicsBackendKind.h"

namespace corvx {

// Turns kinds into names and back, and exceptions into text; parsing compares against KindName, so
// the two directions cannot drift apart.
std::string KindName(GraphicsBackendKind kind) {
    switch (kind) {
        case GraphicsBackendKind::Vulkan:
            return "Vulkan";
        case GraphicsBackendKind::Metal:
            return "Metal";
        case GraphicsBackendKind::OpenGL:
            return "OpenGL";
        case GraphicsBackendKind::Angle:
            return "Angle";
        case GraphicsBackendKind::Software:
            return "Software";
    }
    // Reached only by a value outside the enum, such as 7, which gives "7".
    return std::to_string(static_cast<int>(kind));
}

std::optional<GraphicsBackendKind> TryParseKind(std::string_view text) {
    // A new kind must be added here as well as in the switch, or its name will not parse.
    for (GraphicsBackendKind kind :
         {GraphicsBackendKind::Vulkan, GraphicsBackendKind::Metal, GraphicsBackendKind::OpenGL,
          GraphicsBackendKind::Angle, GraphicsBackendKind::Software}) {
        if (text == KindName(kind)) return kind;
    }
    return std::nullopt;
}

std::string FailureMessage(const std::exception_ptr& failure) {
    try {
        // Rethrowing a null pointer is undefined, so null skips to the fallback text below.
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
    }
    return "Unknown failure.";
}

}  // namespace corvx
