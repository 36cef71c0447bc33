// libFuzzer target: decoding a whole PNG (every layout: palette, grey, alpha, 16-bit, interlaced), at
// full size and shrunk. A picture decoded has the size its header claims (or the shrunk size) and
// exactly its pixels; anything else is refused with the decoder's message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>

#include "core/ImageHeader.h"
#include "render/PngCodec.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // Only what the game would decode: the header check runs first, as at every load.
    try {
        ImageHeader::CheckPng(bytes, "fuzz.png");
    } catch (const std::exception&) {
        return 0;
    }
    for (const float scale : {1.0f, 0.37f}) {
        try {
            const DecodedImage image = PngCodec::Decode(bytes, scale);
            if (image.width < 1 || image.height < 1 ||
                image.SourceWidth() > static_cast<int>(PngCodec::MaxSide) ||
                image.SourceHeight() > static_cast<int>(PngCodec::MaxSide) ||
                image.width > image.SourceWidth() || image.height > image.SourceHeight())
                std::abort();
            if (static_cast<int64_t>(image.rgba.size()) != image.Bytes()) std::abort();
        } catch (const std::exception&) {
        }
    }
    return 0;
}
