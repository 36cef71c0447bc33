// The desktop host's options, read from the same argument list as the entry's: the renderer, the frame
// limit and screenshot, scripted taps, scripted device losses and scripted failed device checks.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ScriptedInput.h"
#include "render/GraphicsBackendKind.h"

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

// A frame written as a PNG while the run goes on ("--sdl-shot FRAME:PATH").
struct ScheduledShot {
    int32_t Frame = 0;
    std::string Path;
    bool operator==(const ScheduledShot&) const = default;
};

struct HostOptions {
    RendererRequest Renderer = RendererRequest::Auto;
    int32_t FrameLimit = 0;  // 0: no limit
    std::optional<std::string> ScreenshotPath;
    std::vector<ScheduledTap> Taps;      // taps and swipes, ordered by due frame, stable
    std::vector<ScheduledShot> Shots;    // ordered by frame, stable
    std::vector<int32_t> LossFrames;     // ascending
    std::vector<ScheduledInput> Inputs;  // wheel turns, key presses and resizes, ordered by frame
    // "--sdl-version TEXT": the version the run goes by (the notices tied to a version).
    std::optional<std::string> PretendVersion;
    // "--sdl-update-url URL": where the update check asks; only a server on this machine
    // (http://127.0.0.1:PORT/...), so that a scripted run never reaches out.
    std::optional<std::string> UpdateCheckUrl;
    // "--sdl-fixed-step": every pass of the main loop runs one game tick (1/60 s) and draws one frame,
    // unpaced, so that frame N is game time N/60 s however loaded the machine is. Scripted runs only: it
    // needs "--sdl-frames".
    bool FixedStep = false;
    // "--sdl-fail-check KIND" (a renderer name as "--renderer" takes it, repeatable): a device of that
    // kind fails its validation as one that drops draws would, so that a run can show what the choice of
    // renderer does then.
    std::vector<GraphicsBackendKind> FailedChecks;

    // Reads every host option; throws CommandLineError for an unknown or unavailable renderer, a malformed
    // tap, swipe or shot, a shot after the last frame, or a malformed or out-of-range loss frame. Numbers are
    // read the same way whatever the locale.
    static HostOptions Parse(const std::vector<std::string>& args);

    static RendererRequest ParseRenderer(const std::vector<std::string>& args);
    // The kind a request names; none for "auto".
    static std::optional<GraphicsBackendKind> KindOf(RendererRequest request);
    // The refusal of a renderer this system has no driver for (Vulkan, Metal and ANGLE on Linux),
    // naming the kind; none for a renderer that may be tried.
    static std::optional<std::string> UnavailableRendererMessage(RendererRequest request);
    // The number after "--sdl-frames", 0 without the option; throws CommandLineError for a missing,
    // malformed, non-positive or out-of-range value, which would leave the run going for ever.
    static int32_t ParseFrameLimit(const std::vector<std::string>& args);
    // The path after "--sdl-screenshot"; throws CommandLineError when it is missing or cannot be written.
    static std::optional<std::string> ParseScreenshotPath(const std::vector<std::string>& args);
    // Throws CommandLineError naming the path and why a picture cannot be written there (a link, no
    // folder, a folder in its place, no right to write, a name too long, a full or read-only file system), so
    // that the run is refused before it starts rather than failing at the frame. A new file is made and
    // removed again to find out.
    static void CheckPicturePath(const std::string& path);
    // The largest distance from 0 of a scripted pointer's fraction of the window (a place outside the
    // window may be meant; one a billion windows away is a typing error).
    static constexpr double MaxFraction = 10000;
    // The events of every "--sdl-tap FRAME:X,Y" and "--sdl-swipe FRAME:X1,Y1,X2,Y2" in one queue. A swipe
    // moves to its start at FRAME - 1, presses at FRAME, moves in SwipeSteps even steps, one a frame, to
    // its end and releases there the frame after. A tap or swipe whose first move comes before the release
    // of another throws CommandLineError.
    // "--sdl-drag FRAME:X1,Y1,X2,Y2,...", a pointer played point by point as a solution script writes it,
    // is in the same queue: it moves to its first point at FRAME - 1, presses there at FRAME, moves to
    // each further point one frame after the other and releases at its last point the frame after (a
    // drag of one point is a click of one frame).
    static std::vector<ScheduledTap> ScheduleTaps(const std::vector<std::string>& args);
    static constexpr int32_t SwipeSteps = 8;
    static constexpr size_t MaxDragPoints = 100000;
    // Appends the events of one drag; answers the frames of its first move and of its release. Throws
    // CommandLineError naming the expected form.
    static std::pair<int64_t, int64_t> ScheduleDrag(const std::string& value,
                                                    std::vector<ScheduledTap>& taps);
    // Every "--sdl-shot FRAME:PATH" (the path is everything after the first ':').
    static std::vector<ScheduledShot> ScheduleShots(const std::vector<std::string>& args);
    static std::vector<int32_t> ScheduleLosses(const std::vector<std::string>& args);
    // True with "--sdl-fixed-step"; throws CommandLineError when `frameLimit` is 0 (a run without an end
    // would go on at the machine's full speed, the game running many times too fast).
    static bool ParseFixedStep(const std::vector<std::string>& args, int32_t frameLimit);
    // Every kind named by "--sdl-fail-check"; throws CommandLineError for a name "--renderer" does not
    // take, or "auto".
    static std::vector<GraphicsBackendKind> ParseFailedChecks(const std::vector<std::string>& args);
    // The value of "--sdl-update-url"; throws CommandLineError for anything but a loopback http address
    // with a port from 1 to 65535.
    static std::optional<std::string> ParseUpdateCheckUrl(const std::vector<std::string>& args);

    // A decimal 32-bit integer with optional surrounding white space and sign; none when malformed or
    // out of range.
    static std::optional<int32_t> ParseInt32(std::string_view text);
    // A finite number (white space, sign, decimal point, exponent and ',' group separators in the
    // integer part allowed), independent of the locale; none when malformed, infinite or out of range.
    static std::optional<double> ParseFiniteDouble(std::string_view text);
};

}  // namespace corvx
