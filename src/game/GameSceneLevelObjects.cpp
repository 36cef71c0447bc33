// The object walk of a level file: every element of every layer goes, by its name, to the loader
// registered for it; bodies that others refer to are built in a first pass, tutorials last.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelCandyStart.h"
#include "levels/LevelElementLog.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

void GameScene::LoadObjectsFromMap(const pugi::xml_node& root, float scale, float xOffset, float offsetY,
                                   float mapOffsetX, float mapOffsetY) {
    const LevelPlacement placement{scale, xOffset + mapOffsetX, offsetY + mapOffsetY};

    // Every element of every layer in document order, up to the element limit; each capped family
    // (LevelObjectFactory::Limit) keeps its first elements up to its cap.
    std::vector<pugi::xml_node> elements;
    std::map<std::string, size_t, std::less<>> perFamily;
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling()) {
        if (layer.type() != pugi::node_element) continue;
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) continue;
            if (elements.size() >= GameSceneLimits::MaxLevelElements) {
                Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::TooManyElements,
                           GameSceneLimits::MaxLevelElements);
                break;
            }
            if (const LevelObjectFactory::Cap* cap = factory.CapFor(element.name())) {
                size_t& count = perFamily[cap->family];
                if (count >= cap->limit) {
                    if (count++ == cap->limit)
                        LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyOfFamily,
                                               context.LevelFileName(), element, cap->limit, cap->family);
                    continue;
                }
                ++count;
            }
            elements.push_back(element);
        }
        if (elements.size() >= GameSceneLimits::MaxLevelElements) break;
    }

    // A candy that starts in a lantern gets no rope from the anchors; the lantern's loader takes it in.
    if (!sceneBodies.candies.empty() && LevelCandyStart::InLantern(root))
        sceneBodies.candies.front()->Lifecycle.Attachments.CaptureInLantern();

    // Bombs, axes and light bulbs join the candy list: together with the candies they stay within its
    // limit, since the candies' collision pass pairs every one with every other.
    bool candyLimitLogged = false;
    for (const pugi::xml_node& element : elements) {
        if (!LevelObjectFactory::IsFirstPassElement(element.name())) continue;
        if (sceneBodies.candies.size() >= GameSceneLimits::MaxCandyBodies) {
            if (!candyLimitLogged)
                LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyCandyBodies,
                                       context.LevelFileName(), element, GameSceneLimits::MaxCandyBodies);
            candyLimitLogged = true;
            continue;
        }
        factory.Load(context, element, placement);
    }

    // Each anchor ("grab") ties at most one rope, so capping the anchors caps the ropes: in all, and on
    // the one body a rope ends on (once the bombs, axes and bulbs are built), however the file spells
    // that body's number.
    size_t anchors = 0;
    std::map<const ConstrainedPoint*, size_t> anchorsPerCandy;
    bool ropeLimitLogged = false;
    std::vector<pugi::xml_node> tutorials;
    for (const pugi::xml_node& element : elements) {
        const std::string_view name = element.name();
        if (LevelObjectFactory::IsFirstPassElement(name)) continue;
        if (name == "grab") {
            size_t& onCandy = anchorsPerCandy[RopeEndOf(GrabElement::Read(element), true).get()];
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
        if (LevelObjectFactory::IsTutorialElement(name)) {
            tutorials.push_back(element);
            continue;
        }
        if (LevelObjectFactory::IsObjectElement(name)) factory.Load(context, element, placement);
    }
    LoadTutorials(tutorials, placement);
}

}  // namespace corvx
