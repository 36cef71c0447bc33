// Candy skin names.
#include "game/CandySkinHelper.h"

#include "levels/LevelResourceScanner.h"

namespace corvx {

std::string CandySkinHelper::GetCandyResource(int32_t skin) {
    return LevelScanSettings::CandySkinResource(skin);
}

}  // namespace corvx
