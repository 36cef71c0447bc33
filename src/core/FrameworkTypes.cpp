// The common base of the engine's objects: the display properties read from the current layout.
#include "core/FrameworkTypes.h"

#include <cctype>

#include "core/ProcessSlots.h"
#include "core/ScreenPresentation.h"
#include "core/SystemEnvironment.h"

namespace corvx {

Rectangle FrameworkTypes::VisibleBounds() {
    return ScreenPresentation::Current().ViewRect;
}

bool FrameworkTypes::IS_WVGA() {
    const ViewportLayoutSnapshot& layout = ScreenPresentation::Current();
    return layout.SurfaceWidth > 500 || layout.SurfaceHeight > 500;
}

bool FrameworkTypes::IsWebLink(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (url.size() <= scheme.size()) continue;
        bool same = true;
        for (size_t i = 0; i < scheme.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
        if (same) return true;
    }
    return false;
}

bool FrameworkTypes::OpenUrl(const std::string& url) {
    // Only web links: a "file:" link or a bare path would let a level or a reply start a program.
    if (!IsWebLink(url)) return false;
    return SystemEnvironment::Current().OpenWithDefaultHandler(url);
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("FrameworkTypes", ProcessSlots::Phase::State, [] {
        FrameworkTypes::RetinaFlag = false;
        FrameworkTypes::PadFlag = false;
    });
}  // namespace

}  // namespace corvx
