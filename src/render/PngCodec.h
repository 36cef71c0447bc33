// PNG files to and from straight RGBA pixels with libpng. Decoding hands the rows to a RowShrinker as
// they come out of the decoder, so a picture shown smaller than its file never exists at full size
// (interlaced files, whose rows come in passes, are the exception).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "render/SdlImageDecodeQueue.h"

namespace corvx {

class PngCodec {
public:
    // The largest side accepted from a file; bigger claims are refused before anything is allocated.
    static constexpr uint32_t MaxSide = 16384;

    // Every PNG layout (palette, grey, with or without alpha or a transparent colour, 16-bit, interlaced)
    // to straight RGBA, shrunk to `scale` (ImageDownscale::ScaledSide) when below 1. Throws
    // std::runtime_error "Could not decode the image." for bytes that are not a whole PNG.
    static DecodedImage Decode(std::span<const uint8_t> bytes, float scale = 1);

    // Writes `image` as an 8-bit RGBA PNG; throws std::runtime_error "Cannot write '<file>': <reason>".
    static void Write(const DecodedImage& image, const std::string& file);
};

}  // namespace corvx
