// libFuzzer target: the texture atlas frame-list parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "content/TexturePackerAtlasParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        corvx::TexturePackerAtlasParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        // Rejected input is the expected outcome for most inputs; only crashes and leaks matter here.
    }
    return 0;
}
