// libFuzzer target: the desktop's folder settings file (user-dirs.dirs) that picks the Documents folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/SaveFolder.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view home : {std::string_view("/home/player"), std::string_view()}) {
        const std::string folder = SaveFolderPlaces::ParseDocumentsDir(text, home);
        // Only an absolute folder, or nothing, may come out.
        if (!folder.empty() && folder.front() != '/') std::abort();
    }
    return 0;
}
