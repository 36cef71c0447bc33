// The object walk of a level file: every element of every layer goes, by its name, to the loader
// registered for it; bodies that others refer to are built in a first pass, tutorials last.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "levels/LevelCandyStart.h"

namespace corvx {

void GameScene::LoadObjectsFromMap(const pugi::xml_node& root, float scale, float xOffset, float offsetY,
                                   float mapOffsetX, float mapOffsetY) {
    const LevelPlacement placement{scale, xOffset + mapOffsetX, offsetY + mapOffsetY};

    // Every element of every layer in document order, up to the element limit. Each anchor ("grab")
    // ties at most one rope, so capping the anchors caps the ropes: in all, and on one candy as the
    // file names it (its candyNumber; none is the first candy).
    std::vector<pugi::xml_node> elements;
    size_t anchors = 0;
    std::map<std::string, size_t, std::less<>> anchorsPerCandy;
    bool ropeLimitLogged = false;
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling()) {
        if (layer.type() != pugi::node_element) continue;
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) continue;
            if (elements.size() >= GameSceneLimits::MaxLevelElements) {
                Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::TooManyElements,
                           GameSceneLimits::MaxLevelElements);
                break;
            }
            if (std::string_view(element.name()) == "grab") {
                size_t& onCandy = anchorsPerCandy[element.attribute("candyNumber").value()];
                if (anchors >= GameSceneLimits::MaxRopes || onCandy >= GameSceneLimits::MaxRopesPerCandy) {
                    if (!ropeLimitLogged)
                        Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::TooManyRopes,
                                   GameSceneLimits::MaxRopes, GameSceneLimits::MaxRopesPerCandy);
                    ropeLimitLogged = true;
                    continue;
                }
                ++anchors;
                ++onCandy;
            }
            elements.push_back(element);
        }
        if (elements.size() >= GameSceneLimits::MaxLevelElements) break;
    }

    // A candy that starts in a lantern gets no rope from the anchors; the lantern's loader takes it in.
    if (!sceneBodies.candies.empty() && LevelCandyStart::InLantern(root))
        sceneBodies.candies.front()->Lifecycle.Attachments.CaptureInLantern();

    for (const pugi::xml_node& element : elements)
        if (LevelObjectFactory::IsFirstPassElement(element.name())) factory.Load(context, element, placement);

    std::vector<pugi::xml_node> tutorials;
    for (const pugi::xml_node& element : elements) {
        const std::string_view name = element.name();
        if (LevelObjectFactory::IsFirstPassElement(name)) continue;
        if (LevelObjectFactory::IsTutorialElement(name)) {
            tutorials.push_back(element);
            continue;
        }
        if (LevelObjectFactory::IsObjectElement(name)) factory.Load(context, element, placement);
    }
    LoadTutorials(tutorials, placement);
}

}  // namespace corvx
