// The element-name table of the level object walk and the registered loaders.
#include "game/LevelObjectFactory.h"

#include <array>

namespace corvx {

namespace {

constexpr std::array<std::string_view, 32> kObjectElements{
    "lightBulb",    "lightbulb",     "axe",           "bomb",         "gap",      "mouse",     "hand",
    "pipe",         "ants",          "sock",          "load",         "grab",     "star",      "pump",
    "ghost",        "spike1",        "spike2",        "spike3",       "spike4",   "electro",   "bubble",
    "target",       "rocket",        "lantern",       "bouncer1",     "bouncer2", "steamTube", "transporter",
    "conveyorBelt", "rotatedCircle", "pauseSwitcher", "gravitySwitch"};

}  // namespace

void LevelObjectFactory::Register(std::string elementName, Loader loader) {
    loaders[std::move(elementName)] = std::move(loader);
}

bool LevelObjectFactory::Has(std::string_view elementName) const {
    return loaders.find(elementName) != loaders.end();
}

void LevelObjectFactory::Limit(std::string elementName, std::string family, std::size_t limit, double work) {
    caps[std::move(elementName)] = Cap{std::move(family), limit, work};
}

const LevelObjectFactory::Cap* LevelObjectFactory::CapFor(std::string_view elementName) const {
    const auto found = caps.find(elementName);
    return found == caps.end() ? nullptr : &found->second;
}

bool LevelObjectFactory::Load(MechanismContext& context, const pugi::xml_node& element,
                              const LevelPlacement& placement) const {
    const auto found = loaders.find(std::string_view(element.name()));
    if (found == loaders.end() || !found->second) return false;
    found->second(context, element, placement);
    return true;
}

bool LevelObjectFactory::IsFirstPassElement(std::string_view name) {
    return name == "lightBulb" || name == "lightbulb" || name == "axe" || name == "bomb";
}

bool LevelObjectFactory::IsTutorialElement(std::string_view name) {
    if (name == "tutorialText") return true;
    if (name.size() != 10 || name.substr(0, 8) != "tutorial") return false;
    const int number = (name[8] - '0') * 10 + (name[9] - '0');
    return name[8] >= '0' && name[8] <= '9' && name[9] >= '0' && name[9] <= '9' && number >= 1 &&
           number <= 11;
}

bool LevelObjectFactory::IsObjectElement(std::string_view name) {
    if (IsTutorialElement(name)) return true;
    for (std::string_view known : kObjectElements)
        if (known == name) return true;
    return false;
}

}  // namespace corvx
