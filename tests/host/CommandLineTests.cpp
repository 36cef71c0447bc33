// The entry's command line, the log level option and the host's scripted options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "host/CommandLine.h"
#include "host/HostOptions.h"
#include "host/LoggingSetup.h"

using namespace corvx;

namespace {

// Parse returns level paths as absolute, so the expected path is built from the current folder too
// and the tests pass wherever they are started.
std::string Abs(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

struct ParseCase {
    std::vector<std::string> args;
    // Empty when no level was named, and also when an error stopped the search.
    std::optional<std::string> level;
    std::optional<std::string> error;
    // Kept apart from the path: "--level" as the last argument asks for a level without naming
    // one, so this is true while the path is empty.
    bool levelRequested;
    bool headless;
    // 0 unless the menu option names the other theme, in either case of letters, which gives 1.
    int32_t theme;
};

// Without "--level" the first argument that ends in .xml, in either case, and has no leading dash
// is the level; later ones are ignored. An option that lacks its value wins over a level already
// found, so "a.xml" before a bare "--sdl-shot" gives neither a path nor a request. The headless
// switch is still reported beside an error.
TEST(CommandLine, ParsesEachCombinationOfOptions) {
    const ParseCase cases[] = {
        {{}, std::nullopt, std::nullopt, false, false, 0},
        {{"--headless"}, std::nullopt, std::nullopt, false, true, 0},
        {{"level.XML"}, Abs("level.XML"), std::nullopt, true, false, 0},
        {{"-x.xml", "--foo.xml", "a.x"}, std::nullopt, std::nullopt, false, false, 0},
        {{"first.xml", "second.xml"}, Abs("first.xml"), std::nullopt, true, false, 0},
        {{"--level", "a.xml", "b.xml"}, Abs("a.xml"), std::nullopt, true, false, 0},
        {{"b.xml", "--level"}, std::nullopt, CommandLine::LevelError, true, false, 0},
        {{"--level", "  "}, std::nullopt, CommandLine::LevelError, true, false, 0},
        // An option is never taken as the value of the one before it.
        {{"--level", "--headless"},
         std::nullopt,
         "--level needs a value, but the next argument is the option '--headless'.",
         false,
         true,
         0},
        {{"--sdl-version", "--sdl-frames", "5"},
         std::nullopt,
         "--sdl-version needs a value, but the next argument is the option '--sdl-frames'.",
         false,
         false,
         0},
        {{"a.xml", "--sdl-shot", "--", "x"},
         std::nullopt,
         "--sdl-shot needs a value, but the next argument is the option '--'.",
         false,
         false,
         0},
        // A value with one dash is the option's own to read ("-5" frames), and an option's name after a
        // value is an option again.
        {{"--sdl-frames", "-5", "--headless"}, std::nullopt, std::nullopt, false, true, 0},
        {{"--level", "a.xml", "--headless"}, Abs("a.xml"), std::nullopt, true, true, 0},
        {{"--menu", "VANTREL"}, std::nullopt, std::nullopt, false, false, 1},
        {{"--menu", "Classic", "--headless"}, std::nullopt, std::nullopt, false, true, 0},
        {{"--headless", "--menu"}, std::nullopt, CommandLine::MenuError, false, true, 0},
        // The menu error is reported first and stops the level search.
        {{"--menu", "blue", "--level"}, std::nullopt, CommandLine::MenuError, false, false, 0},
        {{"--renderer", "gl", "--unknown"}, std::nullopt, std::nullopt, false, false, 0},
    };
    for (const ParseCase& c : cases) {
        const CommandLineResult result = CommandLine::Parse(c.args);
        // Prints the arguments with each failure below, since the rows have no names.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(result.LevelPath, c.level);
        EXPECT_EQ(result.Error, c.error);
        EXPECT_EQ(result.LevelRequested, c.levelRequested);
        EXPECT_EQ(result.Headless, c.headless);
        EXPECT_EQ(result.MenuTheme, c.theme);
    }
}

// An option that takes one value is refused when it is given again (the value dropped would go without a
// word) or when it is the last argument; the options that add one more each time stay repeatable.
TEST(CommandLine, RefusesAOneValueOptionGivenTwiceOrWithoutItsValue) {
    // The message counts the uses and lists the values in order, equal ones included: "warn",
    // "warn" and "error" make three. A last use without a value is listed as none. The rows that
    // expect no error for a bare "--sdl-frames" or "--sdl-fail-check" leave the refusal to
    // HostOptions, which has its own message for it.
    const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
        {{"--sdl-frames", "5", "--sdl-frames", "abc"},
         "--sdl-frames is given 2 times ('5' and 'abc'), but takes one value."},
        {{"--level", "ok.xml", "--level=/no/such.xml"},
         "--level is given 2 times ('ok.xml' and '/no/such.xml'), but takes one value."},
        {{"--log-level", "warn", "--headless", "--log-level", "warn", "--log-level", "error"},
         "--log-level is given 3 times ('warn', 'warn' and 'error'), but takes one value."},
        {{"--sdl-version", "1.0", "--sdl-version"},
         "--sdl-version is given 2 times ('1.0' and none), but takes one value."},
        {{"--sdl-frames", "5", "--renderer"}, "--renderer needs a value, but it is the last argument."},
        {{"--headless", "--sdl-update-url"}, "--sdl-update-url needs a value, but it is the last argument."},
        {{"--sdl-drag"}, "--sdl-drag needs a value, but it is the last argument."},
        // Their own words: the level, the menu, the frame count, the picture path and the renderer kind.
        {{"b.xml", "--level"}, CommandLine::LevelError},
        {{"--menu"}, CommandLine::MenuError},
        {{"--sdl-frames"}, std::nullopt},
        {{"--sdl-screenshot"}, std::nullopt},
        {{"--sdl-fail-check"}, std::nullopt},
        // Repeatable options, and switches given twice.
        {{"--sdl-tap",         "5:0.1,0.1",  "--sdl-tap",         "20:0.2,0.2",
          "--sdl-shot",        "3:a.png",    "--sdl-shot",        "4:b.png",
          "--sdl-swipe",       "40:0,0,1,1", "--sdl-swipe",       "60:0,0,1,1",
          "--sdl-drag",        "80:0,0",     "--sdl-drag",        "90:0,0",
          "--sdl-lose-device", "3",          "--sdl-lose-device", "4",
          "--sdl-wheel",       "5:0,0,1",    "--sdl-wheel",       "6:0,0,1",
          "--sdl-key",         "7:Escape",   "--sdl-key",         "8:Space",
          "--sdl-resize",      "9:800x600",  "--sdl-resize",      "10:640x480",
          "--sdl-fail-check",  "opengl",     "--sdl-fail-check",  "software",
          "--headless",        "--headless"},
         std::nullopt},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // The joined form is split first, as one row writes "--level=..." and has to be counted as
        // a second use of the same option.
        EXPECT_EQ(CommandLine::Parse(CommandLine::SplitJoinedValues(args)).Error, error);
    }
}

// "--option=value" is the two arguments "--option" "value" for every option that takes a value, and only
// for those; the split is at the first '=', and a value may itself hold '=' or be empty.
TEST(CommandLine, SplitsTheJoinedFormOfEveryOptionThatTakesAValue) {
    using Args = std::vector<std::string>;
    // Runs over the list the splitter's options are kept in, so an option added there is covered
    // without a new row.
    for (const std::string_view option : CommandLine::ValueOptions) {
        const std::string name(option);
        EXPECT_EQ(CommandLine::SplitJoinedValues({name + "=7"}), (Args{name, "7"})) << name;
    }
    // What is split depends on the name before the first '=' alone. "a=b" after "--sdl-version"
    // stays whole because "a" is no option, while "--log-level=x" is split even where a value
    // could stand, giving three arguments from two.
    const std::pair<Args, Args> cases[] = {
        {{}, {}},
        {{"--sdl-frames=3", "--renderer=software"}, {"--sdl-frames", "3", "--renderer", "software"}},
        {{"--sdl-shot=5:/tmp/a=b.png"}, {"--sdl-shot", "5:/tmp/a=b.png"}},
        {{"--level="}, {"--level", ""}},
        {{"--level=/no/such.xml", "--headless"}, {"--level", "/no/such.xml", "--headless"}},
        // Written apart, kept apart; a value that holds '=' is never split again.
        {{"--sdl-version", "a=b"}, {"--sdl-version", "a=b"}},
        {{"--log-level", "--log-level=x"}, {"--log-level", "--log-level", "x"}},
        // Switches, unknown options, near names and level files are left as they are.
        {{"--headless=yes", "--no-such=1", "--sdl-framesx=3", "-sdl-frames=3", "a=b.xml"},
         {"--headless=yes", "--no-such=1", "--sdl-framesx=3", "-sdl-frames=3", "a=b.xml"}},
    };
    for (const auto& [written, split] : cases)
        EXPECT_EQ(CommandLine::SplitJoinedValues(written), split) << ::testing::PrintToString(written);
}

// Once split, the two forms are the same arguments to Parse, so even the refusals must match:
// "--level=--headless" fails just as "--level" followed by "--headless" does.
TEST(CommandLine, TheJoinedFormParsesAsTheSeparateForm) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> same[] = {
        {{"--level=/no/such.xml"}, {"--level", "/no/such.xml"}},
        {{"--level=", "--headless"}, {"--level", "", "--headless"}},
        {{"--menu=vantrel", "--headless"}, {"--menu", "vantrel", "--headless"}},
        {{"--menu="}, {"--menu", ""}},
        {{"--level=--headless"}, {"--level", "--headless"}},
        {{"--sdl-drag=--sdl-frames"}, {"--sdl-drag", "--sdl-frames"}},
    };
    for (const auto& [joined, separate] : same) {
        SCOPED_TRACE(::testing::PrintToString(joined));
        // All five fields are compared, errors included, so a row may be an accepted or a refused
        // command line.
        const CommandLineResult a = CommandLine::Parse(CommandLine::SplitJoinedValues(joined));
        const CommandLineResult b = CommandLine::Parse(separate);
        EXPECT_EQ(a.LevelPath, b.LevelPath);
        EXPECT_EQ(a.Error, b.Error);
        EXPECT_EQ(a.LevelRequested, b.LevelRequested);
        EXPECT_EQ(a.Headless, b.Headless);
        EXPECT_EQ(a.MenuTheme, b.MenuTheme);
    }
    // An absolute path comes through unchanged, and the file does not have to exist for Parse to
    // return it.
    EXPECT_EQ(CommandLine::Parse(CommandLine::SplitJoinedValues({"--level=/no/such.xml"})).LevelPath,
              "/no/such.xml");
    // A switch given a value would be an unknown argument that leaves the switch off: refused.
    EXPECT_EQ(CommandLine::Parse({"--headless=yes"}).Error,
              "--headless takes no value, but was given one in '--headless=yes'.");
    // An empty value after the '=' is refused as well; it is not read as the plain switch.
    EXPECT_EQ(CommandLine::Parse({"--sdl-frames", "9", "--sdl-fixed-step="}).Error,
              "--sdl-fixed-step takes no value, but was given one in '--sdl-fixed-step='.");
    // The '=' here belongs to the value of an option, so the check on switches must not catch it.
    EXPECT_FALSE(CommandLine::Parse({"--level", "a=b.xml"}).Error);
}

