// The classic monster's sheets and the hand-over between them.
#include "presentation/CharAnimations.h"

#include "content/ResourceLookup.h"
#include "presentation/CharAnimationLayer.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

// Sets up a main sheet with extra sheets as its child layers, and passes playback between them.
// AddImage registers a layer, switched off at first, under its sheet name; timelines are then
// added by that name, and hand-overs are attached to existing timelines as action key frames. Both
// play methods switch off the layers before they start a timeline. The order matters, because a
// name or timeline not yet registered makes the set-up calls return without doing anything.
void CharAnimations::AddImage(const std::string& sheet) {
    auto layer = std::make_shared<CharAnimationLayer>();
    layer->InitWithTexture(ResourceLookup::GetTexture(sheet));
    // Each frame keeps its place inside the untrimmed sheet cell, as the main sheet does.
    layer->DoRestoreCutTransparency();
    layer->anchor = anchor;
    layer->parentAnchor = anchor;
    layer->visible = false;
    layer->touchable = false;
    layer->updateable = false;
    AddChild(layer);
    // The size is read before the push, so it is the new layer's position in layers_. A repeated
    // name then points to the newer layer.
    layerIndex_[sheet] = layers_.size();
    layers_.push_back(std::move(layer));
}

void CharAnimations::AddAnimationWithIDDelayLoopFirstLast(std::string_view sheet, int timelineId, float delay,
                                                          int loopType, int first, int last) {
    const std::shared_ptr<Animation> element = GetAnimation(sheet);
    // Both ends count: first 4 and last 9 give 9 - 4 + 1 = 6 frames. A reversed range would give a
    // count of zero or less.
    if (!element || last < first) return;
    element->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(timelineId, delay, loopType,
                                                                   last - first + 1, first, last);
}

std::shared_ptr<Animation> CharAnimations::GetAnimation(std::string_view sheet) {
    // The main sheet is this object and has no entry in layerIndex_.
    if (sheet == MainSheet) return SharedAs<Animation>();
    return GetLayer(sheet);
}

std::shared_ptr<CharAnimationLayer> CharAnimations::GetLayer(std::string_view sheet) const {
    const auto found = layerIndex_.find(sheet);
    return found == layerIndex_.end() ? nullptr : layers_[found->second];
}

void CharAnimations::SwitchToAnimationatEndOfAnimationDelay(std::string_view targetSheet, int targetTimeline,
                                                            std::string_view sourceSheet, int sourceTimeline,
                                                            float delay) {
    const std::shared_ptr<Animation> target = GetAnimation(targetSheet);
    const std::shared_ptr<Animation> source = GetAnimation(sourceSheet);
    if (!target || !source) return;
    const auto found = source->timelines.find(sourceTimeline);
    if (found == source->timelines.end() || !found->second) return;
    const bool fromMain = source.get() == this;
    auto actions = std::make_shared<TimelineActionList>();
    actions->push_back(
        TimelineAction::CreateAction(target, "ACTION_PLAY_TIMELINE", fromMain ? 1 : 0, targetTimeline));
    // With one sheet on both sides, the switch-off actions would hide the sheet that has just
    // started.
    if (target != source) {
        for (const char* name : {"ACTION_SET_UPDATEABLE", "ACTION_SET_VISIBLE", "ACTION_SET_TOUCHABLE"})
            actions->push_back(TimelineAction::CreateAction(target, name, 1, 1));
        // The main sheet stays shown and updated when it hands over to a layer: the layer is its child,
        // so hiding or freezing it would hide or freeze the layer too. Its transparency hides its own
        // frames instead.
        if (!fromMain)
            for (const char* name : {"ACTION_SET_UPDATEABLE", "ACTION_SET_VISIBLE", "ACTION_SET_TOUCHABLE"})
                actions->push_back(TimelineAction::CreateAction(source, name, 0, 0));
    }
    // The hand-over becomes part of the source timeline, so a second call for the same timeline
    // appends another one.
    found->second->AddKeyFrame(KeyFrame::MakeAction(actions, delay));
}

void CharAnimations::HideLayers() {
    for (const auto& layer : layers_) {
        layer->visible = false;
        layer->touchable = false;
        layer->updateable = false;
    }
}

void CharAnimations::PlayAnimationtimeline(std::string_view sheet, int timelineId) {
    HandleAction({"ACTION_STOP_TIMELINE"});
    HideLayers();
    const std::shared_ptr<Animation> element = GetAnimation(sheet);
    // An unknown sheet starts nothing, but the layers are already hidden by now.
    if (!element) return;
    element->SetEnabled(true);
    // Opaque white also undoes the transparency left by an earlier hand-over to a layer.
    color = element.get() == this ? RGBAColor{1, 1, 1, 1} : RGBAColor{0, 0, 0, 0};
    if (element.get() == this)
        GameObject::PlayTimeline(timelineId);
    else
        element->PlayTimeline(timelineId);
}

void CharAnimations::PlayTimeline(int id) {
    HideLayers();
    color = RGBAColor{1, 1, 1, 1};
    GameObject::PlayTimeline(id);
}

void CharAnimations::Dispose(bool disposing) {
    if (disposing) {
        // Index entries are positions in layers_, so both are emptied together.
        for (const auto& layer : layers_) layer->Dispose();
        layers_.clear();
        layerIndex_.clear();
    }
    GameObject::Dispose(disposing);
}

}  // namespace corvx
