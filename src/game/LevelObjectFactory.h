// The loaders of level objects, found by element name. Each mechanism family registers itself once
// (LevelObjectFactory::Register with a Family: its element names, its loader, its cap and its work, and
// whether its bodies are built before the rest); the application fills one factory as the mechanism
// catalog (app/MechanismCatalogInstall.cpp, one line a family) and hands it to the scene in
// LevelMechanismServices. The scene copies it and registers its own families (anchors, stars, monsters),
// so game/ never names a mechanism type. The object walk (game/GameSceneElementLoaders.cpp) loads exactly
// the names registered here and the tutorial elements.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "game/LevelPlacement.h"

namespace corvx {

class MechanismContext;

class LevelObjectFactory {
public:
    // Builds the element's object into the scene through the context (a mechanism registers itself
    // with MechanismContext::AddMechanism); the placement carries the scale and the offsets.
    using Loader = std::function<void(MechanismContext& context, const pugi::xml_node& element,
                                      const LevelPlacement& placement)>;

    // One family of level objects, registered once.
    struct Family {
        std::string name;                   // the family's folder under src/mechanisms/ (or the scene's part)
        std::vector<std::string> elements;  // the element names it loads
        // How many of its elements one level may hold, all names together: the object walk loads the
        // first `cap` in document order and leaves the rest out with one log line. 0: no cap.
        std::size_t cap = 0;
        // The work of `cap` elements in one tick and its frame, in the budget's units of half a millisecond
        // (measured in the window: bench/GameWindowBench.cpp, CORVX_BENCH_COSTS=1); each element weighs
        // work / cap against the level's budget (LevelWork::Budget()).
        double work = 0;
        // What drawing one element asks beyond work / cap, from the element's own sizes (a disc's size, a
        // bulb's lit radius, a belt's length and width), in the same ticks; none: every element of the
        // family draws alike and `work` counts it.
        std::function<double(const pugi::xml_node& element)> drawing{};
        // Bodies that other objects refer to by number: built before the rest.
        bool firstPass = false;
        Loader loader;  // loads any of its elements
        // For bodies anchors name by number (INumberedBody): each element name with the attribute that
        // carries its number. The object walk notes the numbers before the bodies are built.
        std::map<std::string, std::string, std::less<>> numberAttributes{};
    };

    // Registers the family; a later family with one of its element names replaces that name.
    void Register(Family family);

    // Makes (and adds to the level) a family's mechanism in the role `Role` for another family's object
    // to join before any element of the family has loaded (a ghost's bubble joins the level's bubbles).
    using KeeperMaker = std::function<void(MechanismContext& context)>;
    template <class Role>
    void RegisterKeeper(KeeperMaker make) {
        keepers[std::type_index(typeid(Role))] = std::move(make);
    }
    // The maker of the role's keeper; none.
    const KeeperMaker* KeeperFor(std::type_index role) const;
    // The families in registration order.
    const std::vector<Family>& Families() const { return families; }

    // The element name is registered.
    bool Has(std::string_view elementName) const;
    // Runs the loader of the element's name; false when none is registered.
    bool Load(MechanismContext& context, const pugi::xml_node& element,
              const LevelPlacement& placement) const;

    // The cap of an element name: its family, the cap, its work and what an element's sizes add to it.
    struct Cap {
        std::string family;
        std::size_t limit = 0;
        double work = 0;
        std::function<double(const pugi::xml_node& element)> drawing{};
    };
    // Caps element names the walk collects without a loader (the tutorial elements); replaces their cap.
    void Limit(std::string elementName, std::string family, std::size_t limit, double work);
    // The cap of the element name; none when it has no cap.
    const Cap* CapFor(std::string_view elementName) const;
    // The element name belongs to a family built before the rest.
    bool IsFirstPass(std::string_view elementName) const;
    // The attribute that carries the number of the element's body (Family::numberAttributes); none.
    const std::string* NumberAttributeOf(std::string_view elementName) const;

    // "tutorial01" to "tutorial11" and "tutorialText": collected and handed over last.
    static bool IsTutorialElement(std::string_view elementName);

private:
    struct Entry {
        std::size_t family = 0;  // index in `families`
    };
    std::vector<Family> families;
    std::map<std::string, Entry, std::less<>> byName;
    std::map<std::string, Cap, std::less<>> caps;
    std::map<std::type_index, KeeperMaker> keepers;
};

}  // namespace corvx
