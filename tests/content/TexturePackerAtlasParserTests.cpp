// Atlas frame lists: frame order and names, rectangles, trim offsets, untrimmed sizes, error texts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "content/TexturePackerAtlasParser.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::ScopedLogCapture;

namespace {

// The tests give frames different x values, so the list of x values is enough to show in which
// order the frames came out.
std::vector<float> FrameXs(const ParsedTexturePackerAtlas& atlas) {
    std::vector<float> xs;
    for (const auto& frame : atlas.Frames) xs.push_back(frame.x);
    return xs;
}

// Calls CreateFrameEntries directly instead of Parse, so names and order can be checked on entries
// that have no frame rectangle, which Parse would refuse.
std::vector<std::string> EntryNames(const std::string& framesJson) {
    const auto frames = nlohmann::json::parse(framesJson);
    std::vector<std::string> names;
    for (const auto& entry : TexturePackerAtlasParser::CreateFrameEntries(frames))
        names.push_back(entry.Name);
    return names;
}

// Returns the error text, or a fixed phrase when nothing was thrown, so a missing error shows up
// as a plain text mismatch. Only InvalidDataError is caught: a JSON reader error passes through
// and fails the calling test.
std::string ParseError(const std::string& json) {
    try {
        TexturePackerAtlasParser::Parse(json);
    } catch (const InvalidDataError& error) {
        return error.what();
    }
    return "(no InvalidDataError)";
}

}  // namespace

TEST(TexturePackerAtlasParser, HashFormSortsNamesOrdinally) {
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": {
        "b": {"frame": {"x": 2, "y": 0, "w": 1, "h": 1}},
        "a": {"frame": {"x": 1, "y": 0, "w": 1, "h": 1}},
        "C": {"frame": {"x": 3, "y": 0, "w": 1, "h": 1}}}})");
    // The document lists b, a, C. Ordinal order puts upper case before lower case, so the result
    // is C, a, b, with x values 3, 1, 2. Digits are compared as characters too, which places "a10"
    // before "a2" below.
    EXPECT_EQ(FrameXs(atlas), (std::vector<float>{3, 1, 2}));
    // Code-unit order: a character outside the basic plane (a surrogate pair, D83D...) sorts before
    // U+FF5E, although its UTF-8 bytes sort after it.
    EXPECT_EQ(EntryNames("{\"\xEF\xBD\x9E\": {}, \"\xF0\x9F\x98\x80\": {}, \"a10\": {}, \"a2\": {}}"),
              (std::vector<std::string>{"a10", "a2", "\xF0\x9F\x98\x80", "\xEF\xBD\x9E"}));
}

TEST(TexturePackerAtlasParser, ArrayFormKeepsItsOrderAndNamesFrames) {
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"filename": "z", "frame": {"x": 5, "y": 6, "w": 7, "h": 8}},
        {"filename": "a", "frame": {"x": 1, "y": 2, "w": 3, "h": 4}}]})");
    ASSERT_EQ(atlas.Frames.size(), 2u);
    EXPECT_EQ(atlas.Frames[0], (Rectangle{5, 6, 7, 8}));
    EXPECT_EQ(atlas.Frames[1], (Rectangle{1, 2, 3, 4}));
    // The name is "filename" if that is a string, else "name" if that is a string, else the
    // position in the array. The third entry has two numbers and becomes "2"; the empty object and
    // the bare 7 become "3" and "4".
    EXPECT_EQ(EntryNames(R"([{"filename": "f", "name": "n"}, {"filename": 3, "name": "n"},
                             {"filename": 3, "name": 4}, {}, 7])"),
              (std::vector<std::string>{"f", "n", "2", "3", "4"}));
    // A value that is neither object nor array yields no entries and no error here; Parse is what
    // turns the empty list into an error.
    EXPECT_TRUE(EntryNames("5").empty());
    EXPECT_TRUE(EntryNames("\"frames\"").empty());
}

