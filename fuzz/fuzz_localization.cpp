// libFuzzer target: the localization table reader (encodings, JSON, groups) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "content/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    corvx::LocalizationManager::Table table;
    try {
        corvx::LocalizationManager::ReadTable(std::string_view(reinterpret_cast<const char*>(data), size),
                                              table);
    } catch (const std::runtime_error&) {
        if (!table.empty()) __builtin_trap();  // a rejected file must leave no entries behind
    }
    return 0;
}
