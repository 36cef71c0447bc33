// The object walk of a level file: every element of every layer goes, by its name, to the loader
// registered for it; bodies that others refer to are built in a first pass, tutorials last.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "core/ParsingHelpers.h"
#include "game/CandyContext.h"
#include "levels/LevelCandyStart.h"
#include "levels/LevelElementLog.h"

namespace corvx {

namespace {

// The end a rope of the anchor will be tied to, as one name however the file spells the number: a bomb,
// an axe or a light bulb by its number (trimmed, any case), else the candy whose number matches (the first
// candy when none does, as the anchor's loader falls back to it).
std::string RopeEndKey(const pugi::xml_node& anchor, const std::vector<std::shared_ptr<CandyContext>>& candies,
                       const std::function<std::shared_ptr<CandyContext>(const std::optional<std::string>&)>&
                           findCandy) {
    const auto canonical = [](std::string_view number) {
        std::string key(ParsingHelpers::Trim(number));
        for (char& c : key) c = ParsingHelpers::ToLowerAscii(c);
        return key;
    };
    const GrabElement g = GrabElement::Read(anchor);
    if (g.bindBulb) return "bulb " + canonical(g.bulbNumber);
    std::string prefix;
    if (g.bombed && g.bombNumber) prefix += "bomb " + canonical(*g.bombNumber) + " or ";
    if (g.axeNumber) prefix += "axe " + canonical(*g.axeNumber) + " or ";
    const std::shared_ptr<CandyContext> candy = findCandy(g.candyNumber);
    for (size_t i = 0; i < candies.size(); ++i)
        if (candies[i] == candy) return prefix + "candy " + std::to_string(i);
    return prefix + "candy 0";
}

}  // namespace

void GameScene::LoadObjectsFromMap(const pugi::xml_node& root, float scale, float xOffset, float offsetY,
                                   float mapOffsetX, float mapOffsetY) {
    const LevelPlacement placement{scale, xOffset + mapOffsetX, offsetY + mapOffsetY};

    // Every element of every layer in document order, up to the element limit. Each anchor ("grab")
    // ties at most one rope, so capping the anchors caps the ropes: in all, and on the one body its rope
    // ends on, however the file spells that body's number. Each capped family (LevelObjectFactory::Limit)
    // keeps its first elements up to its cap.
    std::vector<pugi::xml_node> elements;
    size_t anchors = 0;
    std::map<std::string, size_t, std::less<>> anchorsPerCandy;
    bool ropeLimitLogged = false;
    std::map<std::string, size_t, std::less<>> perFamily;
    const auto findCandy = [this](const std::optional<std::string>& number) { return FindCandyByNumber(number); };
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
            if (std::string_view(element.name()) == "grab") {
                size_t& onCandy = anchorsPerCandy[RopeEndKey(element, sceneBodies.candies, findCandy)];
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
