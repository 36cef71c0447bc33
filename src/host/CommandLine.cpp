// Parsing the entry's options.
#include "host/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "presentation/MenuTheme.h"

namespace corvx {

namespace {

// Turns the program's arguments into a CommandLineResult: refusals run first, values are read
// after them. Parse expects each option and its value as separate elements, the form
// SplitJoinedValues produces, and stops at the first refusal, so the order of its checks decides
// which error is reported. The helpers keep no state and share just the option tables in the
// header. Parse records the level path both as written and made absolute, the pair that
// ResolveLevelPath needs to look under the content root.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Works on the text of the path alone, so the file need not exist and links are not followed:
// under /game, "maps/../a.xml" becomes "/game/a.xml". If the current folder cannot be determined,
// the path comes back as written.
std::string MakeAbsolute(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

bool Has(const std::vector<std::string>& args, const char* option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace

bool CommandLine::IsBareLevelName(const std::string& arg) {
    // The length test must come first: front() needs a character and the substr below needs four.
    // ".xml" alone passes, being exactly four characters with no leading "-".
    if (arg.size() < 4 || IsBlank(arg) || arg.front() == '-') return false;
    std::string extension = arg.substr(arg.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xml";
}

std::optional<std::string> CommandLine::ParseMenu(const std::vector<std::string>& args, int32_t& theme) {
    theme = MenuTheme::Classic;
    const auto menu = std::find(args.begin(), args.end(), "--menu");
    if (menu == args.end()) return std::nullopt;
    std::optional<std::string_view> value;
    // With "--menu" last there is nothing to read, so `value` stays empty and TryParse decides on
    // the absence. The view points into `args`, which outlives it here.
    if (menu + 1 != args.end()) value = *(menu + 1);
    int32_t parsed = MenuTheme::Classic;
    if (!MenuTheme::TryParse(value, parsed)) {
        theme = MenuTheme::Classic;
        return std::string(MenuError);
    }
    theme = parsed;
    return std::nullopt;
}

std::vector<std::string> CommandLine::SplitJoinedValues(const std::vector<std::string>& args) {
    std::vector<std::string> split;
    split.reserve(args.size());
    for (const std::string& arg : args) {
        const size_t equals = arg.find('=');
        // Without a '=' the length is npos and the view covers the whole argument, so the line is
        // valid before the npos test below.
        const std::string_view name = std::string_view(arg).substr(0, equals);
        if (equals == std::string::npos ||
            std::find(ValueOptions.begin(), ValueOptions.end(), name) == ValueOptions.end()) {
            split.push_back(arg);
            continue;
        }
        // "--level=a=b.xml" becomes "--level" and "a=b.xml", since just the first '=' splits.
        // "--level=" yields an empty second element, which Parse later refuses as blank.
        split.emplace_back(name);
        split.push_back(arg.substr(equals + 1));
    }
    return split;
}

std::optional<std::string> CommandLine::SwitchGivenAValue(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // SplitJoinedValues leaves "--headless=yes" whole because switches are not in
        // ValueOptions, so the '=' is still here to be found.
        const size_t equals = arg.find('=');
        if (equals == std::string::npos) continue;
        const std::string_view name = std::string_view(arg).substr(0, equals);
        if (std::find(SwitchOptions.begin(), SwitchOptions.end(), name) != SwitchOptions.end())
            return std::string(name) + " takes no value, but was given one in '" + arg + "'.";
    }
    return std::nullopt;
}

std::optional<std::string> CommandLine::OptionTakenAsValue(const std::vector<std::string>& args) {
    // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty list from
    // wrapping around. A last option has no follower and is left to ValueMissing. A value with a
    // single dash, such as "-5", is accepted.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        const bool takesValue =
            std::find(ValueOptions.begin(), ValueOptions.end(), args[i]) != ValueOptions.end();
        if (takesValue && args[i + 1].starts_with("--"))
            return args[i] + " needs a value, but the next argument is the option '" + args[i + 1] + "'.";
    }
    return std::nullopt;
}

std::optional<std::string> CommandLine::OptionRepeated(const std::vector<std::string>& args) {
    // Options are tried in table order, so with two of them repeated the one earlier in
    // ValueOptions is reported, wherever it stands on the command line.
    for (const std::string_view option : ValueOptions) {
        if (std::find(RepeatableOptions.begin(), RepeatableOptions.end(), option) != RepeatableOptions.end())
            continue;
        std::vector<std::string> values;
        for (size_t i = 0; i < args.size(); ++i)
            if (args[i] == option) values.push_back(i + 1 < args.size() ? "'" + args[i + 1] + "'" : "none");
        if (values.size() < 2) continue;
        std::string given = values[0];
        // The last value is joined with " and ", the others with commas: three values read "'1',
        // '2' and '3'", two read "'5' and 'abc'".
        for (size_t k = 1; k < values.size(); ++k)
            given += (k + 1 == values.size() ? " and " : ", ") + values[k];
        return std::string(option) + " is given " + std::to_string(values.size()) + " times (" + given +
               "), but takes one value.";
    }
    return std::nullopt;
}

std::optional<std::string> CommandLine::ValueMissing(const std::vector<std::string>& args) {
    static constexpr std::array<std::string_view, 5> ownWords = {"--level", "--menu", "--sdl-frames",
                                                                 "--sdl-screenshot", "--sdl-fail-check"};
    if (args.empty()) return std::nullopt;
    // Looking at the last argument is enough, as an earlier option has a follower. Parse runs
    // OptionTakenAsValue first, so an option name found here is not standing as another option's
    // value.
    const std::string_view last = args.back();
    if (std::find(ValueOptions.begin(), ValueOptions.end(), last) == ValueOptions.end() ||
        std::find(ownWords.begin(), ownWords.end(), last) != ownWords.end())
        return std::nullopt;
    return std::string(last) + " needs a value, but it is the last argument.";
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLineResult result;
    // Read before the checks, so that a result carrying an error still tells whether the run is
    // headless.
    result.Headless = Has(args, "--headless");
    if (auto error = SwitchGivenAValue(args)) {
        result.Error = std::move(error);
        return result;
    }
    if (auto error = OptionTakenAsValue(args)) {
        result.Error = std::move(error);
        return result;
    }
    if (auto error = ParseMenu(args, result.MenuTheme)) {
        result.Error = std::move(error);
        return result;
    }
    for (auto check : {OptionRepeated, ValueMissing}) {
        if (auto error = check(args)) {
            result.Error = std::move(error);
            return result;
        }
    }
    const auto level = std::find(args.begin(), args.end(), "--level");
    if (level != args.end()) {
        // Set before the value is examined: a "--level" without a usable path still counts as a
        // request, reported together with LevelError.
        result.LevelRequested = true;
        if (level + 1 != args.end() && !IsBlank(*(level + 1))) {
            result.LevelArgument = *(level + 1);
            result.LevelPath = MakeAbsolute(*(level + 1));
        } else
            result.Error = LevelError;
        return result;
    }
    // Reached just when "--level" is absent, so an explicit level wins over a bare file name;
    // among several bare names the first is taken.
    const auto bare = std::find_if(args.begin(), args.end(), IsBareLevelName);
    if (bare != args.end()) {
        result.LevelRequested = true;
        result.LevelArgument = *bare;
        result.LevelPath = MakeAbsolute(*bare);
    }
    return result;
}

std::string CommandLine::ResolveLevelPath(const std::string& argument, const std::string& absolute,
                                          const std::string& contentRoot) {
    std::error_code error;
    const std::filesystem::path written(argument);
    // Anything existing at `absolute` wins over the content root. A failed lookup counts as not
    // existing, because the error_code overload does not throw.
    if (written.is_absolute() || std::filesystem::exists(absolute, error) || contentRoot.empty())
        return absolute;
    const std::filesystem::path inContent = (std::filesystem::path(contentRoot) / written).lexically_normal();
    // With content root "/data", "maps/1_1.xml" is tried as "/data/maps/1_1.xml". A folder of that
    // name does not qualify, and the caller then gets `absolute` back.
    return std::filesystem::is_regular_file(inContent, error) ? inContent.string() : absolute;
}

void StartupLog::Write(ILogger& logger, LogLevel level, const std::string& message) {
    if (!logger.IsEnabled(level)) return;
    // The shared event is a constant with its own level, so a copy takes the note's level and
    // agrees with the level passed to the logger.
    LogEvent event = Diagnostic;
    event.level = level;
    logger.Write(level, event, FormatLogTemplate(event.messageTemplate, {LogValue(message)}), {});
}

}  // namespace corvx
