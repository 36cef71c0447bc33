// The texture resource of a candy skin.
#pragma once

#include <cstdint>
#include <string>

namespace corvx {

class CandySkinHelper {
public:
    // Skin 0 and every index outside 0..51 give "candies/obj_candy_01_new"; skin k in 1..51 gives
    // "candies/obj_candy_" and k + 1 in two digits.
    static std::string GetCandyResource(int32_t skin);
};

}  // namespace corvx
