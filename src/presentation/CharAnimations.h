// The classic monster's display element: the main sheet "char_animations" with one hidden layer per
// extra sheet. Playing a main timeline hides the layers; playing a layer's timeline makes the main
// sheet transparent (its colour does not reach the layers) and shows that layer alone.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "visual/GameObject.h"

namespace corvx {

class CharAnimationLayer;

class CharAnimations : public GameObject {
public:
    using FrameworkTypes::Dispose;

    static constexpr const char* MainSheet = "char_animations";

    // Adds a layer for the sheet (lowest free child id): hidden, untouchable, not updated, with the
    // main element's anchor as its anchor and parent anchor.
    void AddImage(const std::string& sheet);
    // Frames first..last of the sheet, `delay` seconds apart; nothing for an unknown sheet.
    void AddAnimationWithIDDelayLoopFirstLast(std::string_view sheet, int timelineId, float delay,
                                              int loopType, int first, int last);
    // The main element for the main sheet, the layer otherwise, null for an unknown sheet.
    std::shared_ptr<Animation> GetAnimation(std::string_view sheet);
    std::shared_ptr<CharAnimationLayer> GetLayer(std::string_view sheet) const;
    // When the source timeline ends, the target timeline starts `delay` seconds later.
    void SwitchToAnimationatEndOfAnimationDelay(std::string_view targetSheet, int targetTimeline,
                                                std::string_view sourceSheet, int sourceTimeline,
                                                float delay);
    void PlayAnimationtimeline(std::string_view sheet, int timelineId);
    // A main timeline: hides every layer and makes the main sheet opaque again.
    void PlayTimeline(int id) override;

    const std::vector<std::shared_ptr<CharAnimationLayer>>& Layers() const { return layers_; }

protected:
    void Dispose(bool disposing) override;

private:
    void HideLayers();

    std::vector<std::shared_ptr<CharAnimationLayer>> layers_;
    std::map<std::string, size_t, std::less<>> layerIndex_;
};

}  // namespace corvx
