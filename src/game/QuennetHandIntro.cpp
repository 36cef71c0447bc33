// The hand intro: its conditions, the hand with its candy copy and sleeve, and its two moves.
#include "game/QuennetHandIntro.h"

#include <algorithm>
#include <cmath>

#include "visual/AnimationsPool.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/TiledImage.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

constexpr float kCandyScale = 0.71f;

std::shared_ptr<Image> CandyPart(const std::string& texture, int quad) {
    auto image = std::make_shared<Image>();
    image->InitializeFromResource(texture, quad);
    image->DoRestoreCutTransparency();
    image->scaleX = image->scaleY = kCandyScale;
    return image;
}

// The second key frame repeats `from`, which makes the pause: the element stands still for `hold`
// and only then covers the way to `to` in `travel`, shaped by `easing`.
std::shared_ptr<Timeline> Move(Vector from, Vector to, float hold, float travel, int easing) {
    auto move = std::make_shared<Timeline>(3);
    move->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, from.X, from.Y, 0));
    move->AddKeyFrame(KeyFrame::MakePos(Transition::Linear, from.X, from.Y, hold));
    move->AddKeyFrame(KeyFrame::MakePos(easing, to.X, to.Y, travel));
    return move;
}

}  // namespace

// The hand carries one whole candy, so a split candy or a second one rules the intro out, and
// `level` counts from 0 within its pack.
bool QuennetHandIntro::ShouldRun(const Conditions& c) {
    return c.vantrelTheme && !c.twoParts && c.candyCount == 1 && c.level == 0 && !c.mapPicker &&
           !c.playtest && !c.restartDimRunning;
}

// The intro must already be owned by a shared_ptr, or weak_from_this gives the timelines an empty
// delegate and their ends never reach TimelineFinished.
void QuennetHandIntro::Start(AnimationsPool& targetPool, const std::string& candyTexture, Vector candyAt,
                             float cameraTop) {
    const Vector o0 = Image::GetQuadOffset(TextureName, 0);
    const Vector o1 = Image::GetQuadOffset(TextureName, 1);
    const Vector o2 = Image::GetQuadOffset(TextureName, 2);
    const Vector s1 = Image::GetQuadSize(TextureName, 1);

    auto hand = std::make_shared<Image>();
    hand->InitializeFromResource(TextureName, 0);
    hand->anchor = hand->parentAnchor = Anchor::TopLeft;
    container = std::make_shared<BaseElement>();
    container->width = hand->width;
    container->height = hand->height;
    container->anchor = Anchor::TopLeft;

    // The candy copy sits where the hand holds it.
    candy = CandyPart(candyTexture, 0);
    for (int quad : {1, 2}) {
        auto part = CandyPart(candyTexture, quad);
        part->anchor = part->parentAnchor = Anchor::Center;
        candy->AddChild(part);
    }
    candy->anchor = Anchor::Center;
    candy->parentAnchor = Anchor::TopLeft;
    // Quad offsets share one sheet frame, so subtracting o0 turns them into positions inside the
    // hand. With o0.X 10, o1.X 40 and s1.X 60 the candy's centre lies at 40 + 30 - 10 = 60.
    candy->x = o1.X + s1.X / 2 - o0.X;
    candy->y = o1.Y + s1.Y / 2 - o0.Y;
    container->AddChild(candy);
    container->AddChild(hand);

    const Vector target{candyAt.X - (o1.X - o0.X), candyAt.Y - (o1.Y - o0.Y)};
    // Same X as the target, so the hand moves straight up and down. Its bottom edge starts at the
    // camera's top or at world 0, whichever is higher: a height of 300 gives y -300 for a camera
    // top of 200, and -350 for -50.
    const Vector start{target.X, std::min(cameraTop, 0.0f) - static_cast<float>(container->height)};

    sleeve = std::make_shared<TiledImage>();
    sleeve->InitializeFromResource(TextureName, 2);
    sleeve->tileQuad = 2;
    sleeve->anchor = sleeve->parentAnchor = Anchor::TopLeft;
    sleeve->x = o2.X - o0.X;
    // At least 1, because StretchSleeve divides by it.
    segmentHeight = std::max(Image::GetQuadSize(TextureName, 2).Y, 1.0f);
    hand->AddChild(sleeve);

    container->x = start.X;
    container->y = start.Y;
    StretchSleeve(cameraTop);

    auto lower = Move(start, target, 0.5f, 0.7f, Transition::EaseOut);
    auto raise = Move(target, start, 0.4f, 0.7f, Transition::EaseIn);
    lower->delegate = weak_from_this();
    raise->delegate = weak_from_this();
    container->AddTimelinewithID(lower, 0);
    container->AddTimelinewithID(raise, 1);
    targetPool.AddChild(container);
    pool = &targetPool;
    container->PlayTimeline(0);
    holding = running = true;
}

// Needs calling again as the container or camera moves. Whole tiles are rounded up so that no gap
// shows: 250 units above the hand with 100-unit tiles give 3 tiles, and y -300 puts the sleeve's
// bottom on the hand's top edge. A hand at or above the camera's top gets no sleeve.
void QuennetHandIntro::StretchSleeve(float cameraTop) {
    if (!container || !sleeve) return;
    const float d = container->y - cameraTop;
    const float tiles = d > 0 ? std::ceil(d / segmentHeight) : 0;
    sleeve->height = static_cast<int>(tiles * segmentHeight);
    sleeve->y = -static_cast<float>(sleeve->height);
    sleeve->SetEnabled(tiles > 0);
}

void QuennetHandIntro::TimelineFinished(Timeline* timeline) {
    if (!container || !timeline || timeline->element != container.get()) return;
    // `holding` tells the two ends apart, so it is cleared before the rise starts; the next end
    // then finishes the intro.
    if (holding) {
        holding = false;
        if (candy) candy->visible = candy->updateable = false;
        container->PlayTimeline(1);
        return;
    }
    running = false;
    // Queued for the pool to remove, and only while the pool is still its parent. The resets below
    // make later calls return early.
    if (pool && container->parent == pool) pool->removeList.push_back(container);
    container.reset();
    candy.reset();
    sleeve.reset();
    pool = nullptr;
}

}  // namespace corvx
