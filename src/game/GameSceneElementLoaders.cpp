// The loaders of the scene's own level elements: rope anchors ("grab") with the rope built at load,
// stars, the monster ("target") and the tutorial elements. Attributes are read through
// levels/LevelAttributes.h, the readers the resource scan uses too.
#include <algorithm>
#include <cmath>

#include "core/Log.h"

#include "core/MathHelper.h"
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "game/Grab.h"
#include "game/SplitCandyState.h"
#include "game/Star.h"
#include "game/TargetIdleListener.h"
#include "graphics/Texture2D.h"
#include "levels/LevelAttributes.h"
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

bool NumbersMatch(const std::optional<std::string>& own, const std::optional<std::string>& wanted) {
    if (!own || !wanted) return false;
    return ParsingHelpers::EqualsIgnoreAsciiCase(ParsingHelpers::Trim(*own), ParsingHelpers::Trim(*wanted));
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

// A rail length or offset from the level, in world units, kept within the map limit (logged) so that a
// hostile value cannot reach the rail's picture as an infinite width.
float RailValue(const char* name, float value, float low) {
    const float high = GameSceneLimits::MaxMapSize;
    const float used = std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
    if (used != value)
        Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::ValueClamped, name, value, low, high,
                   used);
    return used;
}

MonsterSupportChoice ResolveSupport(int32_t pack, bool winterDecoration, bool vantrelTheme) {
    return MonsterSupport::Resolve(pack, PackPlatform::ForPack(pack), winterDecoration, vantrelTheme);
}

// The Flash-XML skins are drawn at this scale; the classic monster at 1.
constexpr float FlashSkinScale = 1.73f;

