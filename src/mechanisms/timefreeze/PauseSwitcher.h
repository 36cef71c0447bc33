// The time-freeze switch and its full-screen wave overlay. The switch shows one picture while time runs
// and another while it is frozen, and plays its freeze or thaw animation at each toggle; the overlay
// fades in with the freeze, sends waves in from every edge of the view, and fades out with the thaw.
#pragma once

#include <memory>
#include <random>

#include "game/LevelTextureSource.h"
#include "visual/BaseElement.h"
#include "visual/GameObject.h"

namespace corvx {

class AnimationsPool;
class FlashXmlOneShotEffect;
class Image;

class PauseSwitcher : public GameObject {
public:
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Quads of "obj_pause".
    static constexpr int RunningQuad = 0;
    static constexpr int FrozenQuad = 1;
    static constexpr int FrameQuad = 2;
    static constexpr int InnerQuad = 3;
    static constexpr int Quads = 4;
    // The animation's timelines: freeze and thaw.
    static constexpr int FreezeTimeline = 0;
    static constexpr int ThawTimeline = 1;

    // Shows the running picture; the freeze and thaw animation come from "obj_pause_ani.xml" (none
    // when the file cannot be read: the switch still works).
    void Build(const LevelTextureSource& textures);
    // Shows the picture of the state and plays its animation.
    void ShowFrozen(bool frozen);

    bool Frozen() const { return frozen; }

private:
    std::shared_ptr<FlashXmlOneShotEffect> animation;
    std::shared_ptr<BaseElement> stage;
    bool pictured = false;
    bool frozen = false;
};

class PauseSwitcherWaves : public BaseElement {
public:
    using FrameworkTypes::Dispose;

    static constexpr float FadeSeconds = 0.1f;
    static constexpr float WaveSeconds = 0.8f;
    static constexpr float TimeScale = 0.8f;
    static constexpr int WavesAlongWidth = 5;
    static constexpr int WavesAlongHeight = 8;

    // The overlay covering `width` × `height` view units, hidden until the first freeze.
    void Build(float coverWidth, float coverHeight, const LevelTextureSource& textures);
    // The covered size becomes the rounded size; running waves keep their edges.
    void Resize(float coverWidth, float coverHeight);
    // Waves start every WaveSeconds whether shown or not; the fade runs.
    void Update(float delta) override;
    void FadeIn();
    void FadeOut();
    // A random whole number from 0 to `max` inclusive.
    float RandomUpTo(float max);
    // One batch of waves along the four edges.
    void CreateWaves();

    const std::shared_ptr<AnimationsPool>& Waves() const { return waves; }
    float WaveTimer() const { return waveTimer; }
    int CoverWidth() const { return coverWidth; }
    int CoverHeight() const { return coverHeight; }

private:
    void ReflowActiveWaves(int oldWidth, int oldHeight);

    float waveTimer = 0;
    // Alpha moves toward this at 1 / FadeSeconds per second.
    float targetAlpha = 0;
    int coverWidth = 0;
    int coverHeight = 0;
    std::shared_ptr<AnimationsPool> waves;
    std::shared_ptr<Image> frame;
    std::shared_ptr<Image> inner;
    std::shared_ptr<FlashXmlOneShotEffect> wave;
    std::mt19937 random{20261214u};
};

}  // namespace corvx
