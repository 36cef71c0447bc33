// Bounds on the text of a level document, applied once as it is read: the layers, the attributes of one
// element and of the whole level, and the bytes of one attribute's text. What is beyond them is taken out
// of the document with one line each naming the file and the first element over, so that neither a
// build nor any restart of the level walks it again (an attribute is found by a walk of its element's
// list, and a long text costs memory and layout wherever it is shown). Shipped levels stay far inside.
#pragma once

#include <cstddef>
#include <string_view>

#include <pugixml.hpp>

#include "core/Log.h"

namespace corvx {

class LevelDocumentLog {
public:
    static constexpr std::string_view Category = "Content.Levels";

    static constexpr LogEvent TooManyLayers{1330, "LevelTooManyLayers", LogLevel::Error,
                                            "Level {Level}: element {Element} at ({X}, {Y}) is beyond the "
                                            "{Limit} layers a level may hold; it and the later "
                                            "layers are left out"};
    static constexpr LogEvent TooManyAttributes{
        1331, "ElementTooManyAttributes", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) carries {Count} attributes, beyond the {Limit} an "
        "element may carry; the first {Limit2} are kept"};
    static constexpr LogEvent LevelTooManyAttributes{
        1332, "LevelTooManyAttributes", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) carries attributes beyond the {Limit} a level may "
        "carry; its later attributes and those of the later elements are left out"};
    static constexpr LogEvent TextCut{
        1333, "LevelTextCut", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Name} of {Bytes} bytes, beyond the {Limit} a "
        "text may hold; the first {Kept} are kept"};
};

class LevelDocumentLimits {
public:
    // Layers of one level (shipped levels hold three).
    static constexpr std::size_t MaxLayers = 256;
    // Attributes of one element (a shipped element carries at most nine) and of the whole level.
    static constexpr std::size_t MaxElementAttributes = 64;
    static constexpr std::size_t MaxLevelAttributes = 65536;
    // Bytes of one attribute's text: a path of the most points a mover holds fits, and the longest
    // shipped text is 26 bytes.
    static constexpr std::size_t MaxAttributeBytes = 4096;
    // Bytes of the level's name ("levelName"): a title line (the longest shipped one is 10).
    static constexpr std::size_t MaxNameBytes = 256;
    // The bytes an attribute of that name may hold.
    static std::size_t BytesFor(std::string_view attribute);

    // Takes out of the document under `root` what is beyond the bounds, with one line for each bound
    // the file passes (naming `file` and the first element over). Its layers' elements and the root and
    // layers themselves are bounded; what lies deeper is read by nothing. Answers whether anything was
    // taken out.
    static bool Apply(pugi::xml_node root, std::string_view file);

    // The text cut to at most `bytes` bytes on a UTF-8 character boundary.
    static std::string_view CutText(std::string_view text, std::size_t bytes);
};

}  // namespace corvx
