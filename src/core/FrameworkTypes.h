// The common base of the engine's objects: the disposal pattern, the design size and the
// display-doubling helpers.
#pragma once

#include <string>
#include <string_view>

#include "core/MathHelper.h"

namespace corvx {

// A derived class overrides Dispose(bool) and adds `using FrameworkTypes::Dispose;` so that the plain
// Dispose() stays visible on it.
class FrameworkTypes : public MathHelper {
public:
    // The design resolution that layout and drawing work in, in design units.
    static constexpr float SCREEN_WIDTH = 2560.0f;
    static constexpr float SCREEN_HEIGHT = 1440.0f;

    // Display-doubling flags; the launch clears both and nothing sets them.
    static inline bool RetinaFlag = false;
    static inline bool PadFlag = false;

    FrameworkTypes() = default;
    FrameworkTypes(const FrameworkTypes&) = default;
    FrameworkTypes& operator=(const FrameworkTypes&) = default;
    virtual ~FrameworkTypes() = default;

    // Releases what the object owns; safe to call more than once.
    void Dispose() { Dispose(true); }

    // The value doubled when RetinaFlag is set.
    static float RTD(float value) { return RetinaFlag ? value * 2.0f : value; }
    // The value doubled when RetinaFlag or PadFlag is set.
    static float RTPD(float value) { return RetinaFlag || PadFlag ? value * 2.0f : value; }
    // The current layout's view rectangle (0, 0, view width, view height) in design units.
    static Rectangle VisibleBounds();
    // True when the current surface is wider or taller than 500 pixels.
    static bool IS_WVGA();
    // Opens an http or https link with the system's default handler, through the installed system
    // environment; any other text is ignored. Returns whether a handler was started.
    static bool OpenUrl(const std::string& url);
    // True for "http://" or "https://" (scheme in any letter case) followed by at least one character.
    static bool IsWebLink(std::string_view url);

protected:
    // Derived classes release their owned resources when `disposing` is true.
    virtual void Dispose(bool disposing) { (void)disposing; }
};

}  // namespace corvx
