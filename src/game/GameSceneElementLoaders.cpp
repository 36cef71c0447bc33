// The loaders of the scene's own level elements (rope anchors with the rope built at load, stars, the
// monster, the tutorial elements) and the object walk that hands every element of a level file to its
// loader. Attributes are read through levels/LevelAttributes.h, the readers the resource scan uses too.
#include "game/SceneElementLoaders.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "core/MathHelper.h"
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "game/Grab.h"
#include "game/LevelWork.h"
#include "game/SplitCandyState.h"
#include "game/Star.h"
#include "game/TargetIdleListener.h"
#include "graphics/Texture2D.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelCandyStart.h"
#include "levels/LevelElementLog.h"
#include "levels/MonsterSupport.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "presentation/MenuTheme.h"
#include "presentation/MimboSkinDefinition.h"
#include "presentation/SpecialEvents.h"
#include "presentation/TargetAnimationBackendFactory.h"
#include "visual/GameObject.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// The elements the level-wide reading takes (GameScene::LoadAllLevelMetadata), which the object walk
// passes over.
bool IsLevelWideElement(std::string_view name) {
    return name == "map" || name == "gameDesign" || name == "candy" || name == "candyL" || name == "candyR";
}

bool NumbersMatch(const std::optional<std::string>& own, const std::optional<std::string>& wanted) {
    if (!own || !wanted) return false;
    return ParsingHelpers::EqualsIgnoreAsciiCase(ParsingHelpers::Trim(*own), ParsingHelpers::Trim(*wanted));
}

// A body's number as the rope lookups match it: ignoring case and outer spaces.
std::string SpeltNumber(std::string_view number) {
    std::string spelt;
    for (const char c : ParsingHelpers::Trim(number))
        spelt += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return spelt;
}

// The anchor attributes that name a numbered body (INumberedBody) rather than a candy: a body the
// anchor is bound to (it falls back to the last of its kind), else one tried before the candy number
// in this order.
constexpr std::string_view kBoundNumber = "bulbNumber";
constexpr std::string_view kFirstNumber = "bombNumber";
constexpr std::string_view kSecondNumber = "axeNumber";

// The numbers of the numbered bodies a level's anchors may name, by their number attribute, before
// they are built.
struct NamedBodies {
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> byAttribute;
    bool Has(std::string_view attribute, std::string_view number) const {
        const auto found = byAttribute.find(attribute);
        return found != byAttribute.end() && found->second.contains(number);
    }
};

// The body an anchor's rope ends on, found as RopeEndOf finds it but before the numbered bodies are
// built: what the budget counts a body's ropes by (a kind, then the body's number).
std::string RopeBodyKey(const GrabElement& g, const NamedBodies& named, const SceneBodies& bodies) {
    std::string key;
    const auto keyed = [&key](std::string_view kind, std::string_view number) {
        key.append(kind);
        key.append(number);
        return key;
    };
    const auto numbered = [&keyed](std::string_view attribute, std::string_view number) {
        return keyed("n" + std::string(attribute) + ":", number);
    };
    if (g.bindBulb) {
        const std::string number = SpeltNumber(g.bulbNumber);
        return numbered(kBoundNumber,
                        named.Has(kBoundNumber, number) ? std::string_view(number) : std::string_view());
    }
    if (g.bombed && g.bombNumber) {
        const std::string number = SpeltNumber(*g.bombNumber);
        if (named.Has(kFirstNumber, number)) return numbered(kFirstNumber, number);
    }
    if (g.axeNumber) {
        const std::string number = SpeltNumber(*g.axeNumber);
        if (named.Has(kSecondNumber, number)) return numbered(kSecondNumber, number);
    }
    if (g.candyNumber)
        for (size_t i = 0; i < bodies.candies.size(); ++i)
            if (bodies.candies[i] && NumbersMatch(bodies.candies[i]->candyNumber, g.candyNumber))
                return keyed("c", std::to_string(i));
    // A split candy's chosen half, else the first candy.
    return keyed("p", g.part ? std::string_view(*g.part) : std::string_view());
}

std::shared_ptr<ConstrainedPoint> PointOf(const std::shared_ptr<CandyContext>& candy) {
    return candy && candy->WholeBody ? candy->WholeBody->Point : nullptr;
}

