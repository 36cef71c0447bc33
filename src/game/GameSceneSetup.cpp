// The scene's construction, its reset before each level build, the creation of candies and split
// halves, the level build itself and the teardown of a level.
#include <cmath>

#include "audio/SoundMgr.h"
#include "core/Log.h"
#include "game/CandyBoundingBox.h"
#include "game/CandyCapabilities.h"
#include "game/CandyPictures.h"
#include "game/CandySkinHelper.h"
#include "game/GameScene.h"
#include "game/GameSceneLog.h"
#include "game/RopeDrawing.h"
#include "game/SplitCandyMerge.h"
#include "game/SplitCandyState.h"
#include "graphics/Camera2D.h"
#include "graphics/Texture2D.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/AnimationsPool.h"
#include "visual/GameObject.h"
#include "visual/TileMap.h"

namespace corvx {

namespace {

// The scene's default record of the level's gravity, until the gravity mechanism takes its place.
class RecordedGravity : public IGravityState {
public:
    void BeginLoad() override { gravity = {}; }
    void SetLevelGravity(Vector value) override { gravity = value; }
    Vector LevelGravity() const override { return gravity; }
    void RemoveButtonsFrom(BaseElement&) override {}

private:
    Vector gravity;
};

// The level is put away: its mechanisms that stop at once (IPutAwayListener) stop now.
void PutAway(const MechanismRegistry& mechanisms) {
    for (const auto& listener : mechanisms.InRole<IPutAwayListener>()) listener->LevelPutAway();
}

std::shared_ptr<AnimationsPool> NewPool(BaseElement& scene) {
    auto pool = std::make_shared<AnimationsPool>();
    pool->visible = false;
    scene.AddChild(pool);
    return pool;
}

void RemoveAllChildren(BaseElement& element) {
    for (int id = element.children.FirstId(); id != -1; id = element.children.FirstId())
        element.RemoveChildWithID(id);
}

// A body picture at (x, y) with its collision box; the candy skin's textures come with the drawing.
std::shared_ptr<GameObject> NewBodyPicture(float x, float y, Rectangle box) {
    auto picture = std::make_shared<GameObject>();
    picture->anchor = Anchor::Center;
    picture->x = x;
    picture->y = y;
    picture->scaleX = picture->scaleY = 0.71f;
    picture->boundingBox = box;
    return picture;
}

// The candy's box stays centred on the candy whatever size its picture has (none until the skin's
// texture is set): a box laid out for the skin's picture would sit far off an empty one.
std::shared_ptr<GameObject> NewCandyPicture(float x, float y) {
    auto picture = NewBodyPicture(x, y, {});
    picture->boundingBox = CandyBoundingBox::Get(picture.get());
    return picture;
}

// The chosen candy skin's whole candy; without the picture the candy plays unseen.
void ApplyCandySkin(const LevelTextureSource& textures, GameObject& picture) {
    if (!textures) return;
    const int32_t skin = Preferences::GetIntForKey(PreferenceKeys::SelectedCandy);
    const std::shared_ptr<Texture2D> texture = textures(CandySkinHelper::GetCandyResource(skin));
    if (!texture) return;
    picture.InitWithTexture(texture);
    picture.SetDrawQuad(0);
    picture.boundingBox = CandyBoundingBox::Get(&picture);
}

// The whole candy's skin with its main and top pictures, and its appearance, whose end the scene hears.
void DressCandy(GameScene& scene, CandyBody& body, GameObject& picture) {
    ApplyCandySkin(scene.textures, picture);
    std::weak_ptr<ITimelineDelegate> delegate;
    if (const auto self = scene.weak_from_this().lock()) delegate = std::static_pointer_cast<GameScene>(self);
    CandyPictures::Dress(body, picture, delegate);
}

std::shared_ptr<ConstrainedPoint> NewCandyPoint(float x, float y) {
    auto point = std::make_shared<ConstrainedPoint>();
    point->SetWeight(1.0f);
    point->pos = {x, y};
    point->prevPos = point->pos;
    return point;
}

}  // namespace

GameScene::GameScene(LevelMechanismServices mechanismServices)
    : factory(std::move(mechanismServices.catalog)), services(std::move(mechanismServices)) {
    effectsPool = NewPool(*this);
    frontEffectsPool = NewPool(*this);
    hud.labelPool = NewPool(*this);
    sceneCamera.listeners = &mechanisms;
    cutting.ropeCut = [this](const Bungee& rope) {
        FireTutorial(TutorialEvent::RopeCut, sceneBodies.BodyForPoint(rope.tail.get()).get());
    };
    ropeDrawer = std::make_shared<RopeDrawer>();
    gravity = services.gravity ? services.gravity : std::make_shared<RecordedGravity>();
    input.InstallSelectedTraces();
    input.clickToCut = Preferences::GetBooleanForKey(PreferenceKeys::ClickToCut);
    loaders.Register();
    easterEgg = std::make_shared<MimboSceneEasterEgg>(std::mt19937{std::random_device{}()});
}

void GameScene::InitializeGameState() {
    SoundMgr::LoopedSoundsAllowed = true;
    RemoveAllChildren(*effectsPool);
    RemoveAllChildren(*frontEffectsPool);
    RemoveAllChildren(*hud.labelPool);
    gravity->BeginLoad();
    PutAway(mechanisms);
    SoundMgr::StopLoopedSounds();
    ropes = std::make_shared<RopeRegistry>();
    sceneBodies.connectorRope.reset();
    candiesConnected = false;
    candiesConnectedBreakable = true;
    timeFrozen = false;
    targets.clear();
    loaders.Clear();
    targetScaleX = targetScaleY = 1;
    outcome.ResetForBuild();  // a running restart dim carries on
    level.name.reset();
    mechanisms.Clear();
    input.ResetGestures();
}

void GameScene::InitializeCandyObjects() {
    sceneBodies.candyPairDistances.Clear();
    sceneBodies.candies.clear();
    sceneBodies.drivenCandies.clear();
    bursts.Clear();
    firstCandyPlaced = false;
    candyElementPlaced = false;
    auto picture = NewCandyPicture(0, 0);
    auto body = std::make_shared<CandyBody>(NewCandyPoint(0, 0), picture);
    DressCandy(*this, *body, *picture);
    auto candy = std::make_shared<CandyContext>(body);
    candy->Capabilities = CandyCapabilities::Candy();
    sceneBodies.candies.push_back(candy);
}

std::shared_ptr<CandyContext> GameScene::CreateCandyContext(float x, float y,
                                                            std::optional<std::string> candyNumber) {
    auto picture = NewCandyPicture(x, y);
    auto body = std::make_shared<CandyBody>(NewCandyPoint(x, y), picture);
    DressCandy(*this, *body, *picture);
    auto candy = std::make_shared<CandyContext>(body);
    candy->Capabilities = CandyCapabilities::Candy();
    candy->candyNumber = std::move(candyNumber);
    sceneBodies.candies.push_back(candy);
    return candy;
}

std::shared_ptr<CandyBody> GameScene::CreateSplitHalfBody(float x, float y, int side) {
    const int role = side == CandyBody::LeftHalfRole ? CandyBody::LeftHalfRole : CandyBody::RightHalfRole;
    auto picture = NewBodyPicture(x, y, CandyBoundingBox::SplitHalf());
    const int32_t skin = Preferences::GetIntForKey(PreferenceKeys::SelectedCandy);
    SplitCandyMerge::ApplyHalfPicture(
        *picture, textures ? textures(CandySkinHelper::GetCandyResource(skin)) : nullptr, role);
    return std::make_shared<CandyBody>(NewCandyPoint(x, y), picture, role);
}

void GameScene::InstallSplitCandyState() {
    if (!sceneBodies.twoParts || !sceneBodies.leftHalf || !sceneBodies.rightHalf ||
        sceneBodies.candies.empty())
        return;
    auto split = std::make_shared<SplitCandyState>(std::make_shared<CandyHalf>(sceneBodies.leftHalf),
                                                   std::make_shared<CandyHalf>(sceneBodies.rightHalf));
    sceneBodies.leftHalf.reset();
    sceneBodies.rightHalf.reset();
    sceneBodies.candies[0]->TryBeginSplit(split);
}

bool GameScene::MainCandyInPlay() const {
    return !sceneBodies.candies.empty() && candyElementPlaced;
}

bool GameScene::BuildLevel(const pugi::xml_node& root, const std::string& levelFileName) {
    // Lines about the file name it; a document handed over without a name is still reported.
    const LogOnce::Scope once(levelWarnings, levelFileName.empty() ? "(unnamed level)" : levelFileName);
    InitializeGameState();
    InitializeCandyObjects();
    outcome.refusal.clear();
    if (!root) {
        outcome.refusal = Log::WriteAndTell(*Log::For(GameSceneLog::Category), GameSceneLog::LevelMissing,
                                            EscapeForLog(levelFileName));
        sceneBodies.candies.clear();
        return false;
    }
    const MetadataResult offsets = LoadAllLevelMetadata(root, LevelPlacement::LevelScale, 0);
    // Nothing may play or step a candy of a refused level.
    const auto refuse = [this] {
        sceneBodies.candies.clear();
        sceneBodies.drivenCandies.clear();
        sceneBodies.connectorRope.reset();
        ropes->Clear();
        PutAway(mechanisms);
        return false;
    };
    if (!MainCandyInPlay()) {
        outcome.refusal = Log::WriteAndTell(*Log::For(GameSceneLog::Category),
                                            GameSceneLog::LevelWithoutCandy, EscapeForLog(levelFileName));
        return refuse();
    }
    if (!loaders.LoadObjects(root, LevelPlacement::LevelScale, offsets.xOffset, 0, offsets.mapOffsetX,
                             offsets.mapOffsetY))
        return refuse();
    level.mapOriginX = offsets.xOffset + offsets.mapOffsetX;
    level.mapOriginY = offsets.mapOffsetY;
    if (services.levelBuilt) services.levelBuilt(context);
    level.starsCollected = 0;
    level.levelTime = 0;
    return true;
}

void GameScene::Hide() {
    gravity->RemoveButtonsFrom(*this);
    PutAway(mechanisms);
    sceneBodies.leftHalf.reset();
    sceneBodies.rightHalf.reset();
    BaseElement::Hide();
}

void GameScene::Dispose(bool disposing) {
    if (disposing) {
        if (dispatcher) dispatcher->Dispose();
        dispatcher.reset();
        if (background) background->Dispose();
        background.reset();
        PutAway(mechanisms);
        loaders.Clear();
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
