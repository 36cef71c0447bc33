// The time-freeze switch's pictures and animation, and the wave overlay's fade, size and waves.
#include "mechanisms/timefreeze/PauseSwitcher.h"

#include <cmath>
#include <exception>

#include "graphics/Texture2D.h"
#include "presentation/FlashXmlOneShotEffect.h"
#include "presentation/FlashXmlStageRoot.h"
#include "visual/AnimationsPool.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Shows the freeze switch and its wave overlay, and keeps both working when a picture or animation
// cannot be loaded. LoadEffect turns a load failure into null, which the code that plays the
// effect tests for. ShowFrozen swaps the switch's picture and plays the matching animation, while
// FadeIn and FadeOut set a target alpha that the overlay's Update approaches step by step. Build
// comes first in both classes, since it makes the stage and the pool that animations are spawned
// into.
std::shared_ptr<FlashXmlOneShotEffect> LoadEffect(const char* file, const char* texture) {
    try {
        return std::make_shared<FlashXmlOneShotEffect>(file, texture, true);
    } catch (const std::exception&) {
        // A missing or broken animation file: the freeze works without its picture.
        return nullptr;
    }
}

// The texture must be present and hold the quad; the overlay's Build checks the quad count before
// calling.
std::shared_ptr<Image> CentredQuad(const std::shared_ptr<Texture2D>& texture, int quad) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    image->anchor = Anchor::Center;
    image->parentAnchor = Anchor::Center;
    return image;
}

}  // namespace

void PauseSwitcher::Build(const LevelTextureSource& textures) {
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_pause") : nullptr;
    pictured = texture && texture->quadsCount >= Quads;
    if (pictured) {
        InitWithTexture(texture);
        SetDrawQuad(RunningQuad);
    }
    anchor = Anchor::Center;
    // Taken after the picture is set, so that the box uses the picture's size.
    boundingBox = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    stage = std::make_shared<BaseElement>();
    stage->anchor = Anchor::Center;
    stage->parentAnchor = Anchor::Center;
    AddChild(stage);
    if (pictured) animation = LoadEffect("obj_pause_ani.xml", "obj_pause");
}

void PauseSwitcher::ShowFrozen(bool nowFrozen) {
    frozen = nowFrozen;
    if (pictured) SetDrawQuad(frozen ? FrozenQuad : RunningQuad);
    if (!animation) return;
    try {
        animation->SpawnInto(*stage, frozen ? FreezeTimeline : ThawTimeline, 0, 0, 0);
    } catch (const std::exception&) {
        // A failed spawn drops the effect for good; later toggles change the picture alone.
        animation.reset();
    }
    // Only the latest animation shows.
    while (stage->ChildsCount() > 1) {
        // Children are removed from the front until one is left, and a null child ends the loop,
        // which could otherwise not finish.
        const auto oldest = stage->GetChild(0);
        if (!oldest) break;
        stage->RemoveChild(oldest.get());
    }
}

void PauseSwitcherWaves::Build(float width, float height, const LevelTextureSource& textures) {
    visible = false;
    color = {0, 0, 0, 0};
    blendingMode = BLENDING_ADDITIVE;
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_pause") : nullptr;
    if (texture && texture->quadsCount >= PauseSwitcher::Quads) {
        frame = CentredQuad(texture, PauseSwitcher::FrameQuad);
        inner = CentredQuad(texture, PauseSwitcher::InnerQuad);
        inner->blendingMode = BLENDING_ADDITIVE;
        frame->AddChild(inner);
        AddChild(frame);
        wave = LoadEffect("fx_pause.xml", "fx_pause");
    }
    waves = std::make_shared<AnimationsPool>();
    AddChild(waves);
    // Runs last so that it can scale the frame and inner picture made above. The old cover size is
    // still 0 here, so no waves are moved.
    Resize(width, height);
}

