// libFuzzer target: the picture size list "image_dimensions.json" in any text encoding, and the text
// decoder content files go through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/HeadlessAssetPlatform.h"
#include "content/ContentPaths.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ContentPaths::DecodeText(bytes);
    try {
        for (const auto& [name, picture] : HeadlessAssetPlatform::ParseManifest(bytes))
            if (picture.width < 0 || picture.height < 0) std::abort();
    } catch (const std::exception&) {
        // Refused with a message: the expected outcome for most inputs.
    }
    return 0;
}
