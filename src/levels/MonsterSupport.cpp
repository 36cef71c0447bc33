// The monster's support picture.
#include "levels/MonsterSupport.h"

namespace corvx {

// Picks the texture and quad the monster sits on; winter decoration comes before the theme, and
// every pack gets the default platform settings.
PackPlatform PackPlatform::ForPack(int32_t) {
    return {};
}

int32_t MonsterSupport::ResolveTheme(std::optional<int32_t> theme, bool vantrelMenu) {
    if (theme) return *theme;
    return vantrelMenu ? 1 : 0;
}

MonsterSupportChoice MonsterSupport::Resolve(int32_t pack, const PackPlatform& platform,
                                             bool winterDecoration, bool vantrelMenu) {
    if (winterDecoration) return {"char_supports_xmas", 1};
    if (ResolveTheme(platform.theme, vantrelMenu) == 1) {
        const int32_t vtl = platform.vtlSittingPlatform;
        // The double modulo keeps a negative pack index in 0 to 7: -3 gives 5, 10 gives 2.
        const int32_t quad = vtl >= 0 && vtl <= 7 ? vtl : ((pack % 8) + 8) % 8;
        return {"char_support_vantrel", quad};
    }
    return {"char_supports", platform.sittingPlatform};
}

}  // namespace corvx
