// Reading the host's options with locale-independent number parsing.
#include "host/HostOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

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

// Why creating a file failed, in the words of the refusal.
std::string CreateFailureReason(int error, const std::string& folder) {
    switch (error) {
        case ENAMETOOLONG:
            return "the name is too long for the file system";
        case ENOSPC:
        case EDQUOT:
            return "the file system is full";
        case EROFS:
            return "the file system is read-only";
        // No right to write there, or a folder of the kernel's (/proc) that takes no new files.
        case EACCES:
        case EPERM:
        case ENOENT:
            return "its folder " + folder + " cannot be written";
        default:
            return std::strerror(error);
    }
}

// Where a picture cannot go: the reason, or none when the path can be written. A file that does not
// exist yet is made, given a page of bytes and removed again, so that a name the file system refuses,
// a folder of the kernel's (/proc, /sys) or a full disk is found before the run rather than at its frame.
std::optional<std::string> UnwritablePictureReason(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return "the path is empty";
    std::error_code error;
    const fs::path target(path);
    const fs::file_status status = fs::symlink_status(target, error);
    // A link is never written through (it would overwrite the file it points at), as the log files are
    // never opened through one; the picture is written with the same refusal.
    if (fs::is_symlink(status)) return "it is a link";
    const fs::file_status followed = fs::status(target, error);
    if (fs::is_directory(followed)) return "it is a folder";
    if (fs::exists(followed)) {
        if (!fs::is_regular_file(followed)) return "it is not a regular file";
        if (::access(target.c_str(), W_OK) != 0) return "the file cannot be written";
        return std::nullopt;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) return "its folder " + folder.string() + " does not exist";
    const int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) return CreateFailureReason(errno, folder.string());
    // A page of the picture's bytes: a file system without room for it refuses it now.
    const std::string page(4096, '\0');
    const ssize_t written = ::write(file, page.data(), page.size());
    const int writeError = written < 0 ? errno : (written == static_cast<ssize_t>(page.size()) ? 0 : ENOSPC);
    const bool closed = ::close(file) == 0;
    const int closeError = closed ? 0 : errno;
    ::unlink(target.c_str());
    if (writeError != 0) return CreateFailureReason(writeError, folder.string());
    if (closeError != 0) return CreateFailureReason(closeError, folder.string());
    return std::nullopt;
}

}  // namespace

void HostOptions::CheckPicturePath(const std::string& path) {
    if (const std::optional<std::string> reason = UnwritablePictureReason(path))
        throw CommandLineError("Cannot write a screenshot to '" + path + "': " + *reason + ".");
}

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
    const auto option = std::find(args.begin(), args.end(), "--sdl-frames");
    if (option == args.end()) return 0;
    // A limit that cannot be read would leave an unattended run going for ever.
    if (option + 1 == args.end()) throw CommandLineError("--sdl-frames needs a number of frames.");
    const std::optional<int32_t> frames = ParseInt32(*(option + 1));
    if (!frames || *frames < 1)
        throw CommandLineError("Could not read the frame count '" + *(option + 1) +
                               "'; expected a whole number from 1 to 2147483647.");
    return *frames;
}

std::optional<std::string> HostOptions::ParseScreenshotPath(const std::vector<std::string>& args) {
    const auto option = std::find(args.begin(), args.end(), "--sdl-screenshot");
    if (option == args.end()) return std::nullopt;
    if (option + 1 == args.end()) throw CommandLineError("--sdl-screenshot needs a path.");
    CheckPicturePath(*(option + 1));
    return *(option + 1);
}

std::pair<int64_t, int64_t> HostOptions::ScheduleDrag(const std::string& value,
                                                      std::vector<ScheduledTap>& taps) {
    const auto parts = SplitAtColonsAndCommas(value);
    std::optional<int32_t> frame;
    std::vector<double> at;
    // A frame and at least one point, every number finite and every frame of the drag in range.
    if (parts.size() >= 3 && parts.size() % 2 == 1 && (parts.size() - 1) / 2 <= MaxDragPoints) {
        frame = ParseInt32(parts[0]);
        for (size_t p = 1; p < parts.size(); ++p)
            if (const auto number = ParseFiniteDouble(parts[p]); number && std::abs(*number) <= MaxFraction)
                at.push_back(*number);
    }
    const int64_t points = static_cast<int64_t>(at.size() / 2);
    if (!frame || at.size() + 1 != parts.size() || *frame < 0 || *frame > INT32_MAX - points)
        throw CommandLineError("Could not read the drag '" + value + "'; expected FRAME:X1,Y1[,X2,Y2...].");
    const int64_t start = *frame;
    taps.push_back({start - 1, ScheduledTap::Kind::Motion, at[0], at[1]});
    taps.push_back({start, ScheduledTap::Kind::ButtonDown, at[0], at[1]});
    for (int64_t k = 1; k < points; ++k)
        taps.push_back({start + k, ScheduledTap::Kind::Motion, at[2 * k], at[2 * k + 1]});
    taps.push_back({start + points, ScheduledTap::Kind::ButtonUp, at[2 * points - 2], at[2 * points - 1]});
    return {start - 1, start + points};
}