TEST(TexturePackerAtlasParser, RotatedFrameIsUsedUnrotatedWithOneWarning) {
    // The capture must exist before Parse runs, or the warning would not be recorded in it.
    ScopedLogCapture capture;
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"filename": "spun", "rotated": true, "frame": {"x": 1, "y": 2, "w": 30, "h": 40}},
        {"filename": "text", "rotated": "true", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}},
        {"filename": "flat", "rotated": false, "frame": {"x": 0, "y": 0, "w": 1, "h": 1}}]})");
    ASSERT_EQ(atlas.Frames.size(), 3u);
    // Width and height stay 30 and 40 as written; they are not swapped for the rotated frame.
    EXPECT_EQ(atlas.Frames[0], (Rectangle{1, 2, 30, 40}));
    const auto entries = capture->Entries();
    // One entry for three frames: only the JSON value true counts as rotated, so the string "true"
    // gives no warning. ASSERT stops here if the count is wrong, because the next lines index the
    // list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "Content.Atlas");
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_EQ(entries[0].eventName, "RotatedFrame");
    EXPECT_EQ(entries[0].message, "TexturePacker frame \"spun\" is rotated - rotation is not supported.");
}

TEST(TexturePackerAtlasParser, TrimOffsets) {
    const auto untrimmed = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}},
        {"frame": {"x": 4, "y": 0, "w": 4, "h": 4}}]})");
    // The flag tells whether some offset is nonzero, not whether the field is present. The list
    // still holds one offset per frame, zero where none is given.
    EXPECT_FALSE(untrimmed.HasTrimOffsets);
    EXPECT_EQ(untrimmed.TrimOffsets, (std::vector<Vector>{{0, 0}, {0, 0}}));

    const auto trimmed = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}},
        {"frame": {"x": 4, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 3.5, "w": 9, "h": 9}},
        {"frame": {"x": 8, "y": 0, "w": 4, "h": 4}, "spriteSourceSize": [1, 2]}]})");
    // One nonzero axis in one frame is enough to set the flag. The third frame's offset is an
    // array rather than an object, so it counts as zero.
    EXPECT_TRUE(trimmed.HasTrimOffsets);
    EXPECT_EQ(trimmed.TrimOffsets, (std::vector<Vector>{{0, 0}, {0, 3.5f}, {0, 0}}));
}

TEST(TexturePackerAtlasParser, SourceSizesAndTheirMaximum) {
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"frame": {"x": 0, "y": 0, "w": 500, "h": 600}},
        {"frame": {"x": 0, "y": 0, "w": 10, "h": 20}, "sourceSize": {"w": 30, "h": 25}},
        {"frame": {"x": 0, "y": 0, "w": 10, "h": 20}, "sourceSize": {"w": 20, "h": 40}}]})");
    // The first frame has no "sourceSize" and falls back to its frame size, 500 by 600.
    EXPECT_EQ(atlas.SourceSizes, (std::vector<Vector>{{500, 600}, {30, 25}, {20, 40}}));
    // Frames without a "sourceSize" do not count toward the maximum.
    EXPECT_EQ(atlas.MaxSourceWidth, 30);
    // Each axis has its own maximum: 30 comes from the second frame and 40 from the third, so no
    // single frame needs to be 30 by 40.
    EXPECT_EQ(atlas.MaxSourceHeight, 40);

    const auto none =
        TexturePackerAtlasParser::Parse(R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 9}}}})");
    EXPECT_EQ(none.SourceSizes, (std::vector<Vector>{{8, 9}}));
    EXPECT_EQ(none.MaxSourceWidth, 0);
    EXPECT_EQ(none.MaxSourceHeight, 0);
}

TEST(TexturePackerAtlasParser, NumbersThatAreNotJsonNumbersCountAsZero) {
    const auto atlas = TexturePackerAtlasParser::Parse(R"({"frames": [
        {"frame": {"x": "12", "y": null, "w": true, "h": 2.75}}]})");
    // The string "12" is not converted, and null and true count as zero as well; the real number
    // 2.75 keeps its fraction.
    EXPECT_EQ(atlas.Frames[0], (Rectangle{0, 0, 0, 2.75f}));
}

