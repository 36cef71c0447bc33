// The menu's listener object: buttons, timelines, the strip and the movie manager keep weak or raw
// links to it rather than to the controller, which the root holds and which is built before anything
// can point at it. The controller cuts the link when it is disposed, and from then on nothing is passed.
#pragma once

#include "audio/IMovieMgrDelegate.h"
#include "menus/MenuController.h"
#include "visual/Button.h"
#include "visual/IScrollableContainerProtocol.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class MenuControllerRelay : public IButtonDelegation,
                            public ITimelineDelegate,
                            public IScrollableContainerProtocol,
                            public IMovieMgrDelegate {
public:
    explicit MenuControllerRelay(MenuController* owner) : menu(owner) {}

    void OnButtonPressed(int buttonId) override {
        if (menu) menu->OnButtonPressed(buttonId);
    }
    void TimelineFinished(Timeline*) override {
        if (menu) menu->LevelFadeFinished();
    }
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) override {}
    void ScrollableContainerreachedScrollPoint(ScrollableContainer*, int index) override {
        if (menu) menu->ScrollableContainerreachedScrollPoint(index);
    }
    void ScrollableContainerchangedTargetScrollPoint(ScrollableContainer*, int index) override {
        if (menu) menu->ScrollableContainerchangedTargetScrollPoint(index);
    }
    void MoviePlaybackFinished(const std::string& url) override {
        if (menu) menu->MoviePlaybackFinished(url);
    }

    MenuController* menu;
};

}  // namespace corvx
