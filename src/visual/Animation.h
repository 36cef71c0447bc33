// An image that plays frame-by-frame animations of its texture's quads: each animation is an action
// timeline that switches the drawn quad.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "visual/Image.h"

namespace corvx {

// Hold animations by std::shared_ptr: the frame actions target the animation itself.
class Animation : public Image {
public:
    // A new animation of `texture` centred on its parent: its anchor and its parent's both at the centre.
    static std::shared_ptr<Animation> Centred(const std::shared_ptr<Texture2D>& texture);

    // Registers timeline `id` showing `count` consecutive quads from `first`, each `delay` seconds after
    // the previous one. With loopType 1 (replay) and at least two frames the last frame gets its own
    // delay before the wrap. `last` is not read: the count decides.
    void AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count,
                                                               int first, int last);
    // The same with listed quads: frame i (from 1) shows quads[i - 1]. A list shorter than count - 1
    // raises std::out_of_range.
    void AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count,
                                                               int first, int last,
                                                               const std::vector<int>& quads);
    // Appends to animation currentId a key frame, `delay` after its last, that plays animation nextId.
    void SwitchToAnimationatEndOfAnimationDelay(int nextId, int currentId, float delay);
    // Adds an action to key frame `index` of animation `animationId` (and to its doubled last frame,
    // which shares the list). Nothing when the animation or key frame does not exist.
    void SetActionTargetParamSubParamAtIndexforAnimation(const std::string& actionName,
                                                         const std::shared_ptr<BaseElement>& target,
                                                         int param, int subParam, int index, int animationId);

private:
    void AddFrameAnimation(int id, float delay, int loopType, int count, int first,
                           const std::vector<int>* quads);
};

}  // namespace corvx
