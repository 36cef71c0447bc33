// The rope skins' colours and the colours of a drawn rope segment.
#include "game/RopeColorHelper.h"

#include "physics/ActivePhysicsConstants.h"

namespace corvx {

namespace {

struct SkinColors {
    RGBAColor a;
    RGBAColor b;
};

// Indexed by skin number, so the order of the rows matters. More rows than SkinCount do not
// compile.
constexpr std::array<SkinColors, RopeColorHelper::SkinCount> kSkins{{
    {{0.475f, 0.305f, 0.185f, 1.0f}, {0.6755555f, 0.44f, 0.27555555f, 1.0f}},
    {{0.624f, 0.294f, 0.114f, 1.0f}, {1.0f, 0.627f, 0.463f, 1.0f}},
    {{0.404f, 0.612f, 0.635f, 1.0f}, {0.773f, 0.898f, 0.902f, 1.0f}},
    {{0.757f, 0.533f, 0.0f, 1.0f}, {0.98f, 0.843f, 0.2f, 1.0f}},
    {{0.98f, 0.243f, 0.243f, 1.0f}, {0.282f, 0.525f, 0.153f, 1.0f}},
    {{0.176f, 0.318f, 0.659f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {{0.631f, 0.957f, 1.0f, 1.0f}, {0.996f, 0.631f, 0.953f, 1.0f}},
    {{1.0f, 0.329f, 0.318f, 1.0f}, {1.0f, 0.992f, 0.941f, 1.0f}},
    {{1.0f, 0.831f, 0.404f, 1.0f}, {0.251f, 0.239f, 0.278f, 1.0f}},
}};

// Keeps the index inside kSkins: a negative or too large number falls back to skin 0.
int KnownSkin(int skin) {
    return skin >= 0 && skin < RopeColorHelper::SkinCount ? skin : 0;
}

// The colour's channels times `factor`, with the given alpha.
RGBAColor Scaled(RGBAColor c, float factor, float alpha) {
    return {c.r * factor, c.g * factor, c.b * factor, alpha};
}

}  // namespace

float RopeColorHelper::StretchTolerance() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 21.0f : 7.0f;
}

std::pair<RGBAColor, RGBAColor> RopeColorHelper::GetRopeColors(int skin) {
    const SkinColors& colors = kSkins[static_cast<size_t>(KnownSkin(skin))];
    return {colors.a, colors.b};
}

// The first pair comes from the tail skin and the second from the rope's own, darkened for skin 0
// or a stretched segment. Channels are multiplied by alpha as well as carrying it.
std::array<RGBAColor, 4> RopeColorHelper::GetDrawColors(int skin, bool highlighted, float alpha,
                                                        float distance, float restLength, float tolerance) {
    skin = KnownSkin(skin);
    // Strictly beyond the tolerance: with a rest length of 30 and a tolerance of 7, a distance of
    // 37 is not yet stretched, 38 is.
    const bool stretched = restLength + tolerance < distance;
    const SkinColors& own = kSkins[static_cast<size_t>(skin)];
    const SkinColors& tailSkin = stretched ? kSkins[0] : own;
    const bool darken = stretched || skin == 0;
    std::array<RGBAColor, 4> colors{
        Scaled(tailSkin.a, alpha, alpha),
        Scaled(tailSkin.b, alpha, alpha),
        Scaled(Scaled(own.a, darken ? 0.4f : 1.0f, 1.0f), alpha, alpha),
        Scaled(Scaled(own.b, darken ? 0.45f : 1.0f, 1.0f), alpha, alpha),
    };
    // Highlighting takes the place of the reddening, and its tripled channels may pass 1, as
    // nothing here clamps them.
    if (highlighted) {
        for (RGBAColor& c : colors) c = Scaled(c, 3.0f, alpha);
    } else if (stretched) {
        // Grows with the stretch: a distance of 45 over a rest length of 30 gives 1.5, so red is
        // tripled, and skin 0's darkened 0.19 becomes 0.57 at full alpha.
        const float redden = distance / restLength;
        colors[2].r = colors[2].r * redden * 2.0f;
        colors[3].r = colors[3].r * redden * 2.0f;
    }
    return colors;
}

}  // namespace corvx
