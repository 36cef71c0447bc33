// The size a PNG file claims in its header, read before anything is decoded: a picture larger than any
// texture this game can use is refused by name, so a small hostile file cannot make a decoder allocate
// gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvx {

// Raised for a picture that is no PNG or claims a size past ImageHeader::MaxSide; the message names it.
class ImageRefusedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ImageHeader {
public:
    // The largest texture side this game uploads; its largest picture is under 3000 pixels.
    static constexpr uint32_t MaxSide = 8192;

    struct Size {
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // The width and height of a PNG's header chunk; none when the bytes do not begin with the PNG
    // signature and a whole header chunk.
    static std::optional<Size> ReadPngSize(std::span<const uint8_t> bytes);
    // Throws ImageRefusedError naming `fileName` unless `bytes` are a PNG of at least 1x1 and at most
    // MaxSide on each side.
    static Size CheckPng(std::span<const uint8_t> bytes, std::string_view fileName);
};

}  // namespace corvx
