// libFuzzer target: the monster skin manifest ("animations/mimbo_skins.json"), read from a real content
// folder as the game reads it. Whatever the file holds, the registry answers with the skins it could
// read (possibly none), each with an id and an animation file, and never crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "FuzzTempFolder.h"
#include "content/ContentPaths.h"
#include "content/FileContentStore.h"
#include "platform/PlatformServices.h"
#include "presentation/MimboSkinRegistry.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::TempFolder() / ContentPaths::AnimationsFolder;
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / MimboSkinRegistry::ManifestFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PlatformServices::ContentStore = std::make_shared<FileContentStore>(fuzz::TempFolder().string());
    MimboSkinRegistry::Reset();
    try {
        for (const MimboSkinDefinition& skin : MimboSkinRegistry::Skins())
            if (skin.Id.empty() || skin.AnimationXmlPath.empty()) std::abort();
    } catch (const std::exception&) {
        // The registry logs a broken manifest and keeps what it read; an exception out of it is fine
        // for the fuzzer, a crash is not.
    }
    MimboSkinRegistry::Reset();
    PlatformServices::ContentStore.reset();
    return 0;
}
