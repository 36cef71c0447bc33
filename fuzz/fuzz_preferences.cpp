// Fuzzes the readers of the preference and save slot files: the slot file name parser and the JSON
// reader, checking that whatever the reader accepts is written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonNesting.h"
#include "save/Preferences.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    int32_t slot = -1;
    if (Preferences::TryParseBoxSlotFromFileName(text, slot)) {
        if (slot < 0) std::abort();
    }

    PreferenceTable global, box;
    try {
        Preferences::DeserializeFromJsonRouted(text, global, box);
    } catch (const nlohmann::json::exception&) {
        return 0;
    } catch (const JsonTooDeepError&) {
        return 0;
    }
    for (const auto& [key, value] : box)
        if (!Preferences::IsGameDataKey(key)) std::abort();

    // Both tables go through the writer and the reader again; nothing may change, and nothing may be
    // converted a second time.
    PreferenceTable global2, box2;
    const bool globalConverted =
        Preferences::DeserializeFromJsonRouted(Preferences::SerializeToJson(global), global2, box2);
    const bool boxConverted =
        Preferences::DeserializeFromJsonRouted(Preferences::SerializeToJson(box), global2, box2);
    if (globalConverted || boxConverted || global2 != global || box2 != box) std::abort();
    return 0;
}
