// libFuzzer target: the PNG header check that runs before any picture is decoded. Whatever the bytes,
// an accepted picture has a size a texture of this game can have, and a refusal names the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/ImageHeader.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto claimed = ImageHeader::ReadPngSize(bytes);
    try {
        const ImageHeader::Size size = ImageHeader::CheckPng(bytes, "fuzz.png");
        if (!claimed || size.width != claimed->width || size.height != claimed->height) std::abort();
        if (size.width < 1 || size.height < 1 || size.width > ImageHeader::MaxSide ||
            size.height > ImageHeader::MaxSide)
            std::abort();
    } catch (const ImageRefusedError& refused) {
        if (std::string(refused.what()).rfind("fuzz.png ", 0) != 0) std::abort();
    }
    return 0;
}
