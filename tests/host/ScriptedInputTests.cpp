// Reading the scripted wheel, key and resize options: their order, their values and the refusals.
#include <gtest/gtest.h>

#include "host/HostOptions.h"
#include "host/ScriptedInput.h"

using namespace corvx;

// Feeds argument lists to the host's option parser and checks the scheduled inputs that come back,
// or the error raised instead. The first test gives the options out of frame order and reads the
// result by index, so it relies on the parser sorting by frame. The second runs a table of bad
// values, each in a parse of its own, and reads the error's text.
TEST(ScriptedInput, ReadsWheelKeyAndResizeInFrameOrder) {
    const std::vector<std::string> args = {
        "--sdl-resize", "30:1024x576",  "--sdl-wheel", "20:0.5,0.25,-3", "--sdl-key",
        "20:Escape",    "--sdl-frames", "40",          "--sdl-wheel",    "5: 0.1 ,0.9,0.25"};
    // Frames are given as 30, 20, 20, 5 and must come back as 5, 20, 20, 30. The 40 belongs to
    // --sdl-frames, which adds no entry, so four inputs remain.
    const std::vector<ScheduledInput> inputs = HostOptions::Parse(args).Inputs;
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0].Type, ScheduledInput::Kind::Wheel);
    EXPECT_EQ(inputs[0].DueFrame, 5);
    // The value was written as " 0.1 ", so spaces around a number are accepted.
    EXPECT_DOUBLE_EQ(inputs[0].X, 0.1);
    EXPECT_DOUBLE_EQ(inputs[0].Amount, 0.25);
    // Equal frames keep the order they were given in.
    EXPECT_EQ(inputs[1].Type, ScheduledInput::Kind::Wheel);
    EXPECT_DOUBLE_EQ(inputs[1].Y, 0.25);
    EXPECT_DOUBLE_EQ(inputs[1].Amount, -3);
    EXPECT_EQ(inputs[2].Type, ScheduledInput::Kind::Key);
    EXPECT_EQ(inputs[2].Key, "Escape");
    EXPECT_EQ(inputs[3].Type, ScheduledInput::Kind::Resize);
    EXPECT_EQ(inputs[3].Width, 1024);
    EXPECT_EQ(inputs[3].Height, 576);
    // A final option without its value is ignored, like the taps'.
    EXPECT_TRUE(ScriptedInput::Schedule({"--sdl-wheel"}).empty());
}

TEST(ScriptedInput, RefusesMalformedValuesNamingTheExpectedForm) {
    const struct {
        const char* option;
        const char* value;
        const char* form;
    } cases[] = {
        {"--sdl-wheel", "10:0.5,0.5", "FRAME:X,Y,NOTCHES"},
        {"--sdl-wheel", "-1:0.5,0.5,1", "FRAME:X,Y,NOTCHES"},
        {"--sdl-wheel", "x:0.5,0.5,1", "FRAME:X,Y,NOTCHES"},
        {"--sdl-wheel", "1:0.5,0.5,inf", "FRAME:X,Y,NOTCHES"},
        {"--sdl-key", "10", "FRAME:KEY"},
        {"--sdl-key", "10:", "FRAME:KEY"},
        {"--sdl-key", "ten:Escape", "FRAME:KEY"},
        {"--sdl-resize", "10:800", "FRAME:WIDTHxHEIGHT"},
        {"--sdl-resize", "10:0x600", "FRAME:WIDTHxHEIGHT"},
        {"--sdl-resize", "10:800x-6", "FRAME:WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        try {
            HostOptions::Parse({c.option, c.value});
            // A non-fatal failure, so the rows after an accepted value still run.
            ADD_FAILURE() << c.option << " " << c.value << " was accepted";
        } catch (const CommandLineError& refusal) {
            const std::string message = refusal.what();
            // The message must quote the value as it was typed, frame included, as well as name
            // the form.
            EXPECT_NE(message.find(std::string("'") + c.value + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.form), std::string::npos) << message;
        }
    }
}
