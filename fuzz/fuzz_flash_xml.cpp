// libFuzzer target: the Flash-XML importer on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "presentation/FlashXmlImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        corvx::FlashXmlImporter::ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        // Refused files are the expected outcome for most inputs; only crashes, hangs and leaks matter.
    }
    return 0;
}
