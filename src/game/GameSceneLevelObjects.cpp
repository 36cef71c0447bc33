// The object walk of a level file: every element of every layer goes, by its name, to the loader
// registered for it; bodies that others refer to are built in a first pass, tutorials last.
#include <vector>

#include "core/Log.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"

namespace corvx {

void GameScene::LoadObjectsFromMap(const pugi::xml_node& root, float scale, float xOffset, float offsetY,
                                   float mapOffsetX, float mapOffsetY) {
    const LevelPlacement placement{scale, xOffset + mapOffsetX, offsetY + mapOffsetY};

    // Every element of every layer in document order, up to the element limit.
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling()) {
        if (layer.type() != pugi::node_element) continue;
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) continue;
            if (elements.size() >= GameSceneLimits::MaxLevelElements) {
                Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::TooManyElements,
                           GameSceneLimits::MaxLevelElements);
                break;
            }
            elements.push_back(element);
        }
        if (elements.size() >= GameSceneLimits::MaxLevelElements) break;
    }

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
