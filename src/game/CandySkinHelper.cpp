// Candy skin names.
#include "game/CandySkinHelper.h"

namespace corvx {

std::string CandySkinHelper::GetCandyResource(int32_t skin) {
    if (skin < 1 || skin > 51) return "candies/obj_candy_01_new";
    const int32_t number = skin + 1;
    return "candies/obj_candy_" + std::string(number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace corvx
