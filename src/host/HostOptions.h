// The desktop host's options, read from the same argument list as the entry's: the renderer, the frame
// limit and screenshot, scripted taps and scripted device losses.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvx {

// A value on the command line that cannot be used; the message names the option's expected form.
class CommandLineError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class RendererRequest { Auto, Metal, OpenGl, Angle, Vulkan, Software };

// One synthetic pointer event of a scripted tap; x and y are fractions of the window's size.
struct ScheduledTap {
    enum class Kind { Motion, ButtonDown, ButtonUp };
    int64_t DueFrame = 0;
    Kind Type = Kind::Motion;
    double X = 0;
    double Y = 0;
    bool operator==(const ScheduledTap&) const = default;
};

struct HostOptions {
    RendererRequest Renderer = RendererRequest::Auto;
    int32_t FrameLimit = 0;  // 0: no limit
    std::optional<std::string> ScreenshotPath;
    std::vector<ScheduledTap> Taps;   // ordered by due frame, stable
    std::vector<int32_t> LossFrames;  // ascending

    // Reads every host option; throws CommandLineError for an unknown renderer, a malformed tap or
    // a malformed or out-of-range loss frame. Numbers are read the same way whatever the locale.
    static HostOptions Parse(const std::vector<std::string>& args);

    static RendererRequest ParseRenderer(const std::vector<std::string>& args);
    // The positive number after "--sdl-frames", else 0 (a malformed value means no limit).
    static int32_t ParseFrameLimit(const std::vector<std::string>& args);
    static std::vector<ScheduledTap> ScheduleTaps(const std::vector<std::string>& args);
    static std::vector<int32_t> ScheduleLosses(const std::vector<std::string>& args);

    // A decimal 32-bit integer with optional surrounding white space and sign; none when malformed or
    // out of range.
    static std::optional<int32_t> ParseInt32(std::string_view text);
    // A finite number (white space, sign, decimal point, exponent and ',' group separators in the
    // integer part allowed), independent of the locale; none when malformed, infinite or out of range.
    static std::optional<double> ParseFiniteDouble(std::string_view text);
};

}  // namespace corvx
