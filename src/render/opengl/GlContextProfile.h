// What an OpenGL device asks SDL for: desktop OpenGL, or OpenGL ES through the ANGLE libraries.
#pragma once

#include <optional>
#include <string>

namespace corvx {

struct GlContextProfile {
    static constexpr int CompatibilityMask = 0;  // SDL's "opengl" renderer draws with the legacy pipeline
    static constexpr int CoreMask = 1;
    static constexpr int EsMask = 4;

    std::optional<std::string> EglLibrary;   // none for desktop OpenGL
    std::optional<std::string> GlesLibrary;  // none for desktop OpenGL
    int ProfileMask = CompatibilityMask;
    int Major = 2;
    int Minor = 1;

    bool operator==(const GlContextProfile&) const = default;

    // Desktop OpenGL as SDL's "opengl" renderer needs it (2.1, compatibility).
    static GlContextProfile Desktop() { return {}; }
    // OpenGL ES 3.0 through the given ANGLE libraries.
    static GlContextProfile Angle(std::string egl, std::string gles) { return {egl, gles, EsMask, 3, 0}; }
    bool UsesLibraries() const { return EglLibrary.has_value() && GlesLibrary.has_value(); }
    // The request to try after a failure: with libraries and major version 3, the same with ES 2.0.
    std::optional<GlContextProfile> Retry() const {
        if (!UsesLibraries() || Major != 3) return std::nullopt;
        return GlContextProfile{EglLibrary, GlesLibrary, EsMask, 2, 0};
    }
};

// Where the ANGLE libraries are looked for: the "angle" folder beside the game.
class AngleRuntime {
public:
    static constexpr const char* EglName = "libEGL.so";
    static constexpr const char* GlesName = "libGLESv2.so";
    // True with both paths when both libraries exist below `baseFolder` (not empty).
    static bool TryLocate(const std::string& baseFolder, std::string& eglPath, std::string& glesPath);
};

}  // namespace corvx
