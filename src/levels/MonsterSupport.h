// The picture the monster sits on: which texture and quad, from the season, the pack's platform
// settings and the menu theme. The monster's loader and the resource scan both ask here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvx {

// The pack's platform settings; the pack list does not carry them yet, so every pack uses the
// defaults: no theme of its own, plain platform quad 0, no vantrel platform.
struct PackPlatform {
    std::optional<int32_t> theme;  // 0 plain, 1 vantrel; none: the menu theme decides
    int32_t sittingPlatform = 0;
    int32_t vtlSittingPlatform = -1;

    static PackPlatform ForPack(int32_t pack);
};

struct MonsterSupportChoice {
    std::string_view texture;
    int32_t quad = 0;
    bool operator==(const MonsterSupportChoice&) const = default;
};

class MonsterSupport {
public:
    // The theme when given, else 1 for the vantrel menu theme and 0 otherwise.
    static int32_t ResolveTheme(std::optional<int32_t> theme, bool vantrelMenu);
    // Winter decoration: "char_supports_xmas" quad 1. Theme 1: "char_support_vantrel" with the pack's
    // vantrel quad when it is 0 to 7, else the pack index modulo 8. Otherwise "char_supports" with the
    // pack's plain quad.
    static MonsterSupportChoice Resolve(int32_t pack, const PackPlatform& platform, bool winterDecoration,
                                        bool vantrelMenu);
};

}  // namespace corvx
