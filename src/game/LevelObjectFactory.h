// The loaders of level objects, found by element name. The application fills one of these as the
// mechanism catalog (app/MechanismCatalogInstall.cpp: one line per element a mechanism family loads) and
// hands it to the scene in LevelMechanismServices; the scene copies it and adds its own loaders (anchors,
// stars, the monster), so game/ never names a mechanism type. The dispatch order and which names exist
// at all are fixed by the object walk (GameSceneLevelObjects.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "game/LevelPlacement.h"

namespace corvx {

class MechanismContext;

class LevelObjectFactory {
public:
    // Builds the element's object into the scene through the context (a mechanism registers itself
    // with MechanismContext::AddMechanism); the placement carries the scale and the offsets.
    using Loader = std::function<void(MechanismContext& context, const pugi::xml_node& element,
                                      const LevelPlacement& placement)>;

    // Replaces any loader of the same name.
    void Register(std::string elementName, Loader loader);
    bool Has(std::string_view elementName) const;
    // Runs the loader of the element's name; false when none is registered.
    bool Load(MechanismContext& context, const pugi::xml_node& element,
              const LevelPlacement& placement) const;

    // How many elements of one family a level may hold: the object walk loads the first `limit` in
    // document order and leaves the rest out with one log line. Several element names may share a family.
    struct Cap {
        std::string family;
        std::size_t limit = 0;
        // The work of `limit` elements in one tick, in ticks of the slowest shipped level; each element
        // weighs work / limit against the level's budget (GameSceneLimits::MaxLevelWork).
        double work = 1.0;
    };
    // Caps the element name as one of `family`'s; replaces its earlier cap.
    void Limit(std::string elementName, std::string family, std::size_t limit, double work);
    // The cap of the element name; none when it has no cap.
    const Cap* CapFor(std::string_view elementName) const;

    // Element names the object walk knows; names outside it are ignored.
    static bool IsObjectElement(std::string_view elementName);
    // Bodies that other objects refer to ("lightBulb", "lightbulb", "axe", "bomb"): built first.
    static bool IsFirstPassElement(std::string_view elementName);
    // "tutorial01" to "tutorial11" and "tutorialText": collected and handed over last.
    static bool IsTutorialElement(std::string_view elementName);

private:
    std::map<std::string, Loader, std::less<>> loaders;
    std::map<std::string, Cap, std::less<>> caps;
};

}  // namespace corvx
