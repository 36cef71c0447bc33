// The lantern's picture: body, flame, the two overlays and the candy inside with their timelines.
#include "mechanisms/lanterns/Lantern.h"

#include "core/DelayedDispatcher.h"
#include "graphics/Texture2D.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr RGBAColor Opaque{1, 1, 1, 1};
constexpr RGBAColor Clear{0, 0, 0, 0};
// Shared by both overlays, so that one fades in exactly while the other fades out.
constexpr float FadeSeconds = 0.3f;

std::shared_ptr<Image> Overlay(const std::shared_ptr<Texture2D>& texture, int quad, RGBAColor color) {
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->DoRestoreCutTransparency();
    image->SetDrawQuad(quad);
    image->anchor = image->parentAnchor = Anchor::Center;
    image->color = color;
    return image;
}

// A key frame's time counts from the key before it on the same track, so `seconds` is the length
// of the whole fade.
std::shared_ptr<Timeline> Fade(RGBAColor from, RGBAColor to, float seconds) {
    auto fade = std::make_shared<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, from, 0));
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, to, seconds));
    return fade;
}

// The tracks of a timeline run side by side, each adding up its own times. In `appear` the colour
// takes 0.2 s, the scale 0.07 + 0.05 + 0.05 = 0.17 s and the position 0.15 s.
void AddCandyTimelines(Image& candy) {
    auto appear = std::make_shared<Timeline>(4);
    appear->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, Clear, 0));
    appear->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, Opaque, 0.2f));
    appear->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
    appear->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 0.8f, 0.07f));
    appear->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 0.85f, 1.05f, 0.05f));
    appear->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0.05f));
    appear->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, -4, 0));
    appear->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0.1f));
    appear->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, -1, 0.05f));
    candy.AddTimelinewithID(appear, Lantern::Appear);

    // All three tracks last 0.06 + 0.04 = 0.1 s, so the squash and the hop end just as the candy
    // has faded out.
    auto vanish = std::make_shared<Timeline>(3);
    vanish->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, Opaque, 0));
    vanish->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {0.6f, 0.6f, 0.6f, 0.6f}, 0.06f));
    vanish->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, Clear, 0.04f));
    vanish->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0));
    vanish->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1.15f, 0.8f, 0.06f));
    vanish->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1, 1, 0.04f));
    vanish->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, 0, 0, 0));
    vanish->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, 0, -4, 0.06f));
    vanish->AddKeyFrame(KeyFrame::MakePos(Transition::EaseIn, 0, 4, 0.04f));
    candy.AddTimelinewithID(vanish, Lantern::Vanish);

    // Four steps of 0.35 s make a loop of 1.4 s. It ends at the scale it starts from, so the
    // replay shows no jump.
    auto pulse = std::make_shared<Timeline>(5);
    pulse->timelineLoopType = Timeline::REPLAY;
    pulse->AddKeyFrame(KeyFrame::MakeScale(Transition::Immediate, 1, 1, 0));
    pulse->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseIn, 0.93f, 0.93f, 0.35f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, 0.87f, 0.87f, 0.35f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseIn, 0.93f, 0.93f, 0.35f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, 1, 1, 0.35f));
    candy.AddTimelinewithID(pulse, Lantern::Pulse);
}

// Played forward and then backward, so only one half is described: 0.5 s each way. The first keys
// equal the values ShowLit sets on the flame.
void AddFireTimeline(Image& fire) {
    auto bounce = std::make_shared<Timeline>(3);
    bounce->timelineLoopType = Timeline::PING_PONG;
    bounce->AddKeyFrame(KeyFrame::MakeScale(Transition::Linear, 1.4f, 1.0f, 0));
    bounce->AddKeyFrame(KeyFrame::MakeScale(Transition::EaseOut, 1.05f, 1.3f, 0.5f));
    bounce->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, {0.7f, 0.7f, 0.7f, 0.7f}, 0));
    bounce->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, Opaque, 0.5f));
    fire.AddTimelinewithID(bounce, Lantern::Pulse);
}

}  // namespace