// When the level is given twice, ParseLevel takes the first and raises no error; refusing the
// repeat is up to CommandLine::Parse. An empty or missing value likewise means no choice here.
// Names are read in any case of letters, so "WARN" and "Warn" are both Warning.
TEST(LoggingSetup, ReadsTheLogLevelFromEitherForm) {
    const std::pair<std::vector<std::string>, std::optional<LogLevel>> accepted[] = {
        {{}, std::nullopt},
        {{"--log-level", "WARN"}, LogLevel::Warning},
        {{"--log-level=Warn"}, LogLevel::Warning},
        {{"--log-level="}, std::nullopt},
        {{"--log-level=debug", "--log-level"}, LogLevel::Debug},
        {{"--log-level", "trace", "--log-level=error"}, LogLevel::Trace},
        {{"--log-level=error", "--log-level", "trace"}, LogLevel::Error},
        {{"--log-level", "info"}, LogLevel::Information},
    };
    for (const auto& [args, level] : accepted) {
        const LogLevelChoice choice = LoggingSetup::ParseLevel(CommandLine::SplitJoinedValues(args));
        EXPECT_EQ(choice.Level, level) << ::testing::PrintToString(args);
        EXPECT_FALSE(choice.Error);
    }
    // An unknown name leaves the level empty, and the message repeats it as it was typed.
    const LogLevelChoice loud = LoggingSetup::ParseLevel({"--log-level", "Loud"});
    EXPECT_FALSE(loud.Level);
    EXPECT_EQ(loud.Error, "Unknown --log-level 'Loud'. Expected trace, debug, info, warn or error.");
}

