// The level-wide settings of a level file: the map's size and centring, the level model, gravity,
// connected candies, and the placing of the candies and split halves; each family then
// reads its own settings from the same elements (LevelMechanismServices::settingsRead).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "game/CandyBoundingBox.h"
#include "game/GameScene.h"
#include "game/GameSceneLimits.h"
#include "game/GameSceneLog.h"
#include "game/LevelMetadataLayerSelection.h"
#include "game/SplitCandyMerge.h"
#include "levels/LevelElementLog.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "visual/GameObject.h"

namespace corvx {

namespace {

// Fallbacks for a gameDesign element without globalGravityY. The mobile model pulls three times as
// hard, 3 x 784 = 2352.
constexpr float kDesktopGravityY = 784.0f;
constexpr float kMobileGravityY = 2352.0f;
constexpr float kDesktopRopeSpeedFactor = 1.4f;

bool Is(const pugi::xml_node& element, const char* name) {
    return std::strcmp(element.name(), name) == 0;
}

// A map side in world units: the file's value held to the largest map, said in the file's own units.
float MapDimension(const pugi::xml_node& element, const char* dimension, float scale) {
    // The bound is applied before scaling, so it is divided by the scale first. At scale 2 the
    // file may ask for 20000, which gives 40000 world units. The scale must not be zero.
    return LevelAttributes::FloatWithin(element, dimension, 0.0f, GameSceneLimits::MaxMapSize / scale) *
           scale;
}

// A gravity component of the level, held to the largest pull a level may ask.
float GravityComponent(const pugi::xml_node& element, const char* name, float missing) {
    const float limit = IGravityState::MaxComponent;
    return LevelAttributes::FloatWithin(element, name, -limit, limit, missing);
}

// Both positions are set together, so the move leaves no difference between them that could be
// taken for speed. The body and its point must exist; the picture may be missing.
void PlacePicture(const std::shared_ptr<CandyBody>& body, Vector at) {
    body->Point->pos = at;
    body->Point->prevPos = at;
    if (body->Visual) {
        body->Visual->x = at.X;
        body->Visual->y = at.Y;
    }
}

// A picture that is missing or is not a GameObject is passed over, and the body keeps the box it
// had.
void SetPictureBox(const std::shared_ptr<CandyBody>& body, Rectangle box) {
    if (auto* picture = dynamic_cast<GameObject*>(body->Visual.get())) picture->boundingBox = box;
}

}  // namespace

// Walks the chosen layers twice: the first walk finds which map and gameDesign elements count, the
// second applies them and places the candies in document order. Work that needs the whole set of
// bodies, such as the split state, the boxes and the connector rope, waits until after both. The
// scene must already hold candies[0] with a whole body, since the first "candy" element moves that
// one instead of building another.
GameScene::MetadataResult GameScene::LoadAllLevelMetadata(const pugi::xml_node& root, float scale,
                                                          float offsetY) {
    MetadataResult result;
    // The physics model and the rope segment length are shared static state. Resetting them keeps
    // a level without a gameDesign element from inheriting the previous level's choice.
    ActivePhysicsConstants::Reset();
    Bungee::ResetSegmentLength();

    size_t elementsSeen = 0;
    bool candyLimitLogged = false;
    bool tooMany = false;
    bool mapRepeatLogged = false, designRepeatLogged = false;
    pugi::xml_node lastMap, lastDesign;
    // The families read their own settings from the element the scene has just read.
    const auto settingsRead = [&](const pugi::xml_node& element) {
        // Built anew on each call, so the families see the offsets that the element just read has
        // set.
        const LevelPlacement map{scale, result.xOffset + result.mapOffsetX, offsetY + result.mapOffsetY};
        for (const auto& read : services.settingsRead)
            if (read) read(context, element, map);
    };
    {
        size_t seen = 0;
        for (const pugi::xml_node& layer : LevelMetadataLayerSelection::SelectLayers(root))
            for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
                if (element.type() != pugi::node_element) continue;
                // This must be the same limit as in the walk below. If a "map" beyond it were
                // taken as the last one, the earlier map would be skipped as a repeat and the real
                // one never reached, leaving the level without its size.
                if (++seen > GameSceneLimits::MaxLevelElements) break;
                if (Is(element, "map")) lastMap = element;
                if (Is(element, "gameDesign")) lastDesign = element;
            }
    }
    for (const pugi::xml_node& layer : LevelMetadataLayerSelection::SelectLayers(root)) {
        for (pugi::xml_node element = layer.first_child(); element && !tooMany;
             element = element.next_sibling()) {
            if (element.type() != pugi::node_element) continue;
            // The 10000th element is still read and the 10001st ends the walk. The flag then keeps
            // the remaining layers from being entered, so the limit is logged once.
            if (++elementsSeen > GameSceneLimits::MaxLevelElements) {
                LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyElements,
                                       context.LevelFileName(), element, GameSceneLimits::MaxLevelElements);
                tooMany = true;
                break;
            }
            // Worked out again for each element because "map" and "gameDesign" change the offsets.
            // A candy listed before them is placed with the offsets as they stood at that point,
            // so the order in the file matters.
            const LevelPlacement placement{scale, result.xOffset + result.mapOffsetX,
                                           offsetY + result.mapOffsetY};
            // The last "map" and the last "gameDesign" set the level; an earlier one is said once and left
            // out, so that a file repeating its settings thousands of times builds them once.
            if ((Is(element, "map") && element != lastMap) ||
                (Is(element, "gameDesign") && element != lastDesign)) {
                bool& logged = Is(element, "map") ? mapRepeatLogged : designRepeatLogged;
                if (!logged)
                    LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::SettingRepeated,
                                           context.LevelFileName(), element, element.name());
                logged = true;
                continue;
            }
            if (Is(element, "map")) {
                level.mapWidth = MapDimension(element, "width", scale);
                level.mapHeight = MapDimension(element, "height", scale);
                // The fitted area is the map cut to one design screen on each side.
                sceneCamera.cameraFitRect = {0, 0, std::min(level.mapWidth, LevelPlacement::DesignWidth),
                                             std::min(level.mapHeight, LevelPlacement::DesignHeight)};
                // Centres the map across the design width. A map 600 units narrower starts at 300,
                // while one twice as wide starts at minus half the design width.
                result.xOffset = (LevelPlacement::DesignWidth - level.mapWidth) / 2;
                sceneCamera.mapRect = {result.xOffset, 0, level.mapWidth, level.mapHeight};
                const pugi::xml_attribute title = element.attribute("levelName");
                // A missing title clears the name left by an earlier level, while a title that is
                // present but empty is kept as an empty name.
                level.name = title ? std::optional<std::string>(title.value()) : std::nullopt;
                settingsRead(element);
            } else if (Is(element, "gameDesign")) {
                result.mapOffsetX = LevelAttributes::Coordinate(element, "mapOffsetX");
                result.mapOffsetY = LevelAttributes::Coordinate(element, "mapOffsetY");
                ropePhysicsSpeed = LevelAttributes::FloatWithin(element, "ropePhysicsSpeed", 0.0f,
                                                                GameSceneLimits::MaxRopePhysicsSpeed);
                // The model has to be chosen first: the mobile flag read below decides both the
                // rope speed factor and the fallback gravity.
                ActivePhysicsConstants::Configure(
                    LevelAttributes::PlainBool(element, "useMobilePhysics"),
                    LevelAttributes::PlainBool(element, "useOrlenwyRocketPhysics"));
                Bungee::UseModelSegmentLength();
                const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
                sceneBodies.twoParts = LevelAttributes::PlainBool(element, "twoParts");
                // In a split level the first candy counts as already placed, so a "candy" element
                // that follows builds a new candy instead of moving candies[0].
                if (sceneBodies.twoParts) firstCandyPlaced = true;
                // A speed of 1 in the file becomes 1.4 under the desktop model and stays 1 under
                // the mobile one.
                if (!mobile) ropePhysicsSpeed *= kDesktopRopeSpeedFactor;
                gravity->SetLevelGravity({GravityComponent(element, "globalGravityX", 0),
                                          GravityComponent(element, "globalGravityY",
                                                           mobile ? kMobileGravityY : kDesktopGravityY)});
                candiesConnected = LevelAttributes::PlainBool(element, "candiesConnected");
                level.candiesConnectedLength =
                    LevelAttributes::FloatWithin(element, "candiesConnectedLength", 0.0f,
                                                 GameSceneLimits::MaxMapSize / scale) *
                    scale;
                candiesConnectedBreakable = LevelAttributes::Flag(element, "candiesConnectedBreakable", true);
                settingsRead(element);
            } else if (Is(element, "candyL") || Is(element, "candyR")) {
                candyElementPlaced = true;
                const Vector at = placement.Place(element);
                // A second element for the same side replaces the half built before it.
                const int side = Is(element, "candyL") ? CandyBody::LeftHalfRole : CandyBody::RightHalfRole;
                (side == CandyBody::LeftHalfRole ? sceneBodies.leftHalf : sceneBodies.rightHalf) =
                    CreateSplitHalfBody(at.X, at.Y, side);
            } else if (Is(element, "candy")) {
                candyElementPlaced = true;
                const Vector at = placement.Place(element);
                const pugi::xml_attribute number = element.attribute("candyNumber");
                std::optional<std::string> candyNumber =
                    number ? std::optional<std::string>(number.value()) : std::nullopt;
                std::shared_ptr<CandyContext> candy;
                // The first "candy" element takes over the candy the scene already has; later ones
                // create their own.
                if (!firstCandyPlaced) {
                    firstCandyPlaced = true;
                    candy = sceneBodies.candies[0];
                    candy->candyNumber = std::move(candyNumber);
                    PlacePicture(candy->WholeBody, at);
                } else if (sceneBodies.candies.size() >= GameSceneLimits::MaxCandies) {
                    if (!candyLimitLogged)
                        LevelElementLog::Write(GameSceneLog::Category, GameSceneLog::TooManyCandies,
                                               context.LevelFileName(), element, GameSceneLimits::MaxCandies);
                    candyLimitLogged = true;
                    continue;
                } else {
                    candy = CreateCandyContext(at.X, at.Y, std::move(candyNumber));
                }
                if (LevelAttributes::Flag(element, "isDriven", false))
                    sceneBodies.drivenCandies.push_back(candy);
            }
        }
    }
    // Waits for the end of the walk because the halves and the twoParts setting may come in any
    // order.
    InstallSplitCandyState();
    // The families get the driven candies in one call, after every candy has its place. The list
    // is cleared afterwards so that it neither holds on to these candies nor passes them to the
    // next load.
    if (services.candiesPlaced) services.candiesPlaced(context, sceneBodies.drivenCandies);
    sceneBodies.drivenCandies.clear();

    if (!sceneBodies.candies.empty())
        SetPictureBox(sceneBodies.candies[0]->WholeBody,
                      CandyBoundingBox::Get(sceneBodies.candies[0]->WholeBody->Visual.get()));
    // Whole bodies are skipped because the split box fits only a half; this pass leaves their
    // boxes as they are.
    for (const auto& body : sceneBodies.ActiveBodies())
        if (body->Role != CandyBody::WholeRole)
            SetPictureBox(body,
                          SplitCandyMerge::PlacedHalfBox(CandyBoundingBox::SplitHalf(), body->Visual.get()));

    // Ties the first two candies of the list and ignores any others; with fewer than two there is
    // nothing to tie. It comes after the walk so that the rope is strung between the final
    // positions.
    if (candiesConnected && sceneBodies.candies.size() >= 2) {
        const auto& a = sceneBodies.candies[0]->WholeBody->Point;
        const auto& b = sceneBodies.candies[1]->WholeBody->Point;
        sceneBodies.connectorRope = std::make_shared<Bungee>();
        sceneBodies.connectorRope->InitWithHeadAtXYTailAtTXTYandLength(
            a, a->pos.X, a->pos.Y, b, b->pos.X, b->pos.Y, level.candiesConnectedLength);
        // An unbreakable connector gets both flags, and gets them before the rope is registered.
        if (!candiesConnectedBreakable)
            sceneBodies.connectorRope->isChain = sceneBodies.connectorRope->axeOnly = true;
        ropes->RegisterConnector(sceneBodies.connectorRope);
    }
    // LoadObjectsFromMap adds up the same offsets for its own placement, which keeps objects
    // aligned with the candies placed here.
    return result;
}

}  // namespace corvx