std::vector<ScheduledTap> HostOptions::ScheduleTaps(const std::vector<std::string>& args) {
    std::vector<ScheduledTap> taps;
    // Each gesture's frames, from its first move to its release, with the option's text: the pointer is
    // one, so a gesture that begins before another is released would be lost or drag the other along (the
    // frame of a release may be the next gesture's first).
    struct Span {
        int64_t first, last;
        std::string text;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--sdl-drag") {
            const auto [first, last] = ScheduleDrag(args[i + 1], taps);
            spans.push_back({first, last, "drag '" + args[i + 1] + "'"});
            continue;
        }
        const bool swipe = args[i] == "--sdl-swipe";
        if (args[i] != "--sdl-tap" && !swipe) continue;
        const std::string& value = args[i + 1];
        const auto parts = SplitAtColonsAndCommas(value);
        // The events run from frame - 1 to the release; a frame that leaves no room for them is out of
        // range, as is any coordinate that is not a finite number.
        const size_t expected = swipe ? 5 : 3;
        const int32_t last = swipe ? SwipeSteps + 1 : 6;
        std::optional<int32_t> frame;
        std::vector<double> at;
        if (parts.size() == expected) {
            frame = ParseInt32(parts[0]);
            for (size_t p = 1; p < parts.size(); ++p)
                if (const auto number = ParseFiniteDouble(parts[p]);
                    number && std::abs(*number) <= MaxFraction)
                    at.push_back(*number);
        }
        if (!frame || at.size() + 1 != expected || *frame < 0 || *frame > INT32_MAX - last) {
            if (swipe)
                throw CommandLineError("Could not read the swipe '" + value +
                                       "'; expected FRAME:X1,Y1,X2,Y2.");
            throw CommandLineError("Could not read the tap '" + value + "'; expected FRAME:X,Y.");
        }
        const int64_t start = *frame;
        spans.push_back({start - 1, start + last, (swipe ? "swipe '" : "tap '") + value + "'"});
        taps.push_back({start - 1, ScheduledTap::Kind::Motion, at[0], at[1]});
        taps.push_back({start, ScheduledTap::Kind::ButtonDown, at[0], at[1]});
        if (!swipe) {
            taps.push_back({start + 6, ScheduledTap::Kind::ButtonUp, at[0], at[1]});
            continue;
        }
        for (int32_t step = 1; step <= SwipeSteps; ++step) {
            const double f = static_cast<double>(step) / SwipeSteps;
            const bool end = step == SwipeSteps;  // exactly at the end point
            taps.push_back({start + step, ScheduledTap::Kind::Motion,
                            end ? at[2] : at[0] + (at[2] - at[0]) * f,
                            end ? at[3] : at[1] + (at[3] - at[1]) * f});
        }
        taps.push_back({start + SwipeSteps + 1, ScheduledTap::Kind::ButtonUp, at[2], at[3]});
    }
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.first < b.first; });
    for (size_t k = 1; k < spans.size(); ++k)
        if (spans[k].first < spans[k - 1].last)
            throw CommandLineError("The " + spans[k].text + " begins before the " + spans[k - 1].text +
                                   " is released (frame " + std::to_string(spans[k - 1].last) +
                                   "); scripted taps and swipes must not overlap.");
    // In a frame one gesture ends and the next begins in, the release goes first.
    std::stable_sort(taps.begin(), taps.end(), [](const ScheduledTap& a, const ScheduledTap& b) {
        const bool aUp = a.Type == ScheduledTap::Kind::ButtonUp;
        const bool bUp = b.Type == ScheduledTap::Kind::ButtonUp;
        return a.DueFrame != b.DueFrame ? a.DueFrame < b.DueFrame : aUp && !bUp;
    });
    return taps;
}

std::vector<ScheduledShot> HostOptions::ScheduleShots(const std::vector<std::string>& args) {
    std::vector<ScheduledShot> shots;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--sdl-shot") continue;
        const std::string& value = args[i + 1];
        const size_t colon = value.find(':');
        const std::optional<int32_t> frame =
            colon == std::string::npos ? std::nullopt : ParseInt32(std::string_view(value).substr(0, colon));
        if (!frame || *frame < 1 || colon + 1 >= value.size())
            throw CommandLineError("Could not read the screenshot '" + value + "'; expected FRAME:PATH.");
        CheckPicturePath(value.substr(colon + 1));
        shots.push_back({*frame, value.substr(colon + 1)});
    }
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ScheduledShot& a, const ScheduledShot& b) { return a.Frame < b.Frame; });
    return shots;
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