// The body a split candy's anchor holds: the left half for "L", the right half otherwise.
std::shared_ptr<ConstrainedPoint> SplitHalfPoint(const GameScene& scene,
                                                 const std::optional<std::string>& part) {
    if (scene.Bodies().candies.empty()) return nullptr;
    const std::shared_ptr<SplitCandyState>& split = scene.Bodies().candies[0]->Lifecycle.Split();
    if (!split) return nullptr;
    const std::shared_ptr<CandyHalf>& half = part && *part == "L" ? split->leftHalf : split->rightHalf;
    return half && half->body ? half->body->Point : nullptr;
}

std::shared_ptr<Texture2D> SceneTexture(const GameScene& scene, std::string_view name) {
    return scene.textures ? scene.textures(name) : nullptr;
}

MonsterSupportChoice ResolveSupport(int32_t pack, bool winterDecoration, bool vantrelTheme) {
    return MonsterSupport::Resolve(pack, PackPlatform::ForPack(pack), winterDecoration, vantrelTheme);
}

// Whether the level's look (ILevelLook) has its monsters start asleep.
bool MonstersStartAsleep(const MechanismRegistry& mechanisms) {
    for (const auto& look : mechanisms.InRole<ILevelLook>())
        if (look->MonstersStartAsleep()) return true;
    return false;
}

// The Flash-XML skins are drawn at this scale; the classic monster at 1.
constexpr float FlashSkinScale = 1.73f;

// The monster's animation from the monsters' maker; none when there is no maker or it failed (logged).
std::shared_ptr<ITargetAnimationBackend> CreateTargetBackend(const SceneMonsters& monsters,
                                                             int32_t targetType, bool asleep, bool xmas,
                                                             bool winterDecoration, bool greeting,
                                                             bool vantrel) {
    if (!monsters.createTargetBackend) return nullptr;
    try {
        return monsters.createTargetBackend(targetType, asleep, xmas, winterDecoration, greeting, vantrel);
    } catch (const std::exception& ex) {
        Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::TargetAnimationUnavailable, ex.what());
        return nullptr;
    }
}

// The monster's collision box: w and h are half the element's size.
Rectangle MonsterBox(const BaseElement& monster, bool mobile) {
    const float w = static_cast<float>(monster.width / 2);
    const float h = static_cast<float>(monster.height / 2);
    return mobile ? Rectangle{w - 50, h + 10, 75, 3} : Rectangle{w - 56, h + 30, 108, 2};
}

}  // namespace

void SceneElementLoaders::Register() {
    // The scene owns its factory and its loaders, so the loaders' back-link never outlives them. The
    // anchors are weighed by the ropes on each body instead of a cap (LoadObjects).
    scene.factory.Register(
        {.name = "anchors",
         .elements = {"grab"},
         .loader = [this](MechanismContext&, const pugi::xml_node& element, const LevelPlacement& placement) {
             LoadGrab(element, placement);
         }});
    scene.factory.Register(
        {.name = "stars",
         .elements = {"star"},
         .cap = GameSceneLimits::MaxStars,
         .work = GameSceneLimits::StarsWork,
         .loader = [this](MechanismContext&, const pugi::xml_node& element, const LevelPlacement& placement) {
             LoadStar(element, placement);
         }});
    scene.factory.Register(
        {.name = "monsters",
         .elements = {"target"},
         .cap = GameSceneLimits::MaxMonsters,
         .work = GameSceneLimits::MonstersWork,
         .loader = [this](MechanismContext&, const pugi::xml_node& element, const LevelPlacement& placement) {
             LoadTarget(element, placement);
         }});
    // The tutorial elements are collected by the walk and handed over together (LoadTutorials).
    scene.factory.Limit("tutorialText", "tutorials", GameSceneLimits::MaxTutorials,
                        GameSceneLimits::TutorialsWork);
    for (int sign = 1; sign <= 11; ++sign)
        scene.factory.Limit(std::string("tutorial") + (sign < 10 ? "0" : "") + std::to_string(sign),
                            "tutorials", GameSceneLimits::MaxTutorials, GameSceneLimits::TutorialsWork);
}

void SceneElementLoaders::Clear() {
    for (const auto& grab : scene.grabs)
        if (grab) grab->Dispose();
    scene.grabs.clear();
    for (const auto& star : scene.stars)
        if (star) star->Dispose();
    scene.stars.clear();
    scene.targetSupport.reset();
}

