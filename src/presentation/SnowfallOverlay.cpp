// The snowfall: flake creation, motion and respawn, the fade-in and the drawing from the atlas.
#include "presentation/SnowfallOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/ResourceLookup.h"
#include "core/FrameworkTypes.h"
#include "core/MathHelper.h"
#include "graphics/Renderer.h"
#include "graphics/Texture2D.h"
#include "platform/IRenderBackend.h"
#include "presentation/SpecialEvents.h"

namespace corvx {

namespace {

// Simulates and draws falling snow over the visible area. Start loads the atlas, resets the fade
// and fills the list of flakes; until it succeeds, Update moves no snow and Draw returns early.
// Update then moves the flakes, replaces those that leave the area and advances the fade, which
// Draw multiplies into each flake's alpha.
constexpr float TwoPi = 2 * std::numbers::pi_v<float>;

float Unit() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(SnowfallOverlay::Random());
}

// One size component of the cell a flake is centred on: the untrimmed size when the atlas has a usable
// one, else the quad's own.
float CellComponent(float untrimmed, float own) {
    // Infinity, not-a-number, zero, negative sizes and sizes from 10000 up all fall back to the
    // quad's own size.
    return std::isfinite(untrimmed) && untrimmed > 0 && untrimmed < 10000 ? untrimmed : own;
}

}  // namespace

SnowfallOverlay::SnowfallOverlay() {
    const Rectangle bounds = FrameworkTypes::VisibleBounds();
    width = static_cast<int>(bounds.w);
    height = static_cast<int>(bounds.h);
    touchable = false;
    // The season is asked once, at construction.
    visible = updateable = SpecialEvents::IsXmas();
}

std::mt19937& SnowfallOverlay::Random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

float SnowfallOverlay::RandomRange(float min, float max) {
    const double u = Unit();
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int SnowfallOverlay::ComputeSnowflakeCount(float visibleWidth, float visibleHeight) {
    // The count grows with the area: half of DesignArea gives half of MaxFlakes, within the two
    // limits.
    const double raw = static_cast<double>(visibleWidth) * visibleHeight / DesignArea * MaxFlakes;
    // Positive infinity gives the maximum; not-a-number fails the comparison and gives the
    // minimum.
    if (!std::isfinite(raw)) return raw > 0 ? MaxFlakes : MinFlakes;
    // Clamping comes before the cast so that the value fits an int.
    const double rounded = std::nearbyint(std::clamp(raw, 0.0, 1e6));  // halves to even
    return std::clamp(static_cast<int>(rounded), MinFlakes, MaxFlakes);
}

void SnowfallOverlay::Start() {
    // Only a load that threw blocks later attempts; a null texture without an exception can be
    // tried again.
    if (running || textureUnavailable) return;
    if (!EnsureTexture()) return;
    fade = 0;
    fadeClock = 0;
    PrepareSnowflakes();
    running = true;
}

bool SnowfallOverlay::EnsureTexture() {
    if (texture) return true;
    try {
        texture = ResourceLookup::GetTexture("snowflakes");
        return texture != nullptr;
    } catch (const std::exception& ex) {
        textureUnavailable = true;
        Log::WriteException(*Log::For("Content.Resources"), SnowfallOverlayLog::TextureUnavailable, ex);
        return false;
    }
}

void SnowfallOverlay::PrepareSnowflakes() {
    flakes.clear();
    const Rectangle bounds = FrameworkTypes::VisibleBounds();
    const int count = ComputeSnowflakeCount(bounds.w, bounds.h);
    flakes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Snowflake flake = CreateSnowflake(true);
        const float f = static_cast<float>(static_cast<uint32_t>(MathHelper::Arc4random())) /
                        static_cast<float>(MathHelper::ARC4RANDOM_SPAN);
        // Spreads the flakes over one screen height above the top, so they drift in gradually.
        // With f at 0.25 and a height of 800, y is -200. The unsigned cast above keeps f from
        // being negative.
        flake.y = -f * static_cast<float>(height);
        flakes.push_back(flake);
    }
}

