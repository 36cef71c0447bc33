// libFuzzer target: a level document as the game meets it: the playtest file checks, the resource scan
// of the level and its element walk. Deeply nested documents are part of the seed corpus.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "app/playtest/CustomLevelFile.h"
#include "levels/LevelResourceScanner.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    XmlContent root;
    std::string error;
    if (CustomLevelFile::TryParse(bytes, "fuzz.xml", root, error))
        (void)CustomLevelFile::HasCandy(root.Root());

    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size())) return 0;
    try {
        (void)LevelResourceScanner::GetRequiredResources(document.document_element(), 0);
    } catch (const std::exception&) {
        // A refused document is a fine outcome; a crash or a hang is not.
    }
    return 0;
}
