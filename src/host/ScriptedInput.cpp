// Reading the scripted wheel, key and resize options.
#include "host/ScriptedInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "host/HostOptions.h"
#include "host/input/SdlWindowService.h"

namespace corvx {

// Turns the scripted input options into one list ordered by frame. Schedule hands the argument
// after each option name to that option's reader, which splits the text, parses and checks the
// numbers and fills a ScheduledInput. A reader throws at the first value it cannot accept, so the
// caller gets the full list or none. The assertion stops the build if the limit checked here and
// the window service's own drift apart.
static_assert(ScriptedInput::MaxWindowSide == SdlWindowService::MaxSide);

namespace {

// Splits at any of the separators, whichever comes where, and keeps empty pieces, so "5:0.5,,3"
// still gives four parts and its empty one is left to the number parser. The loop runs one step
// past the end to add the last piece. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

ScheduledInput ReadWheel(const std::string& value) {
    const auto parts = SplitAt(value, ":,");
    const auto fail = [&] {
        return CommandLineError("Could not read the wheel turn '" + value + "'; expected FRAME:X,Y,NOTCHES.");
    };
    if (parts.size() != 4) throw fail();
    const auto frame = HostOptions::ParseInt32(parts[0]);
    const auto x = HostOptions::ParseFiniteDouble(parts[1]);
    const auto y = HostOptions::ParseFiniteDouble(parts[2]);
    const auto notches = HostOptions::ParseFiniteDouble(parts[3]);
    // The limit holds for the magnitude, so negative values pass too; a number that did not parse
    // fails here as well.
    const auto near = [](const std::optional<double>& v, double limit) { return v && std::abs(*v) <= limit; };
    if (!frame || *frame < 0 || !near(x, HostOptions::MaxFraction) || !near(y, HostOptions::MaxFraction) ||
        !near(notches, ScriptedInput::MaxNotches))
        throw fail();
    ScheduledInput input;
    input.Type = ScheduledInput::Kind::Wheel;
    input.DueFrame = *frame;
    input.X = *x;
    input.Y = *y;
    input.Amount = *notches;
    return input;
}

ScheduledInput ReadKey(const std::string& value) {
    const size_t colon = value.find(':');
    // Without a colon the frame stays empty, and the test below stops there before it uses the
    // position. Only the first colon divides, so "30::" means the colon key at frame 30.
    const auto frame =
        colon == std::string::npos ? std::nullopt : HostOptions::ParseInt32(value.substr(0, colon));
    // A name SDL does not know would be pressed as no key at all.
    if (!frame || *frame < 0 || colon + 1 >= value.size() ||
        SDL_GetKeyFromName(value.substr(colon + 1).c_str()) == SDLK_UNKNOWN)
        throw CommandLineError("Could not read the key press '" + value +
                               "'; expected FRAME:KEY with a key name such as Escape, Space or Return.");
    ScheduledInput input;
    input.Type = ScheduledInput::Kind::Key;
    input.DueFrame = *frame;
    // The name is kept, not the key code; the host looks it up again when the frame is due.
    input.Key = value.substr(colon + 1);
    return input;
}

ScheduledInput ReadResize(const std::string& value) {
    constexpr int32_t MaxWindowSide = ScriptedInput::MaxWindowSide;
    // "60:1280x720" gives 60, 1280 and 720. A capital X does not divide, so "60:1280X720" has two
    // parts and is refused.
    const auto parts = SplitAt(value, ":x");
    const auto fail = [&] {
        return CommandLineError("Could not read the window size '" + value +
                                "'; expected FRAME:WIDTHxHEIGHT, each side from 1 to " +
                                std::to_string(ScriptedInput::MaxWindowSide) + ".");
    };
    if (parts.size() != 3) throw fail();
    const auto frame = HostOptions::ParseInt32(parts[0]);
    const auto width = HostOptions::ParseInt32(parts[1]);
    const auto height = HostOptions::ParseInt32(parts[2]);
    // SDL takes any size and fails deep inside (a crash, not an error) at one no window can have.
    const auto side = [](const std::optional<int32_t>& v) { return v && *v >= 1 && *v <= MaxWindowSide; };
    if (!frame || *frame < 0 || !side(width) || !side(height)) throw fail();
    ScheduledInput input;
    input.Type = ScheduledInput::Kind::Resize;
    input.DueFrame = *frame;
    input.Width = *width;
    input.Height = *height;
    return input;
}

}  // namespace

std::vector<ScheduledInput> ScriptedInput::Schedule(const std::vector<std::string>& args) {
    std::vector<ScheduledInput> inputs;
    // Stops one short of the end, so an option name in last place, with no value after it, is
    // passed over here.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--sdl-wheel")
            inputs.push_back(ReadWheel(args[i + 1]));
        else if (args[i] == "--sdl-key")
            inputs.push_back(ReadKey(args[i + 1]));
        else if (args[i] == "--sdl-resize")
            inputs.push_back(ReadResize(args[i + 1]));
    }
    // The host takes entries from the front while they are due, so a late one in front would hold
    // back earlier ones. Entries of the same frame keep their command-line order: a resize given
    // before a wheel turn is applied first.
    std::stable_sort(inputs.begin(), inputs.end(), [](const ScheduledInput& a, const ScheduledInput& b) {
        return a.DueFrame < b.DueFrame;
    });
    return inputs;
}

}  // namespace corvx