std::shared_ptr<CandyContext> SceneElementLoaders::FindCandyByNumber(
    const std::optional<std::string>& number) const {
    if (!number) return nullptr;
    for (const auto& candy : scene.sceneBodies.candies)
        if (candy && NumbersMatch(candy->candyNumber, number)) return candy;
    return nullptr;
}

std::shared_ptr<CandyContext> SceneElementLoaders::FindNumbered(std::string_view attribute,
                                                                const std::string& number) const {
    for (const auto& candy : scene.sceneBodies.candies)
        if (candy && candy->Numbered && candy->Numbered->NumberAttribute() == attribute &&
            NumbersMatch(candy->Numbered->Number(), number))
            return candy;
    return nullptr;
}

std::shared_ptr<ConstrainedPoint> SceneElementLoaders::RopeEndOf(const GrabElement& g, bool quiet,
                                                                 const pugi::xml_node& element) const {
    if (scene.sceneBodies.candies.empty()) return nullptr;
    // The two numbered bodies in their order, else a candy found by number; the bound numbered body
    // when the anchor is bound to one; the chosen half of a split candy; else the first candy.
    std::shared_ptr<ConstrainedPoint> found;
    if (g.bombed && g.bombNumber) found = PointOf(FindNumbered(kFirstNumber, *g.bombNumber));
    if (!found && g.axeNumber) found = PointOf(FindNumbered(kSecondNumber, *g.axeNumber));
    if (!found && g.candyNumber) found = PointOf(FindCandyByNumber(g.candyNumber));
    std::shared_ptr<ConstrainedPoint> end =
        g.bindBulb ? PointOf(scene.sceneBodies.FindNumberedOrLast(kBoundNumber, g.bulbNumber, quiet, element))
                   : found;
    if (!end) end = SplitHalfPoint(scene, g.part);
    if (!end) end = PointOf(scene.sceneBodies.candies[0]);
    return end;
}

void SceneElementLoaders::LoadGrab(const pugi::xml_node& element, const LevelPlacement& placement) {
    const GrabElement g = GrabElement::Read(element);
    const float scale = placement.scale;

    auto grab = std::make_shared<Grab>();
    grab->bombsHighPriority = g.bombsHighPriority;
    grab->holdsLeftHalf = g.part && *g.part == "L";
    const Vector at = placement.Place(g.x, g.y);
    grab->x = at.X;
    grab->y = at.Y;
    grab->discBindingPosition = at;
    grab->discBindingAngle = 0;
    grab->modifiers = (g.invisible ? HookModifiers::Invisible : HookModifiers::None) |
                      (g.IsChain() ? HookModifiers::ChainAnchor : HookModifiers::None);

    if (g.spider) grab->SetSpider(scene.textures);
    grab->ParseMover(element);
    const bool hasMover = grab->mover != nullptr;
    // The pollen drawer lays its dots along the bee's path once the level is built.
    if (hasMover) grab->SetBee(scene.textures);
    grab->hidePath = g.hidePath;
    grab->pollenEveryThirdSegment = !g.path.empty() && g.path[0] == 'R';

    GrabSetup setup;
    setup.gun = g.gun;
    setup.wheel = g.wheel;
    setup.kickable = g.kickable;
    setup.radius = g.radius == -1.0f ? -1.0f : g.radius * scale;
    setup.railLength = g.moveLength * scale;
    setup.hasPath = hasMover;
    setup.vertical = g.moveVertical;
    setup.railOffset = g.moveOffset * scale;
    setup.x = at.X;
    setup.y = at.Y;
    grab->Install(GrabAxisResolver::Resolve(setup, g.kicked));

    const std::shared_ptr<ConstrainedPoint> splitHalf = SplitHalfPoint(scene, g.part);
    if (!g.gun && g.radius == -1.0f && !scene.sceneBodies.candies.empty()) {
        const std::shared_ptr<ConstrainedPoint> end = RopeEndOf(g, false, element);
        const std::shared_ptr<CandyContext> holder = scene.sceneBodies.CandyForPoint(end.get());
        const bool inLantern = holder && holder->Lifecycle.Attachments.InLantern;
        if (end && !inLantern) {
            auto rope = std::make_shared<Bungee>();
            rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, at.X, at.Y, end, end->pos.X, end->pos.Y,
                                                      static_cast<float>(g.length) * scale);
            rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
            if (g.IsChain()) rope->isChain = rope->axeOnly = true;
            grab->SetRope(rope);
            scene.ropes->Register(rope, grab);
            if (grab->mount && g.kicked) grab->mount->Kick(rope.get());
        }
    }

    grab->CreateAxisVisuals(scene.textures);
    grab->CreateRailVisuals(scene.textures);

    if (GunSource* gun = grab->Gun()) {
        std::shared_ptr<ConstrainedPoint> aim =
            splitHalf ? splitHalf
                      : PointOf(scene.sceneBodies.candies.empty() ? nullptr : scene.sceneBodies.candies[0]);
        if (aim) gun->TrackAim(at, aim->pos);
    }
    scene.grabs.push_back(std::move(grab));
}

