// The hand intro of the vantrel theme: the scientist's hand lowers the candy into the first level of a
// pack from above the view, lets go and rises out of sight again. It is the delegate of its own
// timelines, so the scene only asks whether it still holds the candy and whether it still runs.
#pragma once

#include <memory>

#include "core/ValueTypes.h"
#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class AnimationsPool;
class Image;
class TiledImage;

class QuennetHandIntro : public ITimelineDelegate, public std::enable_shared_from_this<QuennetHandIntro> {
public:
    static constexpr const char* TextureName = "quennet_hand";

    // What decides whether a level starts with the hand.
    struct Conditions {
        bool vantrelTheme = false;
        bool twoParts = false;
        int candyCount = 0;
        int level = 0;  // in its pack, from 0
        bool mapPicker = false;
        bool playtest = false;
        bool restartDimRunning = false;
    };
    static bool ShouldRun(const Conditions& conditions);

    // Builds the hand holding a copy of the candy picture `candyTexture` above the camera's top, adds it
    // to `pool` and starts it toward the candy at `candyAt` (world units).
    void Start(AnimationsPool& pool, const std::string& candyTexture, Vector candyAt, float cameraTop);
    // Re-tiles the sleeve from the hand up to the camera's top.
    void StretchSleeve(float cameraTop);

    bool Holding() const { return holding; }
    bool Running() const { return running; }
    const std::shared_ptr<BaseElement>& Container() const { return container; }
    const std::shared_ptr<TiledImage>& Sleeve() const { return sleeve; }

    // Timeline 0 ends: the hand lets go and rises; timeline 1 ends: the intro is over.
    void TimelineFinished(Timeline* timeline) override;
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) override {}

private:
    std::shared_ptr<BaseElement> container;
    std::shared_ptr<Image> candy;
    std::shared_ptr<TiledImage> sleeve;
    AnimationsPool* pool = nullptr;
    float segmentHeight = 1;
    bool holding = false;
    bool running = false;
};

}  // namespace corvx
