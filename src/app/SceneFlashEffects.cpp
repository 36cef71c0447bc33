// The scene's one-shot Flash-XML effects.
#include "app/SceneFlashEffects.h"

#include <exception>

#include "game/GameController.h"
#include "game/GameScene.h"
#include "presentation/FlashXmlStageRoot.h"

namespace corvx {

void SceneFlashEffects::SpawnExplosion(BaseElement& effectsPool, Vector at) {
    Spawn(explosion, effectsPool, at);
}

void SceneFlashEffects::SpawnChainCut(BaseElement& effectsPool, Vector at) {
    Spawn(chainCut, effectsPool, at);
}

void SceneFlashEffects::Spawn(Kind& kind, BaseElement& effectsPool, Vector at) {
    try {
        if (!kind.loaded)
            kind.loaded = std::make_shared<FlashXmlOneShotEffect>(kind.file, kind.texture, kind.centered);
        if (*kind.loaded) (*kind.loaded)->SpawnInto(effectsPool, SpawnTimeline, at.X, at.Y, 0);
    } catch (const std::exception& error) {
        // A missing or broken file, or a picture that is not loaded: the level plays on without it.
        if (!kind.loaded || *kind.loaded)
            Log::Write(*Log::For("Game"), SceneFlashEffectsLog::EffectUnavailable, kind.file, error.what());
        kind.loaded = std::shared_ptr<FlashXmlOneShotEffect>();
    }
}

void InstallSceneFlashEffects(GameController& game) {
    const std::shared_ptr<GameScene> scene = game.Scene();
    if (scene) scene->effects = std::make_shared<SceneFlashEffects>(scene->textures);
}

}  // namespace corvx
