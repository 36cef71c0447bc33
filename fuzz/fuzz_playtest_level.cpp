// libFuzzer target: the playtest level file as a playtest session meets it on every save: read from a real
// file, checked, scanned for the resources it needs under each theme and season, and the reload kind
// decided against what the previous version of the level had loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTempFolder.h"
#include "app/playtest/CustomLevelFile.h"
#include "app/playtest/CustomLevelWatcher.h"
#include "content/PackConfig.h"
#include "levels/LevelResourceScanner.h"

using namespace corvx;

namespace {

const std::filesystem::path& LevelPath() {
    static const std::filesystem::path path = fuzz::TempFolder() / "level.xml";
    return path;
}

// Two packs with backgrounds of their own, so the scan's pack-dependent names are reached without
// reading the content's pack files.
void PutPacksInPlace() {
    PackDefinition first;
    first.LevelCount = 6;
    first.BoxBackgrounds = {"bgr_01_p1", "bgr_01_p2", ""};
    first.BoxCovers = {"bgr_01_cover", ""};
    PackDefinition second = first;
    second.BoxBackgrounds = {"bgr_02_p1", ""};
    second.EarthBg = true;
    PackConfig::ReplacePacks({first, second});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(LevelPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    XmlContent root;
    std::string error;
    if (!CustomLevelFile::TryLoad(LevelPath().string(), root, error)) {
        // A refusal always says why.
        if (error.empty()) std::abort();
        return 0;
    }
    PutPacksInPlace();
    const std::set<std::string> shippedLevel{"bgr_01_p1", "bgr_01_p2", "obj_candy_01_new", "char_animations"};
    try {
        for (const int32_t pack : {0, 1, 7}) {
            for (const bool vantrel : {false, true}) {
                LevelScanSettings settings;
                settings.vantrel = vantrel;
                settings.xmas = vantrel;
                settings.selectedCandy = pack;
                const std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(
                    root.Root(), pack, settings, LevelPath().string());
                // Each name once.
                const std::set<std::string> names(required.begin(), required.end());
                if (names.size() != required.size()) std::abort();
                // What the level itself needs is already loaded when it is saved again unchanged.
                if (CustomLevelReloadDecision::Decide(&required, &names) != CustomLevelReloadKind::Instant)
                    std::abort();
                (void)CustomLevelReloadDecision::Decide(&required, &shippedLevel);
            }
        }
    } catch (const std::exception&) {
        // A refused document is a fine outcome; a crash or a hang is not.
    }
    PackConfig::Reset();
    return 0;
}
