// Reading a PNG's header chunk and refusing sizes no texture of this game has.
#include "core/ImageHeader.h"

#include <algorithm>
#include <array>

namespace corvx {

namespace {

// Reads a picture's size from the first 24 bytes of a PNG, before any pixel data is looked at.
// ReadPngSize judges only the format and returns whatever numbers the header holds, even 0;
// CheckPng builds on it, adds the range test and turns both kinds of failure into an exception.
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The caller must make sure that at + 3 lies inside the span. Each byte is widened to unsigned
// before its shift, so a high byte of 0x80 or more cannot reach a sign bit; 00 00 04 00 gives
// 1024.
uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

}  // namespace

std::optional<ImageHeader::Size> ImageHeader::ReadPngSize(std::span<const uint8_t> bytes) {
    // Signature (8), then the first chunk: length (4) = 13, type "IHDR" (4), width (4), height (4).
    if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return std::nullopt;
    if (BigEndian32(bytes, 8) != 13 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
        return std::nullopt;
    return Size{BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
}

ImageHeader::Size ImageHeader::CheckPng(std::span<const uint8_t> bytes, std::string_view fileName) {
    const std::optional<Size> size = ReadPngSize(bytes);
    if (!size) throw ImageRefusedError(std::string(fileName) + " is not a PNG image");
    if (size->width < 1 || size->height < 1 || size->width > MaxSide || size->height > MaxSide)
        throw ImageRefusedError(std::string(fileName) + " claims " + std::to_string(size->width) + "x" +
                                std::to_string(size->height) +
                                " pixels; the largest picture this game can use is " +
                                std::to_string(MaxSide) + "x" + std::to_string(MaxSide));
    return *size;
}

}  // namespace corvx