// A tap at frame 11 moves the pointer at 10, presses at 11 and releases at 17, six frames after
// the press. The second tap, at frame 3, is written later but comes first in the result. Its value
// also shows that blanks, signs and exponents are read and that coordinates may lie outside 0 to
// 1. The last option has no value and adds nothing.
TEST(HostOptions, TapsBecomeMotionPressAndReleaseInFrameOrder) {
    const auto taps = HostOptions::ScheduleTaps(
        {"--sdl-tap", "11:0.5,0.25", "--sdl-tap", " 3 : -1e-1 , +1000.5 ", "--sdl-tap"});
    using K = ScheduledTap::Kind;
    const std::vector<ScheduledTap> expected = {
        {2, K::Motion, -0.1, 1000.5}, {3, K::ButtonDown, -0.1, 1000.5}, {9, K::ButtonUp, -0.1, 1000.5},
        {10, K::Motion, 0.5, 0.25},   {11, K::ButtonDown, 0.5, 0.25},   {17, K::ButtonUp, 0.5, 0.25},
    };
    EXPECT_EQ(taps, expected);
}

// The values cover wrong separators, too few and too many numbers, numbers that are not finite,
// and hexadecimal. Frame 2147483647 fits 32 bits by itself, but the release six frames later would
// not, so it is refused too.
TEST(HostOptions, RefusesMalformedAndOutOfRangeNumbersWithTheOptionsMessage) {
    for (const std::string value :
         {"10;0.5;0.5", "10:0.5", "10:0.5,0.5,1", "x:0.5,0.5", "10:nan,0.5", "10:inf,0.5", "10:1e999,0.5",
          "99999999999:0,0", "2147483647:0,0", "-1:0,0", "10:0x1p3,0", "10:,0.5"}) {
        try {
            // The call has to throw. The failure after it is reached only when it returns, and it
            // does not end the test, so the remaining values are still tried. An exception of
            // another type is not caught here and fails the test.
            HostOptions::ScheduleTaps({"--sdl-tap", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not read the tap '" + value + "'; expected FRAME:X,Y.");
        }
    }
    // 4294967296 is 2 to the power of 32 and would wrap to frame 0 if it were cut to 32 bits.
    for (const std::string value : {"-1", "4294967296", "2.5", "five", ""}) {
        try {
            HostOptions::ScheduleLosses({"--sdl-lose-device", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()), "Could not read the loss frame '" + value + "'.");
        }
    }
    // The frames come back sorted, whatever the order of the options, and blanks around a number
    // are allowed.
    EXPECT_EQ(HostOptions::ScheduleLosses({"--sdl-lose-device", "5", "--sdl-lose-device", " 2 "}),
              (std::vector<int32_t>{2, 5}));
    // Renderer names must match in case: "Metal" is unknown here, while "metal" below is a known
    // kind that Parse then refuses for the platform.
    EXPECT_THROW(HostOptions::ParseRenderer({"--renderer", "Metal"}), CommandLineError);
    // The kinds of other systems are read, then refused by name before anything is tried.
    const std::pair<const char*, const char*> unavailable[] = {
        {"vulkan", "Vulkan"}, {"metal", "Metal"}, {"angle", "ANGLE"}};
    for (const auto& [name, kind] : unavailable) {
        try {
            HostOptions::Parse({"--renderer", name});
            ADD_FAILURE() << name << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("The ") + kind +
                          " renderer is not available on Linux; use --renderer auto, "
                          "opengl or software.");
        }
    }
    for (const char* name : {"auto", "opengl", "gl", "software"})
        EXPECT_NO_THROW(HostOptions::Parse({"--renderer", name})) << name;
    EXPECT_EQ(HostOptions::ParseRenderer({"--renderer", "gl"}), RendererRequest::OpenGl);
    // Without a value this function falls back to Auto; on the real command line
    // CommandLine::Parse refuses the missing value.
    EXPECT_EQ(HostOptions::ParseRenderer({"--renderer"}), RendererRequest::Auto);
}

// "--sdl-fail-check" takes the renderer names "--renderer" takes, as often as it is given; "auto", an
// unknown name and a missing one are refused.
TEST(HostOptions, FailedChecksNameRendererKinds) {
    using K = GraphicsBackendKind;
    EXPECT_TRUE(HostOptions::Parse({"--renderer", "auto"}).FailedChecks.empty());
    EXPECT_EQ(HostOptions::Parse({"--sdl-fail-check", "software"}).FailedChecks,
              (std::vector<K>{K::Software}));
    // The kinds keep the order in which they were given, and "gl" stands for OpenGL as it does for
    // "--renderer".
    EXPECT_EQ(HostOptions::Parse(
                  CommandLine::SplitJoinedValues({"--sdl-fail-check=gl", "--sdl-fail-check", "software"}))
                  .FailedChecks,
              (std::vector<K>{K::OpenGL, K::Software}));
    // Each refusal has its own wording: "auto" names no single kind, "Software" fails on its
    // capital letter, and a missing name is reported without a value.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--sdl-fail-check", "auto"}, "--sdl-fail-check needs a renderer name, not 'auto'."},
        {{"--sdl-fail-check", "Software"}, "Unknown SDL renderer 'Software'."},
        {{"--sdl-fail-check"}, "--sdl-fail-check needs a renderer name."},
    };
    for (const auto& [args, message] : refused) {
        try {
            HostOptions::Parse(args);
            ADD_FAILURE() << args.back() << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// The pointer is one: a tap or swipe that begins (its first move, a frame before the press) before the
// one before it is released would be ignored by the game or would drag that one along.
TEST(HostOptions, RefusesTapsAndSwipesThatOverlap) {
    // The arguments hold two options with their values, so args[1] and args[3] below are the two
    // gestures.
    struct Case {
        std::vector<std::string> args;
        std::string message;  // empty: accepted
    };
    // A gesture lasts from its first move to its release. The tap at 10 is released at 16, so a
    // tap at 16, whose move falls on 15, is too early. A swipe at 20 is released at 29, so one at
    // 30, which begins at 29, is accepted. The message names the later gesture first even when its
    // option is written first, as the second row shows.
    const std::vector<Case> cases = {
        {{"--sdl-tap", "10:0.5,0.5", "--sdl-tap", "14:0.2,0.2"},
         "The tap '14:0.2,0.2' begins before the tap '10:0.5,0.5' is released (frame 16); scripted taps and "
         "swipes must not overlap."},
        {{"--sdl-tap", "16:0.2,0.2", "--sdl-tap", "10:0.5,0.5"},
         "The tap '16:0.2,0.2' begins before the tap '10:0.5,0.5' is released (frame 16); scripted taps and "
         "swipes must not overlap."},
        {{"--sdl-swipe", "20:0,0,1,1", "--sdl-tap", "29:0.5,0.5"},
         "The tap '29:0.5,0.5' begins before the swipe '20:0,0,1,1' is released (frame 29); scripted taps "
         "and swipes must not overlap."},
        {{"--sdl-swipe", "20:0,0,1,1", "--sdl-swipe", "30:1,1,0,0"}, ""},
    };
    for (const Case& c : cases) {
        try {
            HostOptions::ScheduleTaps(c.args);
            // Reached when nothing was thrown, so a row that expects a message fails here; a row
            // that expects none would fail in the handler instead.
            EXPECT_EQ(c.message, "") << c.args[1] << " " << c.args[3] << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A tap may begin in the frame the one before it is released: the release comes first, wherever the
    // options stand.
    using K = ScheduledTap::Kind;
    // The tap written first moves at 16, the same frame in which the other one is released.
    // Ordering by frame alone could leave the move ahead of the release and drag the pointer while
    // it is pressed.
    const auto taps = HostOptions::ScheduleTaps({"--sdl-tap", "17:0.2,0.2", "--sdl-tap", "10:0.5,0.5"});
    ASSERT_EQ(taps.size(), 6u);
    EXPECT_EQ(taps[2], (ScheduledTap{16, K::ButtonUp, 0.5, 0.5}));
    EXPECT_EQ(taps[3], (ScheduledTap{16, K::Motion, 0.2, 0.2}));
}

// A swipe at frame 20 moves to its start at 19, presses at 20, takes eight steps on frames 21 to
// 28 and releases at 29.
TEST(HostOptions, ASwipePressesAtItsStartDragsOneStepAFrameAndReleasesAtItsEnd) {
    const auto events =
        HostOptions::ScheduleTaps({"--sdl-swipe", "20:0.5,0.1,0.1,0.5", "--sdl-tap", "31:0.9,0.9"});
    using K = ScheduledTap::Kind;
    std::vector<ScheduledTap> swipe;
    // The tap's events are told apart by their X of 0.9, which the swipe never reaches between 0.5
    // and 0.1.
    for (const auto& e : events)
        if (e.X != 0.9) swipe.push_back(e);
    // One move to the start, the press, the steps and the release. It is an ASSERT because the
    // lines below index into the list.
    ASSERT_EQ(swipe.size(), static_cast<size_t>(HostOptions::SwipeSteps + 3));
    EXPECT_EQ(swipe.front(), (ScheduledTap{19, K::Motion, 0.5, 0.1}));
    EXPECT_EQ(swipe[1], (ScheduledTap{20, K::ButtonDown, 0.5, 0.1}));
    // Half way after half the steps.
    EXPECT_EQ(swipe[5].DueFrame, 24);
    EXPECT_EQ(swipe[5].Type, K::Motion);
    // Four of eight steps: 0.5 + (0.1 - 0.5) * 4 / 8 = 0.3. The comparison allows for rounding,
    // whereas the two end points are compared exactly.
    EXPECT_NEAR(swipe[5].X, 0.3, 1e-9);
    EXPECT_NEAR(swipe[5].Y, 0.3, 1e-9);
    // The last step lands on the end point one frame before the release, which then happens at the
    // same place.
    EXPECT_EQ(swipe[HostOptions::SwipeSteps + 1], (ScheduledTap{28, K::Motion, 0.1, 0.5}));
    EXPECT_EQ(swipe.back(), (ScheduledTap{29, K::ButtonUp, 0.1, 0.5}));
    // One queue in frame order: the tap's press at 22 comes between the swipe's moves.
    for (size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].DueFrame, events[i].DueFrame);
    // The tap adds its move, press and release to the same list.
    EXPECT_EQ(events.size(), swipe.size() + 3);

    // Frame 2147483640 is refused because the release nine frames later would pass the largest
    // 32-bit number.
    for (const std::string value : {"20:0.5,0.1,0.1", "20:0.5,0.1,0.1,0.5,1", "x:0,0,1,1", "-1:0,0,1,1",
                                    "2147483640:0,0,1,1", "20:0,0,nan,1"}) {
        try {
            HostOptions::ScheduleTaps({"--sdl-swipe", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not read the swipe '" + value + "'; expected FRAME:X1,Y1,X2,Y2.");
        }
    }
}

// A drag plays a pointer point by point, one frame apart, as a level's scripted solution writes it: a
// wheel turned round or a belt dragged with the speed it needs, and a click as short as one frame.
TEST(HostOptions, ADragPressesAtItsFirstPointMovesAPointAFrameAndReleasesAtItsLast) {
    using K = ScheduledTap::Kind;
    // The release comes as many frames after the press as the drag has points: three points from
    // frame 30 release at 33, and the single point at 40 releases at 41, one frame later. The tap
    // is written last but sorted to the front, and the gestures must not overlap here either.
    const auto events = HostOptions::ScheduleTaps(
        {"--sdl-drag", "30:0.5,0.5,0.6,0.5,0.6,0.6", "--sdl-drag", "40:0.1,0.2", "--sdl-tap", "10:0.9,0.9"});
    const std::vector<ScheduledTap> expected = {
        {9, K::Motion, 0.9, 0.9},      {10, K::ButtonDown, 0.9, 0.9}, {16, K::ButtonUp, 0.9, 0.9},
        {29, K::Motion, 0.5, 0.5},     {30, K::ButtonDown, 0.5, 0.5}, {31, K::Motion, 0.6, 0.5},
        {32, K::Motion, 0.6, 0.6},     {33, K::ButtonUp, 0.6, 0.6},   {39, K::Motion, 0.1, 0.2},
        {40, K::ButtonDown, 0.1, 0.2}, {41, K::ButtonUp, 0.1, 0.2},
    };
    EXPECT_EQ(events, expected);
    try {
        // The tap at 32 would move the pointer at 31, while the drag holds it until 33.
        HostOptions::ScheduleTaps({"--sdl-drag", "30:0.5,0.5,0.6,0.5,0.6,0.6", "--sdl-tap", "32:0.1,0.1"});
        ADD_FAILURE() << "overlapping drag and tap were accepted";
    } catch (const CommandLineError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "The tap '32:0.1,0.1' begins before the drag '30:0.5,0.5,0.6,0.5,0.6,0.6' is released (frame "
            "33); scripted taps and swipes must not overlap.");
    }
    // Coordinates must come in pairs, at least one of them: "20" has none, and "20:0.5" and
    // "20:0.5,0.1,0.2" leave an X without its Y. Frame 2147483647 leaves no room for the release.
    for (const std::string value : {"20", "20:0.5", "20:0.5,0.1,0.2", "x:0,0", "-1:0,0", "2147483647:0,0,1,1",
                                    "20:0,nan", "20:0,0,,1"}) {
        try {
            HostOptions::ScheduleTaps({"--sdl-drag", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not read the drag '" + value + "'; expected FRAME:X1,Y1[,X2,Y2...].");
        }
    }
}

// The value is split at its first colon, so "/tmp/a:1.png" stays whole, and blanks around the
// frame are dropped. Shots are sorted by frame, and a last option without a value adds none.
TEST(HostOptions, ShotsAreTakenInFrameOrderAndKeepColonsInTheirPaths) {
    EXPECT_EQ(HostOptions::ScheduleShots(
                  {"--sdl-shot", "40:b.png", "--sdl-shot", " 5 :/tmp/a:1.png", "--sdl-shot"}),
              (std::vector<ScheduledShot>{{5, "/tmp/a:1.png"}, {40, "b.png"}}));
    // Both parts are required, and frame 0 is refused: the first frame that can be pictured is 1.
    for (const std::string value : {"40", "40:", ":a.png", "0:a.png", "x:a.png"}) {
        try {
            HostOptions::ScheduleShots({"--sdl-shot", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not read the screenshot '" + value + "'; expected FRAME:PATH.");
        }
    }
}

// A picture after the last frame would never be taken: refused, whichever form the options are written
// in; the last frame itself, and any frame of a run without a limit, are taken.
TEST(HostOptions, AShotAfterTheLastFrameIsRefused) {
    // Splits the joined form before parsing, so the rows below can mix both ways of writing an
    // option.
    const auto parse = [](const std::vector<std::string>& args) {
        return HostOptions::Parse(CommandLine::SplitJoinedValues(args));
    };
    // The path lies in the temporary folder because Parse tries it on the file system, and the
    // process id keeps test runs at the same time apart.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("corvx-late-shot-" + std::to_string(::getpid()) + ".png"))
            .string();
    EXPECT_EQ(parse({"--sdl-frames", "3", "--sdl-shot", "3:" + path}).Shots,
              (std::vector<ScheduledShot>{{3, path}}));
    EXPECT_EQ(parse({"--sdl-shot", "700:" + path}).Shots, (std::vector<ScheduledShot>{{700, path}}));
    // In the third row the shot at frame 2 is fine, and only the one at 700 is named. The limit
    // stands after the shots in two rows, so it has to be compared once all options are read.
    const struct {
        std::vector<std::string> args;
        std::string late;  // the shot named, and the last frame
        int32_t last;
    } refused[] = {
        {{"--sdl-frames", "3", "--sdl-shot", "4:" + path}, "4:" + path, 3},
        {{"--sdl-shot=700:" + path, "--sdl-frames=300"}, "700:" + path, 300},
        {{"--sdl-shot", "2:" + path, "--sdl-shot", "700:" + path, "--sdl-frames", "300"}, "700:" + path, 300},
    };
    for (const auto& c : refused) {
        try {
            parse(c.args);
            ADD_FAILURE() << ::testing::PrintToString(c.args) << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()), "The screenshot '" + c.late +
                                                     "' comes after the last frame (--sdl-frames " +
                                                     std::to_string(c.last) + ") and would never be taken.");
        }
    }
    // Neither the accepted nor the refused command lines may leave a trial picture behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HostOptions, FrameLimitIsAPositiveNumberOrARefusal) {
    // 0 is the answer for a missing option and means no limit, so a written "0" has to be refused
    // below instead of being taken as endless.
    EXPECT_EQ(HostOptions::ParseFrameLimit({}), 0);
    EXPECT_EQ(HostOptions::ParseFrameLimit({"--sdl-frames", "3"}), 3);
    EXPECT_EQ(HostOptions::ParseFrameLimit({"--sdl-frames", " +7 "}), 7);
    // The largest value that fits 32 bits is accepted, and the next one, 2147483648, is among the
    // refused.
    EXPECT_EQ(HostOptions::ParseFrameLimit({"--sdl-frames", "2147483647"}), 2147483647);
    // A limit that cannot be read used to mean no limit: an unattended run that never ends.
    for (const std::string value :
         {"0", "-1", "-5", "abc", "2.5", "", "99999999999999999999", "2147483648"}) {
        try {
            HostOptions::ParseFrameLimit({"--sdl-frames", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()), "Could not read the frame count '" + value +
                                                     "'; expected a whole number from 1 to 2147483647.");
        }
    }
    // A missing value throws here, since CommandLine::Parse lets a bare "--sdl-frames" through.
    EXPECT_THROW(HostOptions::ParseFrameLimit({"--sdl-frames"}), CommandLineError);
}

TEST(HostOptions, FixedStepIsTakenOnlyWithAFrameLimit) {
    // The two options are given in both orders, so the check for a limit cannot depend on which
    // was read first.
    EXPECT_FALSE(HostOptions::Parse({"--sdl-frames", "3"}).FixedStep);
    EXPECT_TRUE(HostOptions::Parse({"--sdl-fixed-step", "--sdl-frames", "3"}).FixedStep);
    EXPECT_TRUE(HostOptions::Parse({"--sdl-frames", "3", "--sdl-fixed-step"}).FixedStep);
    try {
        HostOptions::Parse({"--sdl-fixed-step"});
        ADD_FAILURE() << "a stepped run without a last frame was accepted";
    } catch (const CommandLineError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "--sdl-fixed-step needs --sdl-frames: without a last frame the game would run unpaced for ever.");
    }
}

}  // namespace

// A value of nothing but blanks or tabs counts as blank, and the message quotes it unchanged.
TEST(HostOptions, ABlankVersionIsRefused) {
    for (const std::string value : {"", "  ", "\t"}) {
        try {
            HostOptions::Parse({"--sdl-version", value});
            ADD_FAILURE() << "'" << value << "' was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not use the version '" + value + "'; expected a version such as 1.4.0.");
        }
    }
    EXPECT_EQ(HostOptions::Parse({"--sdl-version", "2.1.0"}).PretendVersion, "2.1.0");
}

// A picture path is tried by making the file: what the file system refuses is found before the run, and
// the check leaves nothing behind.
TEST(HostOptions, APicturePathTheFileSystemRefusesIsRefusedUpFront) {
    // The folder belongs to this process, so the files and links made below cannot meet those of
    // another run.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvx-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // 252 letters and ".png" make 256 characters, one more than the 255 that common Linux file
    // systems allow for a name.
    const std::string longName = (folder / (std::string(252, 'n') + ".png")).string();
    // Each path fails for a different reason, and the message has to name that one. /proc is a
    // folder that exists but takes no new files, and /dev/null can be written to but is no regular
    // file.
    const std::pair<std::string, std::string> refused[] = {
        {longName, "the name is too long for the file system"},
        {"/proc/x.png", "its folder /proc cannot be written"},
        {(folder / "missing" / "a.png").string(),
         "its folder " + (folder / "missing").string() + " does not exist"},
        {folder.string(), "it is a folder"},
        {"/dev/null", "it is not a regular file"},
    };
    for (const auto& [path, reason] : refused) {
        try {
            HostOptions::CheckPicturePath(path);
            ADD_FAILURE() << path << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write a screenshot to '" + path + "': " + reason + ".");
        }
    }
    // A link is refused, whatever it points at, and what it points at is left as it was.
    const std::filesystem::path target = folder / "kept.txt";
    { std::ofstream(target) << "kept"; }
    // The three links point at a file, at nothing and at a folder, so the check has to look at the
    // link itself and not only at what it leads to.
    std::filesystem::create_symlink(target, folder / "to-file.png");
    std::filesystem::create_symlink(folder / "none.png", folder / "dangling.png");
    std::filesystem::create_symlink(folder, folder / "to-folder.png");
    for (const char* link : {"to-file.png", "dangling.png", "to-folder.png"}) {
        const std::string path = (folder / link).string();
        try {
            HostOptions::CheckPicturePath(path);
            ADD_FAILURE() << path << " was accepted";
        } catch (const CommandLineError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write a screenshot to '" + path + "': it is a link.");
        }
    }
    // Opening the dangling link for writing would have created its target, so the refusal has to
    // come before any file is made.
    EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));
    std::ifstream kept(target);
    // Opening the other link for writing could have emptied the file behind it; the text shows
    // that it was left alone.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    const std::string fine = (folder / "a.png").string();
    EXPECT_NO_THROW(HostOptions::CheckPicturePath(fine));
    EXPECT_FALSE(std::filesystem::exists(fine)) << "the check left its trial file";
    // The same path is accepted again through Parse, as the trial left no file in its way.
    EXPECT_EQ(HostOptions::Parse({"--sdl-shot", "5:" + fine}).Shots, (std::vector<ScheduledShot>{{5, fine}}));
    std::filesystem::remove_all(folder);
}