void SceneElementLoaders::LoadStar(const pugi::xml_node& element, const LevelPlacement& placement) {
    auto star = std::make_shared<Star>();
    for (const auto& look : scene.mechanisms.InRole<ILevelLook>()) look->DressStar(*star);
    const Vector at = placement.Place(element);
    star->x = at.X;
    star->y = at.Y;
    star->timeout = LevelAttributes::Float(element, "timeout");
    star->CreateAnimations(scene.textures);
    star->boundingBox = Star::BoundingBox();
    star->ParseMover(element);
    star->Update(0.0f);
    scene.stars.push_back(std::move(star));
}

void SceneElementLoaders::LoadTarget(const pugi::xml_node& element, const LevelPlacement& placement) {
    // "targetType" 1 is the classic monster, 2.. a skin, anything else the player's choice.
    const int32_t targetType = LevelAttributes::Integer(element, "targetType");
    const int32_t skin = TargetAnimationBackendFactory::SkinIndexForTarget(targetType);
    const bool winterDecoration = SpecialEvents::IsJanuary() && skin == 0;
    const bool vantrel = MenuTheme::IsVantrel();
    const bool asleep = MonstersStartAsleep(scene.mechanisms);
    const bool greeting =
        winterDecoration && scene.targets.empty() && !asleep && scene.monsters.greetingRequested;
    const Vector at = placement.Place(element);

    const MonsterSupportChoice choice = ResolveSupport(scene.packIndex, winterDecoration, vantrel);
    auto support = std::make_shared<Image>();
    if (const std::shared_ptr<Texture2D> texture = SceneTexture(scene, choice.texture)) {
        support->InitWithTexture(texture);
        support->SetDrawQuad(texture->HasQuad(choice.quad) ? choice.quad : 0);
    }
    support->anchor = Anchor::Center;
    support->x = at.X;
    support->y = at.Y + (winterDecoration ? 100.0f : 0.0f);

    const std::shared_ptr<ITargetAnimationBackend> backend = CreateTargetBackend(
        scene.monsters, targetType, asleep, SpecialEvents::IsXmas(), winterDecoration, greeting, vantrel);
    std::shared_ptr<GameObject> monster =
        backend ? std::dynamic_pointer_cast<GameObject>(backend->Element()) : nullptr;
    if (!monster) {
        // No animation: the monster is a still picture of its first frame.
        monster = std::make_shared<GameObject>();
        if (const std::shared_ptr<Texture2D> texture = SceneTexture(scene, "char_animations"))
            monster->InitWithTexture(texture);
        monster->anchor = Anchor::Center;
    }
    const float scale = backend && skin != 0 ? FlashSkinScale : 1.0f;
    monster->scaleX = monster->scaleY = scale;
    monster->x = at.X;
    monster->y = at.Y;
    monster->boundingBox = MonsterBox(*monster, ActivePhysicsConstants::UseMobilePhysicsModel());

    auto target = std::make_shared<TargetContext>(3, MathHelper::RND_RANGE(5, 20));
    if (backend && backend->Element() == monster) {
        if (!scene.monsters.idleListener)
            scene.monsters.idleListener = std::make_shared<TargetIdleListener>(scene.monsters);
        backend->Initialize(scene.monsters.idleListener);
        target->backend = backend;
    }
    target->element = monster;
    target->support = support;
    target->scaleX = target->scaleY = scale;
    scene.targets.push_back(target);

    if (scene.monsters.greetingRequested) {
        const MimboSkinDefinition* skinDefinition =
            target->backend ? target->backend->SkinDefinition() : nullptr;
        if (!asleep && !(skinDefinition && skinDefinition->StartWithGreeting))
            scene.dispatcher->CallObjectSelectorParamafterDelay(
                [this](const DelayedDispatcher::DispatchParam&) { scene.monsters.ShowGreeting(); }, {},
                GameScene::GreetingDelay);
        scene.monsters.greetingRequested = false;
    }
    if (scene.targets.size() == 1) {
        scene.targetSupport = support;
        scene.targetScaleX = target->scaleX;
        scene.targetScaleY = target->scaleY;
    }
}

