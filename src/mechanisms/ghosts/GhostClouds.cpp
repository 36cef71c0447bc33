// The cloud tables of the ghost's forms and the cloud's looping timeline.
#include "mechanisms/ghosts/GhostClouds.h"

#include <cmath>

#include "graphics/Texture2D.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Holds the cloud layouts of the bubble and anchor forms, works out the bouncer's from its angle,
// and turns any such table into animated child pictures. AddTo passes each row to Make, which
// builds an image at the row's offset and starts its endless scale and wobble loop. The images
// made are hung on the owner and returned in table order, which the forms' looks rely on.
constexpr float kPi = 3.14159265f;
// How far the bouncer's rear clouds sit from its centre: the length of (90, 30).
constexpr float kBouncerRearDistance = 94.86833f;

// Row order matters: the bubble's look keeps the first three images and leaves the others to the
// owner's child list.
constexpr GhostCloud kBubbleClouds[] = {
    {6, {85, 25}, 0.8f, 0.78f, 0.76f, 0.48f, {1, 1}, 0},
    {5, {65, 55}, 0.93f, 0.965f, 1.0f, 0.40f, {1, 1}, 0},
    {5, {-90, 15}, 0.33f, 0.365f, 0.4f, 0.43f, {1, 1}, 0},
    {6, {-75, 45}, 0.6f, 0.565f, 0.53f, 0.42f, {-1, 1}, 0},
    {2, {-20, 75}, 0.93f, 0.965f, 1.0f, 0.47f, {1, -1}, 350},
};

constexpr GhostCloud kGrabClouds[] = {
    {5, {-60, 2}, 0.43f, 0.465f, 0.5f, 0.65f, {-1, 1}, 0},
    {4, {58, 18}, 0.9f, 0.8f, 0.7f, 0.45f, {1, 1}, 0},
    {2, {-15, 45}, 1.1f, 1.0f, 0.9f, 0.5f, {-1, 1}, 0},
};

Vector Around(float degrees) {
    const float a = degrees * kPi / 180.0f;
    return {kBouncerRearDistance * std::cos(a), kBouncerRearDistance * std::sin(a)};
}

}  // namespace

std::span<const GhostCloud> GhostClouds::BubbleClouds() {
    return kBubbleClouds;
}

std::span<const GhostCloud> GhostClouds::GrabClouds() {
    return kGrabClouds;
}

std::array<GhostCloud, 4> GhostClouds::BouncerClouds(float angle) {
    // Only the first two rows turn with the bar. At angle 0 they land near (-93.4, 16.5) and
    // (93.4, 16.5). They must stay first, because the bouncer's look hides those two and draws
    // them itself behind the bar.
    return {GhostCloud{4, Around(angle + 170), 0.7f, 0.55f, 0.4f, 0.35f, {1, 1}, 0},
            GhostCloud{4, Around(angle + 10), 0.9f, 0.8f, 0.7f, 0.39f, {1, 1}, 0},
            GhostCloud{3, {60, 55}, 1.1f, 1.0f, 0.9f, 0.45f, {1, 1}, 0},
            GhostCloud{2, {-50, 55}, 1.1f, 1.0f, 0.9f, 0.5f, {-1, 1}, 0}};
}

std::shared_ptr<Image> GhostClouds::Make(const std::shared_ptr<Texture2D>& ghostTexture,
                                         const GhostCloud& cloud) {
    // A null here makes AddTo skip the row, so its result can be shorter than the table; the
    // bouncer's DrawBehind draws nothing unless it finds exactly four clouds.
    if (!ghostTexture || !ghostTexture->HasQuad(cloud.frame)) return nullptr;
    auto image = std::make_shared<Image>();
    image->InitWithTexture(ghostTexture);
    image->SetDrawQuad(cloud.frame);
    image->DoRestoreCutTransparency();
    image->anchor = Anchor::Center;
    image->parentAnchor = Anchor::Center;
    image->x = cloud.offset.X;
    image->y = cloud.offset.Y;
    image->rotation = cloud.rotation;

    auto loop = std::make_shared<Timeline>(5);
    // The sequence runs out and back, ending on its starting values so that the replay does not
    // jump. The first bubble cloud scales 0.8, 0.78, 0.76, 0.78, 0.8 while its x goes 86, 85, 84,
    // 85, 86.
    const float scales[] = {cloud.scale0, cloud.scale1, cloud.scale2, cloud.scale1, cloud.scale0};
    const float shifts[] = {1, 0, -1, 0, 1};
    const int transitions[] = {Transition::Immediate, Transition::EaseIn, Transition::EaseOut,
                               Transition::EaseIn, Transition::EaseOut};
    for (int k = 0; k < 5; ++k) {
        // Times are gaps from the previous key, so a loop lasts four steps: 0.48 gives 1.92 s.
        const float at = k == 0 ? 0 : cloud.step;
        loop->AddKeyFrame(KeyFrame::MakeScale(transitions[k], scales[k], scales[k], at));
        loop->AddKeyFrame(KeyFrame::MakePos(transitions[k], cloud.offset.X + shifts[k] * cloud.wobble.X,
                                            cloud.offset.Y + shifts[k] * cloud.wobble.Y, at));
    }
    if (cloud.rotation != 0)
        loop->AddKeyFrame(KeyFrame::MakeRotation(Transition::Immediate, cloud.rotation, 0));
    loop->timelineLoopType = Timeline::REPLAY;
    image->AddTimelinewithID(loop, LoopTimeline);
    image->PlayTimeline(LoopTimeline);
    return image;
}

std::vector<std::shared_ptr<Image>> GhostClouds::AddTo(BaseElement& owner,
                                                       const std::shared_ptr<Texture2D>& ghostTexture,
                                                       std::span<const GhostCloud> clouds) {
    std::vector<std::shared_ptr<Image>> made;
    for (const GhostCloud& cloud : clouds) {
        auto image = Make(ghostTexture, cloud);
        if (!image) continue;
        owner.AddChild(image);
        made.push_back(std::move(image));
    }
    return made;
}

}  // namespace corvx