void Lantern::InitAt(float posX, float posY, const std::shared_ptr<Texture2D>& texture,
                     const std::shared_ptr<Texture2D>& candyTexture, int candyQuad) {
    x = posX;
    y = posY;
    previousPosition = {x, y};
    state = Dark;
    // Made before the texture check, so a lantern without a picture has a dispatcher too.
    if (!dispatcher) dispatcher = std::make_shared<DelayedDispatcher>();
    // Returning here creates no overlays, which is why the Show methods test each image before
    // using it.
    if (!texture || texture->quadsCount < QuadsNeeded) {
        anchor = Anchor::Center;
        return;
    }
    InitWithTexture(texture);
    SetDrawQuad(0);
    fireImage = Overlay(texture, 0, Clear);
    unlitImage = Overlay(texture, 2, Opaque);
    litImage = Overlay(texture, 1, Clear);
    litImage->y = 1;
    // The given candy picture is used only if its quad exists, that is from 0 to quadsCount - 1;
    // otherwise quad 3 of the lantern's own texture stands in.
    const bool ownCandy = !candyTexture || candyQuad < 0 || candyQuad >= candyTexture->quadsCount;
    innerCandyImage = ownCandy ? Overlay(texture, 3, Clear) : Overlay(candyTexture, candyQuad, Clear);
    innerCandyImage->y = -4;
    unlitImage->AddTimelinewithID(Fade(Opaque, Clear, FadeSeconds), FadeOut);
    unlitImage->AddTimelinewithID(Fade(Clear, Opaque, FadeSeconds), FadeIn);
    // The fades are swapped against those of the unlit overlay, so playing the same id on both
    // gives a cross-fade: FadeOut hides the unlit picture and shows the lit one.
    litImage->AddTimelinewithID(Fade(Clear, Opaque, FadeSeconds), FadeOut);
    litImage->AddTimelinewithID(Fade(Opaque, Clear, FadeSeconds), FadeIn);
    AddCandyTimelines(*innerCandyImage);
    AddFireTimeline(*fireImage);
    // The flame lies behind the overlays and the candy on top.
    AddChild(fireImage);
    AddChild(unlitImage);
    AddChild(litImage);
    AddChild(innerCandyImage);
}

void Lantern::Update(float delta) {
    // Taken before the base update can move the lantern, so that the difference to x and y
    // afterwards is the motion of this step.
    previousPosition = {x, y};
    GameObject::Update(delta);
    // Held by value: a call may replace the lantern's dispatcher while it runs.
    if (const auto calls = dispatcher) calls->Update(delta);
}

// Changes the looks only; `state` is not touched here.
void Lantern::ShowLit(float r1, float r2) {
    if (unlitImage) unlitImage->PlayTimeline(FadeOut);
    if (litImage) litImage->PlayTimeline(FadeOut);
    if (innerCandyImage) innerCandyImage->PlayTimeline(Appear);
    if (fireImage) {
        // Puts the flame at the bounce's starting look, so it is visible during the delay before
        // its timeline begins.
        fireImage->scaleX = 1.4f;
        fireImage->scaleY = 1.0f;
        fireImage->color = {0.7f, 0.7f, 0.7f, 0.7f};
    }
    if (!dispatcher) return;
    // Calls still waiting from an earlier ShowLit stay behind in the old dispatcher, which later
    // updates no longer advance. A new object is needed because this may run from inside a call of
    // the old one.
    dispatcher->Dispose();
    dispatcher = std::make_shared<DelayedDispatcher>();
    // The delayed calls hold the images weakly, so they do not keep them alive; if an image is
    // gone by then, the call does nothing.
    const std::weak_ptr<Image> fire = fireImage;
    const std::weak_ptr<Image> candy = innerCandyImage;
    dispatcher->CallObjectSelectorParamafterDelay(
        [fire](const DelayedDispatcher::DispatchParam&) {
            if (const auto image = fire.lock()) image->PlayTimeline(Pulse);
        },
        {}, 0.4f * r1);
    // Waits at least 0.2 s, the length of Appear, so the pulse does not cut the candy's entrance
    // short. With r2 = 0.5 it starts after 0.3 s.
    dispatcher->CallObjectSelectorParamafterDelay(
        [candy](const DelayedDispatcher::DispatchParam&) {
            if (const auto image = candy.lock()) image->PlayTimeline(Pulse);
        },
        {}, 0.2f + 0.2f * r2);
}

void Lantern::ShowLettingGo() {
    if (unlitImage) unlitImage->PlayTimeline(FadeIn);
    if (litImage) litImage->PlayTimeline(FadeIn);
    if (innerCandyImage) innerCandyImage->PlayTimeline(Vanish);
    if (fireImage) {
        // The bounce loops without end and animates the colour, so it would overwrite the clear
        // colour set below. It is stopped by hand, and the pointer is released last because the
        // lines before still use it.
        if (fireImage->currentTimeline && fireImage->currentTimelineId == Pulse) {
            fireImage->currentTimeline->DeactivateTracks();
            fireImage->currentTimeline->state = Timeline::STOPPED;
            fireImage->currentTimeline.reset();
            fireImage->currentTimelineId = -1;
        }
        fireImage->color = Clear;
    }
}

void Lantern::ShowDarkAtOnce() {
    if (dispatcher) {
        // Drops the pulses that ShowLit may have scheduled, so that none starts on a lantern that
        // is already dark.
        dispatcher->Dispose();
        dispatcher = std::make_shared<DelayedDispatcher>();
    }
    state = Dark;
    if (unlitImage) unlitImage->color = Opaque;
    for (const auto& image : {litImage, innerCandyImage, fireImage})
        if (image) image->color = Clear;
}

}  // namespace corvx
