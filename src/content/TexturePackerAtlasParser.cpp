// Texture atlas frame lists: frame order, rectangles, trim offsets and untrimmed sizes.
#include "content/TexturePackerAtlasParser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/JsonNesting.h"
#include "core/ParsingHelpers.h"

namespace corvx {

namespace {

// UTF-16 code units of well-formed UTF-8 (the JSON reader has checked it), for the ordinal order in
// which frame names have always been sorted.
std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    // The byte count is an upper bound: one to three bytes give one unit and four bytes give two.
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shifted mask keeps only the payload bits of the lead byte, 0x1F, 0x0F or 0x07 for
        // lengths 2 to 4. For the bytes C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3 << 6) |
        // 0x29 = 0xE9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // Code points above 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00. Such names therefore sort before names starting at 0xE000 to 0xFFFF,
        // which a comparison of the UTF-8 bytes would put first.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    return units;
}

// Gives null both for a missing member and for one of another type, so callers handle the two
// alike. The pointer refers into `parent` and lasts only as long as the document does.
const nlohmann::json* FindObject(const nlohmann::json& parent, const char* name) {
    auto found = parent.find(name);
    return found != parent.end() && found->is_object() ? &*found : nullptr;
}

}  // namespace

ParsedTexturePackerAtlas TexturePackerAtlasParser::Parse(std::string_view json) {
    if (ParsingHelpers::IsBlank(json)) throw InvalidDataError("TexturePacker atlas JSON is empty.");
    // Runs on the raw text, before the parser builds anything from it.
    JsonNesting::Check(json, "TexturePacker atlas");
    const nlohmann::json document = nlohmann::json::parse(json);
    if (!document.is_object())
        throw nlohmann::json::type_error::create(302, "TexturePacker atlas root is not a JSON object",
                                                 &document);
    auto frames = document.find("frames");
    if (frames == document.end()) throw InvalidDataError("TexturePacker atlas is missing the frames block.");
    // The entries hold pointers into `document`, so it has to stay alive and unchanged until the
    // last ParseFrame call.
    const std::vector<FrameEntry> entries = CreateFrameEntries(*frames);
    if (entries.empty()) throw InvalidDataError("TexturePacker atlas does not contain any frames.");

    ParsedTexturePackerAtlas atlas;
    std::vector<Vector> frameSizes;
    frameSizes.reserve(entries.size());
    // The order of the entries becomes the frame index, shared by Frames, TrimOffsets and
    // SourceSizes. An exception from one frame discards the whole atlas.
    for (const FrameEntry& entry : entries) ParseFrame(entry, atlas, frameSizes);
    return atlas;
}

std::vector<TexturePackerAtlasParser::FrameEntry> TexturePackerAtlasParser::CreateFrameEntries(
    const nlohmann::json& frames) {
    std::vector<FrameEntry> entries;
    if (frames.is_object()) {
        std::vector<std::pair<std::u16string, FrameEntry>> keyed;
        keyed.reserve(frames.size());
        for (auto member = frames.begin(); member != frames.end(); ++member)
            keyed.push_back({ToUtf16(member.key()), FrameEntry{member.key(), &member.value()}});
        // The JSON object iterates its keys in byte order, so the names are sorted again by their
        // UTF-16 keys. The order is not numeric: "frame10" comes before "frame2".
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        entries.reserve(keyed.size());
        for (auto& [key, entry] : keyed) entries.push_back(std::move(entry));
    } else if (frames.is_array()) {
        entries.reserve(frames.size());
        for (size_t index = 0; index < frames.size(); ++index) {
            const nlohmann::json& frame = frames[index];
            // The position serves as the name unless a string member replaces it below; a
            // "filename" that is not a string falls through to "name".
            std::string name = std::to_string(index);
            for (const char* member : {"filename", "name"}) {
                auto found = frame.is_object() ? frame.find(member) : frame.end();
                if (found != frame.end() && found->is_string()) {
                    name = found->get<std::string>();
                    break;
                }
            }
            // An element that is not an object is still added, so that ParseFrame reports it by
            // its position instead of the later frames silently moving down an index.
            entries.push_back(FrameEntry{std::move(name), &frame});
        }
    }
    return entries;
}

