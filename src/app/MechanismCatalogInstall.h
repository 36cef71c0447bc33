// The level mechanisms the game plays with: the application puts the catalog together (mechanisms sit
// above the game, so the game never names one) and hands it to each game screen it builds.
#pragma once

#include "game/LevelMechanismServices.h"

namespace corvx {

// The catalog with every mechanism family's loaders, and the water and gravity mechanisms the level
// build makes itself.
LevelMechanismServices MechanismServices();

}  // namespace corvx