void SceneElementLoaders::LoadTutorials(const std::vector<pugi::xml_node>& elements,
                                        const LevelPlacement& placement) {
    if (scene.services.loadTutorials)
        scene.services.loadTutorials(scene.context, elements, placement, scene.sceneBodies.twoParts);
}

bool SceneElementLoaders::LoadObjects(const pugi::xml_node& root, float scale, float xOffset, float offsetY,
                                      float mapOffsetX, float mapOffsetY) {
    const LevelPlacement placement{scale, xOffset + mapOffsetX, offsetY + mapOffsetY};

    // Every element of every layer in document order, up to the element limit; each capped family
    // (LevelObjectFactory::Limit) keeps its first elements up to its cap, the tutorial elements their
    // first prompts.
    std::vector<pugi::xml_node> elements;
    std::map<std::string, size_t, std::less<>> perFamily;
    // The rope anchors seen so far on each body.
    std::map<std::string, size_t, std::less<>> ropesOnBody;
    NamedBodies named;
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling())
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (const std::string* attribute = scene.factory.NumberAttributeOf(element.name()))
                named.byAttribute[*attribute].insert(
                    SpeltNumber(element.attribute(attribute->c_str()).value()));
        }
    // The work the kept elements ask, by family, and the element that first takes it past the budget.
    struct FamilyWork {
        double work = 0;
        size_t count = 0;
    };
    std::map<std::string, FamilyWork, std::less<>> workByFamily;
    double work = LevelWork::Candy() * static_cast<double>(scene.sceneBodies.candies.size());
    workByFamily["candies"] = {work, scene.sceneBodies.candies.size()};
    // What the level's settings built before the objects (its water).
    for (const auto& mechanism : scene.Mechanisms()) {
        const double asked = mechanism ? mechanism->SettingsWork() : 0.0;
        if (!(asked > 0)) continue;
        work += asked;
        FamilyWork& of = workByFamily["settings"];
        of.work += asked;
        ++of.count;
    }
    pugi::xml_node firstBeyond;
    const auto weigh = [&](const pugi::xml_node& element, std::string_view family, double weight) {
        work += weight;
        FamilyWork& of = workByFamily[std::string(family)];
        of.work += weight;
        ++of.count;
        // A hair of slack so that a sum of weights element by element still fits.
        if (!firstBeyond && work > LevelWork::Budget() + 1e-9) firstBeyond = element;
    };
    // The tutorial prompt being read: a run of one element name's copies, one a language.
    struct Prompt {
        std::string element;
        std::set<std::string, std::less<>> languages;
        bool kept = false;
    } prompt;
    size_t prompts = 0;
    bool promptsLogged = false, copiesLogged = false;
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling()) {
        if (layer.type() != pugi::node_element) continue;
        // Any child of the root is a layer, but a name the game does not know is most likely a typing
        // error: said, and read all the same.
        const std::string_view layerName = layer.attribute("name").value();
        if (std::string_view(layer.name()) != "layer" ||
            (!ParsingHelpers::EqualsIgnoreAsciiCase(layerName, "settings") && layerName != "objects"))
            LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::LayerUnknown,
                                   scene.context.LevelFileName(), layer, LevelAttributes::Quoted(layerName));
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) continue;
            if (elements.size() >= GameSceneLimits::MaxLevelElements) {
                LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyElements,
                                       scene.context.LevelFileName(), element,
                                       GameSceneLimits::MaxLevelElements);
                break;
            }
            const std::string_view name = element.name();
            if (!LevelObjectFactory::IsTutorialElement(name)) prompt = {};
            if (LevelObjectFactory::IsTutorialElement(name)) {
                const std::string_view language = element.attribute("locale").value();
                if (prompt.element != name || prompt.languages.contains(language)) {
                    prompt = {std::string(name), {}, prompts < GameSceneLimits::MaxTutorials};
                    ++prompts;
                    if (!prompt.kept) {
                        if (!promptsLogged)
                            LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyPrompts,
                                                   scene.context.LevelFileName(), element,
                                                   GameSceneLimits::MaxTutorials);
                        promptsLogged = true;
                    } else if (const LevelObjectFactory::Cap* cap = scene.factory.CapFor(name)) {
                        weigh(element, cap->family, LevelWork::Capped(*cap));
                    }
                }
                if (!prompt.kept) continue;
                if (prompt.languages.size() >= GameSceneLimits::MaxPromptCopies) {
                    if (!copiesLogged)
                        LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyPromptCopies,
                                               scene.context.LevelFileName(), element,
                                               GameSceneLimits::MaxPromptCopies);
                    copiesLogged = true;
                    continue;
                }
                prompt.languages.insert(std::string(language));
            } else if (const LevelObjectFactory::Cap* cap = scene.factory.CapFor(name)) {
                size_t& count = perFamily[cap->family];
                if (count >= cap->limit) {
                    if (count++ == cap->limit)
                        LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyOfFamily,
                                               scene.context.LevelFileName(), element, cap->limit,
                                               cap->family);
                    continue;
                }
                weigh(element, cap->family, LevelWork::Element(*cap, element));
                ++count;
            } else if (name == "grab") {
                // An anchor beyond a body's limit is not weighed: the second pass leaves it out with a line.
                const GrabElement grab = GrabElement::Read(element);
                size_t& onBody = ropesOnBody[RopeBodyKey(grab, named, scene.sceneBodies)];
                if (onBody < GameSceneLimits::MaxRopesPerCandy) {
                    // A rope built at load is as long as the file says; one caught later about its radius.
                    const float length = grab.IsPreAttached() ? static_cast<float>(grab.length) * scale
                                                              : std::max(grab.radius, 0.0f) * scale;
                    weigh(element, "ropes", LevelWork::Rope(length));
                }
                ++onBody;
            }
            elements.push_back(element);
        }
        if (elements.size() >= GameSceneLimits::MaxLevelElements) break;
    }

    // A level is built whole or not at all: one asking more than the budget is refused, naming the
    // element that takes it past and the family that asks the most.
    if (firstBeyond) {
        const auto most =
            std::max_element(workByFamily.begin(), workByFamily.end(),
                             [](const auto& a, const auto& b) { return a.second.work < b.second.work; });
        scene.Outcome().refusal = LevelElementLog::WriteAndTell(
            GameSceneLog::Category, GameSceneLog::BeyondBudget, scene.context.LevelFileName(), firstBeyond,
            LevelWork::Budget(), std::round(work * 100) / 100, most->first,
            std::round(most->second.work * 100) / 100, most->second.count);
        return false;
    }

    // A candy that starts in a lantern gets no rope from the anchors; the lantern's loader takes it in.
    if (!scene.sceneBodies.candies.empty() && LevelCandyStart::InLantern(root))
        scene.sceneBodies.candies.front()->Lifecycle.Attachments.CaptureInLantern();

    // Bombs, axes and light bulbs join the candy list: together with the candies they stay within its
    // limit, since the candies' collision pass pairs every one with every other.
    bool candyLimitLogged = false;
    for (const pugi::xml_node& element : elements) {
        if (!scene.factory.IsFirstPass(element.name())) continue;
        if (scene.sceneBodies.candies.size() >= GameSceneLimits::MaxCandyBodies) {
            if (!candyLimitLogged)
                LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyCandyBodies,
                                       scene.context.LevelFileName(), element,
                                       GameSceneLimits::MaxCandyBodies);
            candyLimitLogged = true;
            continue;
        }
        scene.factory.Load(scene.context, element, placement);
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
        if (scene.factory.IsFirstPass(name)) continue;
        if (name == "grab") {
            size_t& onCandy = anchorsPerCandy[RopeEndOf(GrabElement::Read(element), true).get()];
            if (anchors >= GameSceneLimits::MaxRopes || onCandy >= GameSceneLimits::MaxRopesPerCandy) {
                if (!ropeLimitLogged)
                    LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyRopes,
                                           scene.context.LevelFileName(), element, GameSceneLimits::MaxRopes,
                                           GameSceneLimits::MaxRopesPerCandy);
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
        // The level-wide elements were read with the settings; anything else no family loads is said.
        if (scene.factory.Has(name))
            scene.factory.Load(scene.context, element, placement);
        else if (!IsLevelWideElement(name))
            LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::ElementUnknown,
                                   scene.context.LevelFileName(), element);
    }
    LoadTutorials(tutorials, placement);
    return true;
}

}  // namespace corvx
