// Reads a texture atlas frame list (JSON, hash or array form) into a ParsedTexturePackerAtlas.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/ParsedTexturePackerAtlas.h"
#include "core/Log.h"

namespace corvx {

// Content that is present but not what the reader expects.
class InvalidDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TexturePackerAtlasParserLog {
public:
    static constexpr LogEvent RotatedFrame{
        1201, "RotatedFrame", LogLevel::Warning,
        "TexturePacker frame \"{FrameName}\" is rotated - rotation is not supported."};
};

class TexturePackerAtlasParser {
public:
    // The largest coordinate or size of a frame, in pixels.
    static constexpr float MaxFrameExtent = 16384;
    struct FrameEntry {
        std::string Name;
        const nlohmann::json* Value;  // the frame object inside the parsed document
    };

    // Raises InvalidDataError for an empty text, a missing "frames" member, no frames, a frame
    // without a "frame" object and a rectangle or source size that is negative, not finite or beyond
    // MaxFrameExtent; malformed JSON, a root or frame that is not an object raise the JSON
    // reader's errors.
    static ParsedTexturePackerAtlas Parse(std::string_view json);
    // Hash form: sorted by name in UTF-16 code-unit order; array form: in array order, named by
    // "filename", else "name", else the position. Anything else gives no entries.
    static std::vector<FrameEntry> CreateFrameEntries(const nlohmann::json& frames);
    static void ParseFrame(const FrameEntry& entry, ParsedTexturePackerAtlas& atlas,
                           std::vector<Vector>& frameSizes);
    // The number of a member, 0 when it is missing or not a number.
    static float ReadFloat(const nlohmann::json& object, std::string_view propertyName);
};

}  // namespace corvx
