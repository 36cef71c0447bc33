// The scene's effects as the game plays them: the break bursts, plus the bomb's explosion and the axe's
// chain cut as one-shot Flash-XML animations spawned into the scene's effects pool, which retires each
// one when its timeline ends.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Log.h"
#include "game/BreakEffects.h"
#include "presentation/FlashXmlOneShotEffect.h"

namespace corvx {

class GameController;

class SceneFlashEffectsLog {
public:
    static constexpr LogEvent EffectUnavailable{1097, "EffectUnavailable", LogLevel::Warning,
                                                "The effect '{FileName}' cannot be shown: {Reason}"};
};

class SceneFlashEffects : public ScenePieceEffects {
public:
    // The timeline every one-shot effect of the scene plays.
    static constexpr int SpawnTimeline = 0;

    explicit SceneFlashEffects(LevelTextureSource textures) : ScenePieceEffects(std::move(textures)) {}

    // Centred on the point.
    void SpawnExplosion(BaseElement& effectsPool, Vector at) override;
    // The animation's stage anchor lands on the point.
    void SpawnChainCut(BaseElement& effectsPool, Vector at) override;

private:
    // A kind of effect, read the first time it is spawned; a file that cannot be read is logged once
    // and the effect is left out for the rest of the level.
    struct Kind {
        const char* file;
        const char* texture;
        bool centered;
        std::optional<std::shared_ptr<FlashXmlOneShotEffect>> loaded;
    };
    void Spawn(Kind& kind, BaseElement& effectsPool, Vector at);

    Kind explosion{"fx_explosion.xml", "fx_explosion", true, std::nullopt};
    Kind chainCut{"fx_cut_chain.xml", "fx_cut_chain", false, std::nullopt};
};

// Gives a freshly built game screen's scene these effects.
void InstallSceneFlashEffects(GameController& game);

}  // namespace corvx
