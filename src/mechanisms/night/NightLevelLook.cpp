// The night level's look: the settings that make a level a night level, its monsters' sleeping start and
// its stars' lit and unlit pictures.
#include "mechanisms/night/NightLevelLook.h"

#include <algorithm>
#include <cstring>

#include "audio/SoundMgr.h"
#include "core/MathHelper.h"
#include "game/LevelPlacement.h"
#include "game/MechanismContext.h"
#include "graphics/Texture2D.h"
#include "levels/LevelAttributes.h"
#include "visual/Animation.h"
#include "visual/Image.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Turns a level into a night level when its settings ask for it, and gives stars a look that
// follows whether they are lit. A star's look first supplies its body picture, which also loads
// the texture, and then adds a dark layer and two bursts, so the body has to be asked for before
// the layers. After that, updates fade the lit and dark pictures in opposite directions, while a
// change of light plays a burst.
constexpr float kFrameDelay = 0.05f;
constexpr RGBAColor kTransparent{0, 0, 0, 0};

// Plays the element's timeline 0 once and hides it again at the end.
void PlayBurst(const std::shared_ptr<Animation>& burst) {
    if (!burst) return;
    // The previous run hid the element at its end, so it has to be shown again each time.
    burst->visible = true;
    const auto found = burst->timelines.find(0);
    if (found != burst->timelines.end() && found->second) {
        // The animation owns the timeline that stores this callback, so a strong pointer here
        // would keep the animation alive for good.
        std::weak_ptr<Animation> weak = burst;
        found->second->onFinished = [weak] {
            if (auto element = weak.lock()) element->visible = false;
        };
    }
    burst->PlayTimeline(0);
}

}  // namespace

void NightLevelLook::ReadSettings(MechanismContext& context, const pugi::xml_node& setting,
                                  const LevelPlacement&) {
    if (std::strcmp(setting.name(), "gameDesign") != 0) return;
    // The mechanism is added only when the flag is set; otherwise nothing is added to the level.
    if (LevelAttributes::PlainBool(setting, "nightLevel"))
        context.AddMechanism(std::make_shared<NightLevelLook>());
}

void NightLevelLook::DressStar(Star& star) {
    // Each star gets its own look, because the look holds that star's layers.
    star.look = std::make_shared<NightStarLook>();
}

std::shared_ptr<Image> NightStarLook::Body(const LevelTextureSource& textures) {
    const std::shared_ptr<Texture2D> night = textures ? textures("obj_star_night") : nullptr;
    // The texture is kept only after this test. Without it the answer is null, and AddLayers later
    // finds no texture and adds no layers.
    if (!night || night->quadsCount < QuadsNeeded) return nullptr;
    texture = night;
    auto body = std::make_shared<Image>();
    body->InitWithTexture(texture);
    body->SetDrawQuad(0);
    body->color = {1, 1, 1, 0.4f};
    body->blendingMode = BaseElement::BLENDING_PREMULTIPLIED;
    return body;
}

void NightStarLook::AddLayers(Star& star) {
    if (texture) {
        darkLayer = Animation::Centred(texture);
        // Frames 1 to 18 at 0.05 s repeat every 0.9 s. The loop starts at once but with alpha 0;
        // updates raise it while the star is unlit.
        darkLayer->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, kFrameDelay, Timeline::REPLAY, 18,
                                                                         1, 18);
        darkLayer->blendingMode = BaseElement::BLENDING_PREMULTIPLIED;
        darkLayer->color = kTransparent;
        darkLayer->PlayTimeline(0);
        star.AddChild(darkLayer);

        lightOn = Animation::Centred(texture);
        // Six frames, 25 to 30, last 0.3 s. The burst stays hidden until the star becomes lit; its
        // counterpart below uses frames 19 to 24 for going dark.
        lightOn->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, kFrameDelay, Timeline::PLAY_ONCE, 6,
                                                                       25, 30);
        lightOn->blendingMode = BaseElement::BLENDING_ADDITIVE;
        lightOn->visible = false;
        star.AddChild(lightOn);

        lightOff = Animation::Centred(texture);
        lightOff->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, kFrameDelay, Timeline::PLAY_ONCE,
                                                                        6, 19, 24);
        lightOff->blendingMode = BaseElement::BLENDING_PREMULTIPLIED;
        lightOff->visible = false;
        star.AddChild(lightOff);
    }
    ShowPictures(star);
}

void NightStarLook::Update(Star& star) {
    // The step is a fixed amount per call and takes no account of elapsed time, so the number of
    // calls sets the speed of the fade.
    const float step = star.lit ? FadeStep : -FadeStep;
    AdjustAlpha(star.body.get(), step);
    AdjustAlpha(star.sparkle.get(), step);
    AdjustAlpha(darkLayer.get(), -step);
}

void NightStarLook::LitChanged(Star& star, bool lit, bool first) {
    // The first report only sets the starting state, so it brings no burst and no sound.
    if (lit && !first) {
        PlayBurst(lightOn);
        SoundMgr::PlaySound(MathHelper::RND_RANGE(0, 1) == 0 ? "star_light01" : "star_light02");
    } else if (!lit && !first) {
        PlayBurst(lightOff);
    } else if (!lit) {
        // A star that starts unlit has its body and sparkle cleared at once; otherwise they would
        // be seen fading out as the level opens.
        if (star.body) star.body->color = kTransparent;
        if (star.sparkle) star.sparkle->color = kTransparent;
    }
    ShowPictures(star);
}

void NightStarLook::AdjustAlpha(BaseElement* element, float delta) {
    if (!element) return;
    // The clamp lets updates go on after a fade is done: 0.95 raised by 0.1 stops at 1, and
    // further steps leave it there.
    element->color.a = std::clamp(element->color.a + delta, 0.0f, 1.0f);
}

void NightStarLook::ShowPictures(Star& star) const {
    // These three are hidden by alpha alone, so their visible flag stays on. The bursts are left
    // out because they use that flag to appear and vanish.
    for (BaseElement* element :
         {static_cast<BaseElement*>(star.body.get()), static_cast<BaseElement*>(star.sparkle.get()),
          static_cast<BaseElement*>(darkLayer.get())})
        if (element) element->visible = true;
}

}  // namespace corvx
