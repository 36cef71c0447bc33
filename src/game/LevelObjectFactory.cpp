// The registered families of level objects: their loaders by element name, their caps and first pass.
#include "game/LevelObjectFactory.h"

#include <utility>

namespace corvx {

// Stores families of loaders and finds them by element name. The name map holds an index into the
// family list, so the latest registration of a name wins and the lookups for loading, first pass
// and number attribute all follow it. Caps live in a map of their own, which Limit can fill for
// names that have no loader.
void LevelObjectFactory::Register(Family family) {
    const std::size_t index = families.size();
    for (const std::string& element : family.elements) {
        byName[element] = Entry{index};
        // A family without a cap also clears one left by an earlier registration of the same name.
        if (family.cap > 0)
            caps[element] = Cap{family.name, family.cap, family.work, family.drawing};
        else
            caps.erase(element);
    }
    // Moved only after the loop has read it; it lands at the index taken above.
    families.push_back(std::move(family));
}

bool LevelObjectFactory::Has(std::string_view elementName) const {
    return byName.find(elementName) != byName.end();
}

void LevelObjectFactory::Limit(std::string elementName, std::string family, std::size_t limit, double work) {
    caps[std::move(elementName)] = Cap{std::move(family), limit, work, {}};
}

const LevelObjectFactory::Cap* LevelObjectFactory::CapFor(std::string_view elementName) const {
    const auto found = caps.find(elementName);
    // Points into the map, so a later Register or Limit for this name can change or remove what it
    // refers to.
    return found == caps.end() ? nullptr : &found->second;
}

bool LevelObjectFactory::IsFirstPass(std::string_view elementName) const {
    const auto found = byName.find(elementName);
    return found != byName.end() && families[found->second.family].firstPass;
}

const std::string* LevelObjectFactory::NumberAttributeOf(std::string_view elementName) const {
    const auto found = byName.find(elementName);
    if (found == byName.end()) return nullptr;
    const auto& attributes = families[found->second.family].numberAttributes;
    const auto attribute = attributes.find(elementName);
    return attribute == attributes.end() ? nullptr : &attribute->second;
}

bool LevelObjectFactory::Load(MechanismContext& context, const pugi::xml_node& element,
                              const LevelPlacement& placement) const {
    const auto found = byName.find(std::string_view(element.name()));
    if (found == byName.end()) return false;
    const Loader& loader = families[found->second.family].loader;
    // A family registered without a loader reports false here, although Has is true for its
    // elements.
    if (!loader) return false;
    loader(context, element, placement);
    return true;
}

bool LevelObjectFactory::IsTutorialElement(std::string_view name) {
    if (name == "tutorialText") return true;
    // Exactly two digits must follow the prefix: tutorial07 passes as 7, while tutorial7 is too
    // short and tutorial00 and tutorial12 are out of range.
    if (name.size() != 10 || name.substr(0, 8) != "tutorial") return false;
    const int number = (name[8] - '0') * 10 + (name[9] - '0');
    return name[8] >= '0' && name[8] <= '9' && name[9] >= '0' && name[9] <= '9' && number >= 1 &&
           number <= 11;
}

const LevelObjectFactory::KeeperMaker* LevelObjectFactory::KeeperFor(std::type_index role) const {
    const auto found = keepers.find(role);
    return found == keepers.end() ? nullptr : &found->second;
}

}  // namespace corvx
