// The program entry's command line: playtest level, headless switch and menu theme; and the start-up
// notes written once logging stands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace corvx {

struct CommandLineResult {
    std::optional<std::string> LevelPath;      // absolute
    std::optional<std::string> LevelArgument;  // the level path as written
    std::optional<std::string> Error;          // the first command-line error found
    int32_t MenuTheme = 0;                     // 0 classic, 1 vantrel
    bool LevelRequested = false;               // "--level" present, or a bare level file name found
    bool Headless = false;
};

class CommandLine {
public:
    static constexpr const char* MenuError = "--menu expects \"classic\" or \"vantrel\".";
    static constexpr const char* LevelError = "--level requires a path to a level XML file.";
    // Every option, of the entry and of the host, that takes the next argument as its value.
    static constexpr std::array<std::string_view, 17> ValueOptions = {
        "--level",           "--menu",          "--log-level", "--renderer",   "--sdl-frames",
        "--sdl-screenshot",  "--sdl-shot",      "--sdl-tap",   "--sdl-swipe",  "--sdl-drag",
        "--sdl-lose-device", "--sdl-wheel",     "--sdl-key",   "--sdl-resize", "--sdl-version",
        "--sdl-update-url",  "--sdl-fail-check"};
    // The options that take a value and may be given again, each time with one more (a tap, a shot, a
    // failed check); every other option that takes a value takes one.
    static constexpr std::array<std::string_view, 9> RepeatableOptions = {
        "--sdl-tap",   "--sdl-swipe", "--sdl-drag",   "--sdl-shot",      "--sdl-lose-device",
        "--sdl-wheel", "--sdl-key",   "--sdl-resize", "--sdl-fail-check"};
    // The options that are switches: they take no value.
    static constexpr std::array<std::string_view, 2> SwitchOptions = {"--headless", "--sdl-fixed-step"};

    // The argument list every reader reads: "--option=value" of an option that takes a value becomes the
    // two arguments "--option" and "value" (split at the first '='), so that both forms mean the same to
    // every option; every other argument is kept as it is.
    static std::vector<std::string> SplitJoinedValues(const std::vector<std::string>& args);

    // Never fails and writes nothing; options it does not know are left to their own readers. Reads the
    // list SplitJoinedValues answers, as every reader does.
    static CommandLineResult Parse(const std::vector<std::string>& args);
    // The refusal of an option whose value is another option ("--sdl-screenshot --sdl-frames 5"): a
    // value that starts with "--" is a forgotten value, never a file or version named so.
    static std::optional<std::string> OptionTakenAsValue(const std::vector<std::string>& args);
    // The refusal of an option that takes one value given again ("--sdl-frames 5 --sdl-frames abc"): which
    // of the two was meant cannot be known, and the other would be dropped without a word.
    static std::optional<std::string> OptionRepeated(const std::vector<std::string>& args);
    // The refusal of an option that takes a value written last, with nothing after it ("--renderer" at
    // the end). "--level" and "--menu" say it in their own words, and so do the host's options that read
    // a frame count, a path or a renderer name.
    static std::optional<std::string> ValueMissing(const std::vector<std::string>& args);
    // The refusal of a switch written with a value ("--headless=yes"), which would otherwise be an
    // unknown argument and leave the switch off.
    static std::optional<std::string> SwitchGivenAValue(const std::vector<std::string>& args);
    // The "--menu" rule: the error text, or none with the theme set.
    static std::optional<std::string> ParseMenu(const std::vector<std::string>& args, int32_t& theme);
    // True for an argument that names a level file by itself: not blank, no leading "-", at least four
    // characters, ending in ".xml" in any letter case.
    static bool IsBareLevelName(const std::string& arg);
    // A relative level path that names no file under the current folder but one under the content
    // root ("maps/1_1.xml" from the build folder) plays that file; anything else keeps `absolute`.
    static std::string ResolveLevelPath(const std::string& argument, const std::string& absolute,
                                        const std::string& contentRoot);
};

class StartupLog {
public:
    static constexpr LogEvent Diagnostic{4101, "Diagnostic", LogLevel::Information, "{Message}"};

    // One note recorded before logging existed, at the note's own level.
    static void Write(ILogger& logger, LogLevel level, const std::string& message);
};

}  // namespace corvx