std::optional<GraphicsBackendKind> HostOptions::KindOf(RendererRequest request) {
    switch (request) {
        case RendererRequest::Auto:
            return std::nullopt;
        case RendererRequest::Metal:
            return GraphicsBackendKind::Metal;
        case RendererRequest::OpenGl:
            return GraphicsBackendKind::OpenGL;
        case RendererRequest::Angle:
            return GraphicsBackendKind::Angle;
        case RendererRequest::Vulkan:
            return GraphicsBackendKind::Vulkan;
        case RendererRequest::Software:
            return GraphicsBackendKind::Software;
    }
    return std::nullopt;
}

std::vector<GraphicsBackendKind> HostOptions::ParseFailedChecks(const std::vector<std::string>& args) {
    std::vector<GraphicsBackendKind> kinds;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--sdl-fail-check") continue;
        if (i + 1 == args.size()) throw CommandLineError("--sdl-fail-check needs a renderer name.");
        const std::optional<GraphicsBackendKind> kind = KindOf(ParseRenderer({"--renderer", args[i + 1]}));
        if (!kind) throw CommandLineError("--sdl-fail-check needs a renderer name, not 'auto'.");
        kinds.push_back(*kind);
    }
    return kinds;
}

std::optional<std::string> HostOptions::UnavailableRendererMessage(RendererRequest request) {
#if defined(__linux__)
    // This build draws with OpenGL or in software only; a kind of another system is named, not tried.
    const char* kind = request == RendererRequest::Vulkan  ? "Vulkan"
                       : request == RendererRequest::Metal ? "Metal"
                       : request == RendererRequest::Angle ? "ANGLE"
                                                           : nullptr;
    if (kind)
        return std::string("The ") + kind +
               " renderer is not available on Linux; use --renderer auto, opengl or software.";
#else
    (void)request;
#endif
    return std::nullopt;
}

HostOptions HostOptions::Parse(const std::vector<std::string>& args) {
    HostOptions options;
    options.Renderer = ParseRenderer(args);
    if (const std::optional<std::string> unavailable = UnavailableRendererMessage(options.Renderer))
        throw CommandLineError(*unavailable);
    options.FrameLimit = ParseFrameLimit(args);
    options.ScreenshotPath = ParseScreenshotPath(args);
    options.Taps = ScheduleTaps(args);
    options.Shots = ScheduleShots(args);
    // A picture after the last frame would never be taken.
    for (const ScheduledShot& shot : options.Shots)
        if (options.FrameLimit > 0 && shot.Frame > options.FrameLimit)
            throw CommandLineError("The screenshot '" + std::to_string(shot.Frame) + ":" + shot.Path +
                                   "' comes after the last frame (--sdl-frames " +
                                   std::to_string(options.FrameLimit) + ") and would never be taken.");
    options.LossFrames = ScheduleLosses(args);
    options.Inputs = ScriptedInput::Schedule(args);
    options.PretendVersion = ValueOf(args, "--sdl-version");
    if (options.PretendVersion && Trim(*options.PretendVersion).empty())
        throw CommandLineError("Could not use the version '" + *options.PretendVersion +
                               "'; expected a version such as 1.4.0.");
    options.UpdateCheckUrl = ParseUpdateCheckUrl(args);
    options.FixedStep = ParseFixedStep(args, options.FrameLimit);
    options.FailedChecks = ParseFailedChecks(args);
    return options;
}

bool HostOptions::ParseFixedStep(const std::vector<std::string>& args, int32_t frameLimit) {
    if (std::find(args.begin(), args.end(), "--sdl-fixed-step") == args.end()) return false;
    if (frameLimit <= 0)
        throw CommandLineError(
            "--sdl-fixed-step needs --sdl-frames: without a last frame the game would run unpaced for ever.");
    return true;
}

std::optional<std::string> HostOptions::ParseUpdateCheckUrl(const std::vector<std::string>& args) {
    std::optional<std::string> url = ValueOf(args, "--sdl-update-url");
    if (!url) return url;
    static constexpr std::string_view loopback = "http://127.0.0.1:";
    // A port from 1 to 65535, then the path or nothing: a port no socket can have would only be found
    // out when the check fails, as a check that found nothing.
    const std::string_view rest =
        url->starts_with(loopback) ? std::string_view(*url).substr(loopback.size()) : std::string_view();
    const size_t digits = rest.find_first_not_of("0123456789");
    const std::string_view port = rest.substr(0, digits);
    const std::optional<int32_t> number = port.size() <= 5 ? ParseInt32(port) : std::nullopt;
    const bool local = number && *number >= 1 && *number <= 65535 &&
                       (digits == std::string_view::npos || rest[digits] == '/') &&
                       url->find_first_of(" \t\r\n@") == std::string::npos;
    if (!local)
        throw CommandLineError("Could not use the update address '" + *url +
                               "'; expected http://127.0.0.1:PORT/PATH.");
    return url;
}

}  // namespace corvx
