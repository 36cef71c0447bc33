// Reading the host's options with locale-independent number parsing.
#include "host/HostOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace corvx {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The value after the first occurrence of `option`, or none when it is absent or last.
std::optional<std::string> ValueOf(const std::vector<std::string>& args, std::string_view option) {
    const auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end() || found + 1 == args.end()) return std::nullopt;
    return *(found + 1);
}

std::vector<std::string_view> SplitAtColonsAndCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ':' || text[i] == ',') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

std::optional<int32_t> HostOptions::ParseInt32(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> HostOptions::ParseFiniteDouble(std::string_view text) {
    text = Trim(text);
    std::string digits;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Group separators only among the digits before the decimal point or exponent.
    bool inIntegerPart = true;
    for (char c : text) {
        if (c == '.' || c == 'e' || c == 'E') inIntegerPart = false;
        if (c == ',' && inIntegerPart && !digits.empty()) continue;
        digits.push_back(c);
    }
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

RendererRequest HostOptions::ParseRenderer(const std::vector<std::string>& args) {
    const std::optional<std::string> name = ValueOf(args, "--renderer");
    if (!name || *name == "auto") return RendererRequest::Auto;
    if (*name == "metal") return RendererRequest::Metal;
    if (*name == "opengl" || *name == "gl") return RendererRequest::OpenGl;
    if (*name == "angle") return RendererRequest::Angle;
    if (*name == "vulkan") return RendererRequest::Vulkan;
    if (*name == "software") return RendererRequest::Software;
    throw CommandLineError("Unknown SDL renderer '" + *name + "'.");
}

int32_t HostOptions::ParseFrameLimit(const std::vector<std::string>& args) {
    const std::optional<std::string> value = ValueOf(args, "--sdl-frames");
    const std::optional<int32_t> frames = value ? ParseInt32(*value) : std::nullopt;
    return frames && *frames > 0 ? *frames : 0;
}

std::vector<ScheduledTap> HostOptions::ScheduleTaps(const std::vector<std::string>& args) {
    std::vector<ScheduledTap> taps;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--sdl-tap") continue;
        const std::string& value = args[i + 1];
        const auto parts = SplitAtColonsAndCommas(value);
        // The tap's events run from frame - 1 to frame + 6; a frame that leaves no room for them is out
        // of range, as is any coordinate that is not a finite number.
        std::optional<int32_t> frame;
        std::optional<double> x, y;
        if (parts.size() == 3) {
            frame = ParseInt32(parts[0]);
            x = ParseFiniteDouble(parts[1]);
            y = ParseFiniteDouble(parts[2]);
        }
        if (!frame || !x || !y || *frame < 0 || *frame > INT32_MAX - 6)
            throw CommandLineError("Could not read the tap '" + value + "'; expected FRAME:X,Y.");
        taps.push_back({int64_t{*frame} - 1, ScheduledTap::Kind::Motion, *x, *y});
        taps.push_back({int64_t{*frame}, ScheduledTap::Kind::ButtonDown, *x, *y});
        taps.push_back({int64_t{*frame} + 6, ScheduledTap::Kind::ButtonUp, *x, *y});
    }
    std::stable_sort(taps.begin(), taps.end(),
                     [](const ScheduledTap& a, const ScheduledTap& b) { return a.DueFrame < b.DueFrame; });
    return taps;
}

std::vector<int32_t> HostOptions::ScheduleLosses(const std::vector<std::string>& args) {
    std::vector<int32_t> frames;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--sdl-lose-device") continue;
        const std::optional<int32_t> frame = ParseInt32(args[i + 1]);
        if (!frame || *frame < 0)
            throw CommandLineError("Could not read the loss frame '" + args[i + 1] + "'.");
        frames.push_back(*frame);
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

HostOptions HostOptions::Parse(const std::vector<std::string>& args) {
    HostOptions options;
    options.Renderer = ParseRenderer(args);
    options.FrameLimit = ParseFrameLimit(args);
    options.ScreenshotPath = ValueOf(args, "--sdl-screenshot");
    options.Taps = ScheduleTaps(args);
    options.LossFrames = ScheduleLosses(args);
    return options;
}

}  // namespace corvx