// The monster's animation from the scene's maker; none when there is no maker or it failed (logged).
std::shared_ptr<ITargetAnimationBackend> CreateTargetBackend(const GameScene& scene, int32_t targetType,
                                                             bool xmas, bool winterDecoration, bool greeting,
                                                             bool vantrel) {
    if (!scene.createTargetBackend) return nullptr;
    try {
        return scene.createTargetBackend(targetType, scene.nightLevel, xmas, winterDecoration, greeting,
                                         vantrel);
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

void GameScene::RegisterElementLoaders() {
    // The scene owns its factory, so the loaders' back-link never outlives it.
    factory.Register("grab", [this](MechanismContext&, const pugi::xml_node& element,
                                    const LevelPlacement& placement) { LoadGrab(element, placement); });
    factory.Register("star", [this](MechanismContext&, const pugi::xml_node& element,
                                    const LevelPlacement& placement) { LoadStar(element, placement); });
    factory.Limit("star", "stars", GameSceneLimits::MaxStars);
    factory.Register("target", [this](MechanismContext&, const pugi::xml_node& element,
                                      const LevelPlacement& placement) { LoadTarget(element, placement); });
}

void GameScene::ClearElementObjects() {
    for (const auto& grab : grabs)
        if (grab) grab->Dispose();
    grabs.clear();
    for (const auto& star : stars)
        if (star) star->Dispose();
    stars.clear();
    targetSupport.reset();
}

std::shared_ptr<CandyContext> GameScene::FindCandyByNumber(const std::optional<std::string>& number) const {
    if (!number) return nullptr;
    for (const auto& candy : sceneBodies.candies)
        if (candy && NumbersMatch(candy->candyNumber, number)) return candy;
    return nullptr;
}

std::shared_ptr<ConstrainedPoint> GameScene::RopeEndOf(const GrabElement& g, bool quiet) const {
    if (sceneBodies.candies.empty()) return nullptr;
    // A bomb, else an axe, else a candy found by number; a light bulb when bound to one; the chosen half
    // of a split candy; else the first candy.
    std::shared_ptr<ConstrainedPoint> found;
    if (g.bombed && g.bombNumber) {
        for (const auto& candy : sceneBodies.candies)
            if (candy && NumbersMatch(candy->bombNumber, g.bombNumber)) {
                found = PointOf(candy);
                break;
            }
    }
    if (!found && g.axeNumber) {
        for (const auto& candy : sceneBodies.candies)
            if (candy && NumbersMatch(candy->axeNumber, g.axeNumber)) {
                found = PointOf(candy);
                break;
            }
    }
    if (!found && g.candyNumber) found = PointOf(FindCandyByNumber(g.candyNumber));
    std::shared_ptr<ConstrainedPoint> end =
        g.bindBulb ? PointOf(sceneBodies.FindLightEmitterByNumber(g.bulbNumber, quiet)) : found;
    if (!end) end = SplitHalfPoint(*this, g.part);
    if (!end) end = PointOf(sceneBodies.candies[0]);
    return end;
}

void GameScene::LoadGrab(const pugi::xml_node& element, const LevelPlacement& placement) {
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

    if (g.spider) grab->SetSpider(textures);
    grab->ParseMover(element);
    const bool hasMover = grab->mover != nullptr;
    // The pollen drawer lays its dots along the bee's path once the level is built.
    if (hasMover) grab->SetBee(textures);
    grab->hidePath = g.hidePath;
    grab->pollenEveryThirdSegment = !g.path.empty() && g.path[0] == 'R';

    GrabSetup setup;
    setup.gun = g.gun;
    setup.wheel = g.wheel;
    setup.kickable = g.kickable;
    setup.radius = g.radius == -1.0f ? -1.0f : g.radius * scale;
    setup.railLength = RailValue("moveLength", g.moveLength * scale, 0.0f);
    setup.hasPath = hasMover;
    setup.vertical = g.moveVertical;
    setup.railOffset = RailValue("moveOffset", g.moveOffset * scale, -GameSceneLimits::MaxMapSize);
    setup.x = at.X;
    setup.y = at.Y;
    grab->Install(GrabAxisResolver::Resolve(setup, g.kicked));

    const std::shared_ptr<ConstrainedPoint> splitHalf = SplitHalfPoint(*this, g.part);
    if (!g.gun && g.radius == -1.0f && !sceneBodies.candies.empty()) {
        const std::shared_ptr<ConstrainedPoint> end = RopeEndOf(g, false);
        const std::shared_ptr<CandyContext> holder = sceneBodies.CandyForPoint(end.get());
        const bool inLantern = holder && holder->Lifecycle.Attachments.InLantern;
        if (end && !inLantern) {
            auto rope = std::make_shared<Bungee>();
            rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, at.X, at.Y, end, end->pos.X, end->pos.Y,
                                                      static_cast<float>(g.length) * scale);
            rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
            if (g.IsChain()) rope->isChain = rope->axeOnly = true;
            grab->SetRope(rope);
            ropes->Register(rope, grab);
            if (grab->mount && g.kicked) grab->mount->Kick(rope.get());
        }
    }

    grab->CreateAxisVisuals(textures);
    grab->CreateRailVisuals(textures);

    if (GunSource* gun = grab->Gun()) {
        std::shared_ptr<ConstrainedPoint> aim =
            splitHalf ? splitHalf : PointOf(sceneBodies.candies.empty() ? nullptr : sceneBodies.candies[0]);
        if (aim) gun->TrackAim(at, aim->pos);
    }
    grabs.push_back(std::move(grab));
}

void GameScene::LoadStar(const pugi::xml_node& element, const LevelPlacement& placement) {
    auto star = std::make_shared<Star>();
    star->night = nightLevel;
    const Vector at = placement.Place(element);
    star->x = at.X;
    star->y = at.Y;
    star->timeout = LevelAttributes::Float(element, "timeout");
    star->CreateAnimations(textures);
    star->boundingBox = Star::BoundingBox();
    star->ParseMover(element);
    star->Update(0.0f);
    stars.push_back(std::move(star));
}

void GameScene::LoadTarget(const pugi::xml_node& element, const LevelPlacement& placement) {
    // "targetType" 1 is the classic monster, 2.. a skin, anything else the player's choice.
    const int32_t targetType = LevelAttributes::Integer(element, "targetType");
    const int32_t skin = TargetAnimationBackendFactory::SkinIndexForTarget(targetType);
    const bool winterDecoration = SpecialEvents::IsJanuary() && skin == 0;
    const bool vantrel = MenuTheme::IsVantrel();
    const bool greeting = winterDecoration && targets.empty() && !nightLevel && greetingRequested;
    const Vector at = placement.Place(element);

    const MonsterSupportChoice choice = ResolveSupport(packIndex, winterDecoration, vantrel);
    auto support = std::make_shared<Image>();
    if (const std::shared_ptr<Texture2D> texture = SceneTexture(*this, choice.texture)) {
        support->InitWithTexture(texture);
        support->SetDrawQuad(texture->HasQuad(choice.quad) ? choice.quad : 0);
    }
    support->anchor = Anchor::Center;
    support->x = at.X;
    support->y = at.Y + (winterDecoration ? 100.0f : 0.0f);

    const std::shared_ptr<ITargetAnimationBackend> backend =
        CreateTargetBackend(*this, targetType, SpecialEvents::IsXmas(), winterDecoration, greeting, vantrel);
    std::shared_ptr<GameObject> monster =
        backend ? std::dynamic_pointer_cast<GameObject>(backend->Element()) : nullptr;
    if (!monster) {
        // No animation: the monster is a still picture of its first frame.
        monster = std::make_shared<GameObject>();
        if (const std::shared_ptr<Texture2D> texture = SceneTexture(*this, "char_animations"))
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
        if (!monsters.idleListener)
            monsters.idleListener = std::make_shared<TargetIdleListener>(monsters, nightLevel);
        backend->Initialize(monsters.idleListener);
        target->backend = backend;
    }
    target->element = monster;
    target->support = support;
    target->scaleX = target->scaleY = scale;
    targets.push_back(target);

    if (greetingRequested) {
        const MimboSkinDefinition* skinDefinition =
            target->backend ? target->backend->SkinDefinition() : nullptr;
        if (!nightLevel && !(skinDefinition && skinDefinition->StartWithGreeting))
            dispatcher->CallObjectSelectorParamafterDelay(
                [this](const DelayedDispatcher::DispatchParam&) { monsters.ShowGreeting(); }, {},
                GreetingDelay);
        greetingRequested = false;
    }
    if (targets.size() == 1) {
        targetSupport = support;
        targetScaleX = target->scaleX;
        targetScaleY = target->scaleY;
    }
}

void GameScene::LoadTutorials(const std::vector<pugi::xml_node>& elements, const LevelPlacement& placement) {
    if (tutorialLoader)
        tutorialLoader(elements, placement);
    else if (services.loadTutorials)
        services.loadTutorials(context, elements, placement, twoParts);
}

void GameScene::FireTutorial(TutorialEvent event, const CandyBody* body) {
    for (const auto& tutorials : mechanisms.InRole<ITutorialEventSink>())
        tutorials->FireTutorialEvent(event, body);
}

}  // namespace corvx
