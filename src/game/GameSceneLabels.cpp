// The scene's button ids and the two lines of the level title.
#include "core/ParsingHelpers.h"
#include "game/GameScene.h"

namespace corvx {

std::string GameSceneButtonId::ToString() const {
    return "GameSceneButtonId { Value = " + std::to_string(Value) + " }";
}

LevelLabel::Lines LevelLabel::Resolve(bool customLevel, const std::string& displayName,
                                      const std::string& levelWord, const std::string& numberText) {
    const bool named = !ParsingHelpers::IsBlank(displayName);
    if (customLevel) return named ? Lines{displayName, std::nullopt} : Lines{std::nullopt, std::nullopt};
    if (named) return {displayName, levelWord + " " + numberText};
    return {numberText, levelWord};
}

}  // namespace corvx