SnowfallOverlay::Snowflake SnowfallOverlay::CreateSnowflake(bool initial) {
    Snowflake flake;
    const int quads = texture ? texture->quadsCount : 0;
    // The cap matters when rounding yields a full 1, which would otherwise pick one quad past the
    // end.
    flake.frame = quads > 0 ? std::min(static_cast<int>(Unit() * quads), quads - 1) : 0;
    flake.scale = 0.5f + 0.5f * Unit();
    flake.fallSpeed = RandomRange(30, 70);
    flake.drift = RandomRange(-15, 15);
    flake.swayAmplitude = RandomRange(8, 22);
    flake.swaySpeed = RandomRange(0.5f, 1.2f);
    flake.swayPhase = TwoPi * Unit();
    flake.baseAlpha = 0.5f + 0.3f * Unit();
    flake.twinkleAmplitude = 0.15f + 0.25f * Unit();
    flake.twinklePhase = TwoPi * Unit();
    flake.twinkleSpeed = RandomRange(0.4f, 1.0f);
    const float w = static_cast<float>(width);
    if (initial) {
        // The first batch may start up to Margin outside either side, and y is left to
        // PrepareSnowflakes. Replacements start inside the width, just above the top.
        flake.x = Unit() * (w + 2 * Margin) - Margin;
    } else {
        flake.x = Unit() * w;
        flake.y = -Margin;
    }
    return flake;
}

void SnowfallOverlay::Update(float dt) {
    BaseElement::Update(dt);
    if (!running) return;
    UpdateSnowflakes(dt);
    UpdateFade(dt);
}

void SnowfallOverlay::UpdateSnowflakes(float dt) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (Snowflake& flake : flakes) {
        flake.y += flake.fallSpeed * dt;
        flake.x += flake.drift * dt;
        flake.swayPhase += flake.swaySpeed * dt;
        flake.twinklePhase += flake.twinkleSpeed * dt;
        // Sway is added for the test and the drawing but not stored in x, so it does not build up.
        const float swayedX = flake.x + std::sin(flake.swayPhase) * flake.swayAmplitude;
        // A flake that leaves is overwritten in place, which keeps the count constant.
        if (flake.y > h + Margin || swayedX < -Margin || swayedX > w + Margin) flake = CreateSnowflake(false);
    }
}

void SnowfallOverlay::UpdateFade(float dt) {
    if (fade >= 1) return;
    fadeClock += dt;
    fade = std::clamp(fadeClock / FadeSeconds, 0.0f, 1.0f);
}

void SnowfallOverlay::Draw() {
    if (!running || !texture || flakes.empty()) return;
    PreDraw();
    Renderer::Enable(Renderer::TEXTURE_2D);
    Renderer::Enable(Renderer::BLEND);
    // This pair suits premultiplied alpha, where the source colour is added without being scaled
    // again.
    Renderer::SetBlendFunc(Renderer::ONE, Renderer::ONE_MINUS_SRC_ALPHA);
    IRenderBackend* backend = Renderer::Backend();
    const float fadeNow = std::clamp(fade, 0.0f, 1.0f);
    for (const Snowflake& flake : flakes) {
        const float alpha =
            std::clamp(std::sin(flake.twinklePhase) * flake.twinkleAmplitude + flake.baseAlpha, 0.0f, 1.0f) *
            fadeNow;
        if (alpha <= 0 || !texture->HasQuad(flake.frame)) continue;
        const Rectangle rect = texture->QuadRectAt(flake.frame);
        const Vector trim = texture->QuadOffsetAt(flake.frame);
        Vector untrimmed = texture->preCutSize;
        // A size listed for this quad wins over the size shared by the atlas.
        if (static_cast<std::size_t>(flake.frame) < texture->preCutSizes.size())
            untrimmed = texture->preCutSizes[static_cast<std::size_t>(flake.frame)];
        const float cellWidth = CellComponent(untrimmed.X, rect.w);
        const float cellHeight = CellComponent(untrimmed.Y, rect.h);
        // Centres the untrimmed cell on the flake, then adds the trimmed offset so the frames line
        // up. A cell width of 40, trim of 6 and scale of 0.5 give x - 10 + 3, plus the sway.
        const float left = flake.x + std::sin(flake.swayPhase) * flake.swayAmplitude -
                           cellWidth * flake.scale / 2 + trim.X * flake.scale;
        const float top = flake.y - cellHeight * flake.scale / 2 + trim.Y * flake.scale;
        Renderer::SetColor(RGBAColor{1, 1, 1, alpha}.ToColor());
        Renderer::PushMatrix();
        if (backend) {
            backend->Matrices.Translate(left, top, 0);
            backend->Matrices.Scale(flake.scale, flake.scale, 1);
        }
        texture->DrawQuadAtPoint(flake.frame, 0, 0);
        Renderer::PopMatrix();
    }
    // Puts back white and switches off both states, so the last flake's alpha does not tint what
    // is drawn next.
    Renderer::SetColor(Color::White);
    Renderer::Disable(Renderer::BLEND);
    Renderer::Disable(Renderer::TEXTURE_2D);
    PostDraw();
}

}  // namespace corvx
