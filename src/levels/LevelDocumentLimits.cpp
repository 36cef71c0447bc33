// Applying the bounds on a level document's layers, attributes and texts.
#include "levels/LevelDocumentLimits.h"

#include <string>
#include <utility>
#include <vector>

#include "levels/LevelElementLog.h"

namespace corvx {

// The result is a view into the given text, so it lives only as long as that text does. A text
// that fits comes back whole. With "abcé" (five bytes, the last two being é) and a limit of 4, the
// cut falls inside é, steps back to 3 and leaves "abc".
std::string_view LevelDocumentLimits::CutText(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // The byte at the cut is the first one dropped; it can be read because the text is longer than
    // the limit here.
    std::size_t cut = bytes;
    // Step back over continuation bytes (10xxxxxx) so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::size_t LevelDocumentLimits::BytesFor(std::string_view attribute) {
    return attribute == "levelName" ? MaxNameBytes : MaxAttributeBytes;
}

namespace {

// The running state of one document. The count carries over from element to element, and each
// logged flag holds its bound to a single line however many elements pass it.
struct Walk {
    std::string_view file;
    std::size_t levelAttributes = 0;
    bool elementLogged = false, levelLogged = false, textLogged = false, changed = false;

    // Keeps the element's first `keep` attributes: the others go in one pass (removing them one by one
    // walks the list for each).
    void KeepAttributes(pugi::xml_node element, std::size_t keep) {
        // Names and values are copied out first, since removing the attributes ends the life of
        // the strings they point to.
        std::vector<std::pair<std::string, std::string>> kept;
        for (pugi::xml_attribute a = element.first_attribute(); a && kept.size() < keep;
             a = a.next_attribute())
            kept.emplace_back(a.name(), a.value());
        element.remove_attributes();
        for (const auto& [name, value] : kept)
            element.append_attribute(name.c_str()).set_value(value.c_str());
        changed = true;
    }

    void Bound(pugi::xml_node element) {
        std::size_t count = 0;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) ++count;
        std::size_t keep = count;
        if (keep > LevelDocumentLimits::MaxElementAttributes) {
            keep = LevelDocumentLimits::MaxElementAttributes;
            if (!elementLogged)
                LevelElementLog::Write(LevelDocumentLog::Category, LevelDocumentLog::TooManyAttributes, file,
                                       element, count, LevelDocumentLimits::MaxElementAttributes,
                                       LevelDocumentLimits::MaxElementAttributes);
            elementLogged = true;
        }
        // This cannot wrap below zero: each element adds at most the room it was given, so the
        // total stops at the limit. With 65530 kept, an element with ten attributes keeps six, and
        // the elements after it keep none.
        const std::size_t room = LevelDocumentLimits::MaxLevelAttributes - levelAttributes;
        if (keep > room) {
            keep = room;
            if (!levelLogged)
                LevelElementLog::Write(LevelDocumentLog::Category, LevelDocumentLog::LevelTooManyAttributes,
                                       file, element, LevelDocumentLimits::MaxLevelAttributes);
            levelLogged = true;
        }
        // The lines above are written before this removal because they read the element's "x" and
        // "y", which may be among the attributes dropped. Texts are measured afterwards, so only
        // kept attributes are checked.
        if (keep < count) KeepAttributes(element, keep);
        levelAttributes += keep;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view value = a.value();
            const std::size_t limit = LevelDocumentLimits::BytesFor(a.name());
            if (value.size() <= limit) continue;
            // Copied, because the cut view points into the attribute's own text, which is replaced
            // below.
            const std::string kept(LevelDocumentLimits::CutText(value, limit));
            if (!textLogged)
                LevelElementLog::Write(LevelDocumentLog::Category, LevelDocumentLog::TextCut, file, element,
                                       a.name(), value.size(), limit, kept.size());
            textLogged = true;
            a.set_value(kept.c_str());
            changed = true;
        }
    }
};

}  // namespace

// The root is bounded first, then each layer followed by its elements, in document order, so the
// level's attribute allowance goes to the earliest ones.
bool LevelDocumentLimits::Apply(pugi::xml_node root, std::string_view file) {
    if (!root) return false;
    Walk walk{file};
    walk.Bound(root);
    std::size_t layers = 0;
    for (pugi::xml_node layer = root.first_child(); layer;) {
        const pugi::xml_node next = layer.next_sibling();
        if (layer.type() != pugi::node_element) {
            layer = next;
            continue;
        }
        // Only element nodes count, so comments between layers use up nothing. The 257th layer is
        // the first one refused, and it is logged while it is still in the document.
        if (++layers > MaxLayers) {
            LevelElementLog::Write(LevelDocumentLog::Category, LevelDocumentLog::TooManyLayers, file, layer,
                                   MaxLayers);
            // The rest go from the end backwards: each removal then finds its node at once.
            while (root.last_child() != layer) root.remove_child(root.last_child());
            // The loop above stops with this layer as the last child, so it goes last.
            root.remove_child(layer);
            walk.changed = true;
            break;
        }
        walk.Bound(layer);
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling())
            if (element.type() == pugi::node_element) walk.Bound(element);
        layer = next;
    }
    return walk.changed;
}

}  // namespace corvx