void PauseSwitcherWaves::Resize(float newWidth, float newHeight) {
    const int oldWidth = coverWidth;
    const int oldHeight = coverHeight;
    // A size that is not finite, or is negative, becomes 0; lround is thus never given a NaN or an
    // infinity.
    coverWidth = std::isfinite(newWidth) ? static_cast<int>(std::lround(std::max(newWidth, 0.0f))) : 0;
    coverHeight = std::isfinite(newHeight) ? static_cast<int>(std::lround(std::max(newHeight, 0.0f))) : 0;
    width = coverWidth;
    height = coverHeight;
    // Done before the early return below, so waves keep their edges even without a frame.
    ReflowActiveWaves(oldWidth, oldHeight);
    if (!frame || !inner || frame->width <= 6 || frame->height <= 6 || inner->width <= 6 ||
        inner->height <= 6)
        return;
    const float frameW = static_cast<float>(frame->width - 6);
    const float frameH = static_cast<float>(frame->height - 6);
    frame->scaleX = static_cast<float>(coverWidth) / frameW;
    frame->scaleY = static_cast<float>(coverHeight) / frameH;
    // The inner picture is a child of the frame, so the frame's scale applies to it as well. With
    // a cover 2560 wide, a frame of 106 and an inner picture of 86, the frame scales by 25.6 and
    // the inner by 1.25, together 32, and 80 * 32 is 2560.
    inner->scaleX = frameW / static_cast<float>(inner->width - 6);
    inner->scaleY = frameH / static_cast<float>(inner->height - 6);
}

// Tells a wave's edge by its rotation: 0 bottom, 180 top, 90 left, -90 right. These must match the
// angles in CreateWaves exactly. Halving a width of 2560 moves a bottom wave from x 640 to 320 and
// sets its y to the new height.
void PauseSwitcherWaves::ReflowActiveWaves(int oldWidth, int oldHeight) {
    if (oldWidth < 1 || oldHeight < 1 || (oldWidth == coverWidth && oldHeight == coverHeight) || !waves)
        return;
    const float sx = static_cast<float>(coverWidth) / static_cast<float>(oldWidth);
    const float sy = static_cast<float>(coverHeight) / static_cast<float>(oldHeight);
    for (int i = 0, n = waves->ChildsCount(); i < n; ++i) {
        const auto running = waves->GetChild(i);
        if (!running) continue;
        if (running->rotation == 0) {
            running->x *= sx;
            running->y = static_cast<float>(coverHeight);
        } else if (running->rotation == 180) {
            running->x *= sx;
            running->y = 0;
        } else if (running->rotation == 90) {
            running->x = 0;
            running->y *= sy;
        } else if (running->rotation == -90) {
            running->x = static_cast<float>(coverWidth);
            running->y *= sy;
        }
    }
}

void PauseSwitcherWaves::Update(float delta) {
    // Only the child elements run at TimeScale; the fade and the wave timer below use the full
    // delta.
    BaseElement::Update(TimeScale * delta);
    if (color.a != targetAlpha) {
        const float step = delta / FadeSeconds;
        // The clamp lands exactly on the target, which ends the fade. A delta of 0.016 moves the
        // alpha by 0.16, so a full fade takes seven such steps.
        color.a = color.a < targetAlpha ? std::min(color.a + step, targetAlpha)
                                        : std::max(color.a - step, targetAlpha);
        color.r = color.g = color.b = 1;
        if (color.a == 0 && targetAlpha == 0) visible = false;
    }
    waveTimer += delta;
    if (waveTimer > WaveSeconds) {
        // Time beyond WaveSeconds is dropped, so one long step sends a single batch.
        waveTimer = 0;
        CreateWaves();
    }
}

void PauseSwitcherWaves::FadeIn() {
    visible = true;
    // Keeps the present alpha, so a freeze during a fade-out continues from there without a jump.
    color = {1, 1, 1, color.a};
    targetAlpha = 1;
}

void PauseSwitcherWaves::FadeOut() {
    targetAlpha = 0;
}

float PauseSwitcherWaves::RandomUpTo(float max) {
    // Written as a negated test so that NaN also gives 0.
    if (!(max >= 1)) return 0;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(max));
    return static_cast<float>(pick(random));
}

void PauseSwitcherWaves::CreateWaves() {
    if (!wave || !waves) return;
    const float w = static_cast<float>(coverWidth);
    const float h = static_cast<float>(coverHeight);
    try {
        for (int i = 0; i < WavesAlongWidth; ++i) wave->SpawnInto(*waves, 0, RandomUpTo(w), h, 0);
        for (int i = 0; i < WavesAlongWidth; ++i) wave->SpawnInto(*waves, 0, RandomUpTo(w), 0, 180);
        for (int i = 0; i < WavesAlongHeight; ++i) wave->SpawnInto(*waves, 0, 0, RandomUpTo(h), 90);
        for (int i = 0; i < WavesAlongHeight; ++i) wave->SpawnInto(*waves, 0, w, RandomUpTo(h), -90);
    } catch (const std::exception&) {
        // Waves already spawned stay in the pool, but no further batch is tried.
        wave.reset();
    }
}

}  // namespace corvx
