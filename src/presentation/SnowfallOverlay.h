// Snow over the menus and the game view at Christmas: up to 80 flakes of the "snowflakes" atlas that
// fall, drift, sway and twinkle, fading in over the first 0.6 s. Idle for good when the atlas is missing.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "core/Log.h"
#include "visual/BaseElement.h"

namespace corvx {

class Texture2D;

class SnowfallOverlayLog {
public:
    // Category "Content.Resources".
    static constexpr LogEvent TextureUnavailable{1454337206, "TextureUnavailable", LogLevel::Warning,
                                                 "Snowflake texture unavailable; snowfall is off."};
};

class SnowfallOverlay : public BaseElement {
public:
    struct Snowflake {
        int32_t frame = 0;
        float scale = 0;
        float fallSpeed = 0;  // units per second, downwards
        float drift = 0;      // units per second, sideways
        float swayAmplitude = 0;
        float swaySpeed = 0;  // radians per second
        float swayPhase = 0;
        float baseAlpha = 0;
        float twinkleAmplitude = 0;
        float twinklePhase = 0;
        float twinkleSpeed = 0;
        float x = 0;  // centre line before sway
        float y = 0;  // centre, growing downwards

        bool operator==(const Snowflake&) const = default;
    };

    static constexpr int MinFlakes = 30;
    static constexpr int MaxFlakes = 80;
    static constexpr float DesignArea = 2560.0f * 1440.0f;
    static constexpr float FadeSeconds = 0.6f;
    // How far outside the area a flake may go before it comes back at the top.
    static constexpr float Margin = 40;

    // Sized to the visible bounds; visible and updated only at Christmas.
    SnowfallOverlay();

    // Once: obtains the atlas and lays out the first flakes above the top edge.
    void Start();
    void Update(float dt) override;
    void Draw() override;

    bool Running() const { return running; }
    bool TextureUnavailable() const { return textureUnavailable; }
    float Fade() const { return fade; }
    const std::vector<Snowflake>& Flakes() const { return flakes; }

    // W * H / (2560 * 1440) * 80 rounded half to even, within 30 to 80.
    static int ComputeSnowflakeCount(float visibleWidth, float visibleHeight);
    // The generator every overlay of the process draws from.
    static std::mt19937& Random();
    static float RandomRange(float min, float max);

private:
    bool EnsureTexture();
    void PrepareSnowflakes();
    Snowflake CreateSnowflake(bool initial);
    void UpdateSnowflakes(float dt);
    void UpdateFade(float dt);

    std::vector<Snowflake> flakes;
    std::shared_ptr<Texture2D> texture;
    bool running = false;
    bool textureUnavailable = false;
    float fadeClock = 0;
    float fade = 0;
};

}  // namespace corvx
