// libFuzzer target: the pack list ("packlist.json") and the pack files it names, read from a real content
// folder as the game reads them. An input is the pack list, a line "%%", then the pack file; the pack
// file is written under the default name and as "b.json", so a list may name either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzTempFolder.h"
#include "content/FileContentStore.h"
#include "content/PackConfig.h"
#include "platform/PlatformServices.h"

using namespace corvx;

namespace {

const std::filesystem::path& ContentFolder() {
    return fuzz::TempFolder();
}

void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(ContentFolder() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What every loaded pack must hold, whatever the files said.
void CheckPacks() {
    const auto& packs = PackConfig::Packs();
    for (size_t i = 0; i < packs.size(); ++i) {
        const PackDefinition& pack = packs[i];
        const auto index = static_cast<int32_t>(i);
        if (pack.SaveSlot < 0) std::abort();
        for (const auto* names : {&pack.BoxBackgrounds, &pack.BoxCovers, &pack.MusicPack, &pack.MusicList})
            if (names->empty() || !names->back().empty()) std::abort();
        // A pack with levels always has a cover to show.
        if (pack.LevelCount > 0) (void)PackConfig::GetBoxCoverOrDefault(index);
        (void)PackConfig::GetMusicPackOrDefault(index);
        (void)PackConfig::GetMusicListOrDefault(index);
    }
    (void)PackConfig::PackCount();
    (void)PackConfig::MaxLevelCount();
    (void)PackConfig::LastPackWithLevels();
    (void)PackConfig::GetComingSoonPackIndex();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t separator = input.find("\n%%\n");
    const std::string_view list = input.substr(0, separator);
    const std::string_view packs =
        separator == std::string_view::npos ? std::string_view() : input.substr(separator + 4);
    WriteFile(PackConfig::PackListFileName, list);
    WriteFile(PackConfig::DefaultPacksFileName, packs);
    WriteFile("b.json", packs);

    PlatformServices::ContentStore = std::make_shared<FileContentStore>(ContentFolder().string());
    PackConfig::Reset();
    try {
        CheckPacks();
    } catch (const std::exception&) {
        // A refused pack list or pack file is a fine outcome; a crash or a hang is not.
    }
    PackConfig::Reset();
    PlatformServices::ContentStore.reset();
    return 0;
}