// Appends one element to each list of the atlas per frame. The source size is checked after the
// rectangle and trim are already appended, so a caller must drop the atlas when this throws.
void TexturePackerAtlasParser::ParseFrame(const FrameEntry& entry, ParsedTexturePackerAtlas& atlas,
                                          std::vector<Vector>& frameSizes) {
    const nlohmann::json& value = *entry.Value;
    if (!value.is_object())
        throw nlohmann::json::type_error::create(
            302, "TexturePacker frame \"" + entry.Name + "\" is not a JSON object", &value);
    const nlohmann::json* frame = FindObject(value, "frame");
    if (!frame)
        throw InvalidDataError("TexturePacker frame \"" + entry.Name + "\" is missing frame coordinates.");

    // Missing members read as 0 and pass the range check, so a "frame" holding only x = 4 gives
    // the rectangle 4, 0, 0, 0.
    const Rectangle rect{ReadFloat(*frame, "x"), ReadFloat(*frame, "y"), ReadFloat(*frame, "w"),
                         ReadFloat(*frame, "h")};
    // No picture is larger than this; a negative or larger frame is a broken file, not a picture.
    constexpr float limit = MaxFrameExtent;
    // Both ends are allowed. A number too large for a float arrives from ReadFloat as infinity and
    // is refused here.
    auto inRange = [&](float v) { return std::isfinite(v) && v >= 0 && v <= limit; };
    if (!inRange(rect.x) || !inRange(rect.y) || !inRange(rect.w) || !inRange(rect.h))
        throw InvalidDataError("TexturePacker frame \"" + entry.Name + "\" has a rectangle out of range (x " +
                               std::to_string(rect.x) + ", y " + std::to_string(rect.y) + ", w " +
                               std::to_string(rect.w) + ", h " + std::to_string(rect.h) +
                               "; each must be 0 to " + std::to_string(static_cast<int>(limit)) + ").");
    atlas.Frames.push_back(rect);

    // Only logs; the rectangle stays as read, with width and height not swapped.
    if (auto rotated = value.find("rotated");
        rotated != value.end() && rotated->is_boolean() && rotated->get<bool>())
        Log::Write(*Log::For("Content.Atlas"), TexturePackerAtlasParserLog::RotatedFrame, entry.Name);

    Vector trim;
    if (const nlohmann::json* offset = FindObject(value, "spriteSourceSize")) {
        trim = Vector{ReadFloat(*offset, "x"), ReadFloat(*offset, "y")};
        // One frame with an offset sets the flag for the whole atlas, and later frames never clear
        // it.
        if (trim.X != 0 || trim.Y != 0) atlas.HasTrimOffsets = true;
    }
    // Appended even without "spriteSourceSize", to keep the indices in step with Frames.
    atlas.TrimOffsets.push_back(trim);

    if (const nlohmann::json* source = FindObject(value, "sourceSize")) {
        const Vector size{ReadFloat(*source, "w"), ReadFloat(*source, "h")};
        if (!inRange(size.X) || !inRange(size.Y))
            throw InvalidDataError("TexturePacker frame \"" + entry.Name +
                                   "\" has a source size out of range (w " + std::to_string(size.X) + ", h " +
                                   std::to_string(size.Y) + ").");
        atlas.SourceSizes.push_back(size);
        // Width and height grow separately: sizes 64x32 and 40x80 raise the maxima to at least 64
        // and 80, a size neither frame has.
        atlas.MaxSourceWidth = std::max(atlas.MaxSourceWidth, size.X);
        atlas.MaxSourceHeight = std::max(atlas.MaxSourceHeight, size.Y);
    } else {
        // Without "sourceSize" the packed size stands in, and the maxima are left untouched.
        atlas.SourceSizes.push_back(Vector{rect.w, rect.h});
    }
    frameSizes.push_back(Vector{rect.w, rect.h});
}

float TexturePackerAtlasParser::ReadFloat(const nlohmann::json& object, std::string_view propertyName) {
    auto found = object.find(propertyName);
    if (found == object.end() || !found->is_number()) return 0.0f;
    // Read as a double first, so that the range can be tested before narrowing.
    const double value = found->get<double>();
    // Narrowing beyond the float range is undefined in C++; give the infinity a float reader would.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    // Whole numbers up to 16384 survive the narrowing exactly; fractions may be rounded.
    return static_cast<float>(value);
}

}  // namespace corvx