TEST(TexturePackerAtlasParser, NegativeHugeOrEndlessRectanglesAreRefusedNamingTheFrame) {
    // Covers values far beyond float range, negative positions and sizes, and a height one above
    // the limit of 16384, which is accepted at the end of this test.
    const char* frames[] = {
        R"({"x": 1e300, "y": 0, "w": 1, "h": 1})", R"({"x": 0, "y": -1e300, "w": 1, "h": 1})",
        R"({"x": 0, "y": 0, "w": -4, "h": 1})",    R"({"x": 0, "y": 0, "w": 1, "h": 16385})",
        R"({"x": -1, "y": 0, "w": 1, "h": 1})",    R"({"x": 0, "y": 0, "w": 2e9, "h": 2e9})",
    };
    for (const char* frame : frames) {
        // The text opens three objects before the rectangle, which the three closing braces end
        // again.
        const std::string error = ParseError(std::string(R"({"frames": {"hud": {"frame": )") + frame + "}}}");
        EXPECT_NE(error.find("TexturePacker frame \"hud\" has a rectangle out of range"), std::string::npos)
            << frame << ": " << error;
    }
    // This frame leaves out x and y, yet the error is the one about the source size, so missing
    // coordinates do not stop the rectangle check.
    EXPECT_NE(
        ParseError(R"({"frames": {"hud": {"frame": {"w": 1, "h": 1}, "sourceSize": {"w": -1, "h": 2}}}})")
            .find("has a source size out of range"),
        std::string::npos);
    // The largest picture still fits.
    EXPECT_NO_THROW(TexturePackerAtlasParser::Parse(
        R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 16384, "h": 16384}}]})"));
}

TEST(TexturePackerAtlasParser, ErrorTexts) {
    // An absent "frames" block and an empty one have separate messages, and a number or null
    // counts as empty. An empty "frame" object is accepted, so in the last two cases it is the
    // second entry that is refused, named "two" or by its index 1.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"", "TexturePacker atlas JSON is empty."},
        {" \r\n\t", "TexturePacker atlas JSON is empty."},
        {"{}", "TexturePacker atlas is missing the frames block."},
        {R"({"meta": {}})", "TexturePacker atlas is missing the frames block."},
        {R"({"frames": []})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": {}})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": 3})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": null})", "TexturePacker atlas does not contain any frames."},
        {R"({"frames": {"hud": {}}})", "TexturePacker frame \"hud\" is missing frame coordinates."},
        {R"({"frames": {"hud": {"frame": [0, 0, 1, 1]}}})",
         "TexturePacker frame \"hud\" is missing frame coordinates."},
        {R"({"frames": [{"frame": {}}, {"name": "two"}]})",
         "TexturePacker frame \"two\" is missing frame coordinates."},
        {R"({"frames": [{"frame": {}}, {}]})", "TexturePacker frame \"1\" is missing frame coordinates."},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseError(c.json), c.message) << c.json;
}

// Broken syntax gives parse_error and a wrong shape gives type_error; neither is turned into
// InvalidDataError. CreateFrameEntries gives a bare number in the array a name, but Parse refuses
// it when it reads the frame.
TEST(TexturePackerAtlasParser, MalformedJsonRaisesTheReadersErrors) {
    EXPECT_THROW(TexturePackerAtlasParser::Parse(R"({"frames": [],})"), nlohmann::json::parse_error);
    EXPECT_THROW(TexturePackerAtlasParser::Parse("// c\n{\"frames\": []}"), nlohmann::json::parse_error);
    EXPECT_THROW(TexturePackerAtlasParser::Parse(R"([{"frames": []}])"), nlohmann::json::type_error);
    EXPECT_THROW(TexturePackerAtlasParser::Parse(R"({"frames": [5]})"), nlohmann::json::type_error);
    EXPECT_THROW(TexturePackerAtlasParser::Parse(R"({"frames": {"a": "b"}})"), nlohmann::json::type_error);
}

// The three leading bytes are the UTF-8 byte order mark, which must not be taken for content.
TEST(TexturePackerAtlasParser, ReadsAByteOrderMarkedDocument) {
    const auto atlas = TexturePackerAtlasParser::Parse(
        "\xEF\xBB\xBF{\"frames\": [{\"frame\": {\"x\": 1, \"y\": 2, \"w\": 3, \"h\": 4}}]}");
    EXPECT_EQ(atlas.Frames, (std::vector<Rectangle>{{1, 2, 3, 4}}));
}
