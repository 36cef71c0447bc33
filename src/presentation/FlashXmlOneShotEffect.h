// A Flash-XML effect parsed once and spawned any number of times (the bomb's explosion, the axe's chain
// cut, the time-freeze waves): every spawn builds a fresh stage that plays one timeline id once.
#pragma once

#include <memory>
#include <string>

#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;
class FlashXmlStageRoot;
struct FlashXmlAnimationDefinition;

class FlashXmlOneShotEffect {
public:
    // Parses `fileName` from the animations folder (through the importer's cache); the importer's
    // exceptions reach the caller. `centered`: the spawn point is the stage's centre, else the stage
    // anchor.
    FlashXmlOneShotEffect(const std::string& fileName, std::string textureName, bool centered);

    // Builds a stage at (x, y) turned by `rotation` degrees, plays `id` on its parts and its root
    // timeline and adds it to `parent` under the lowest free id. When the stage has a root timeline of
    // `id` and `parent` is a timeline delegate (an AnimationsPool), the parent hears its end and retires
    // the effect; otherwise the effect stays until its parent lets it go. Returns the stage.
    std::shared_ptr<FlashXmlStageRoot> SpawnInto(BaseElement& parent, int id, float x, float y,
                                                 float rotation) const;

    // The first position key frame of the first part (its timelines in file order); the stage's centre
    // when there is none.
    static Vector ResolveStageAnchor(const FlashXmlAnimationDefinition& definition);

    const std::shared_ptr<const FlashXmlAnimationDefinition>& Definition() const { return definition; }
    Vector StageAnchor() const { return stageAnchor; }

private:
    std::shared_ptr<const FlashXmlAnimationDefinition> definition;
    std::string textureName;
    bool centered = false;
    Vector stageAnchor;
};

}  // namespace corvx
