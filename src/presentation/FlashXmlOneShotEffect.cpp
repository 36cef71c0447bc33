// One-shot Flash-XML effects.
#include "presentation/FlashXmlOneShotEffect.h"

#include <vector>

#include "content/ContentPaths.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "visual/ITimelineDelegate.h"
#include "visual/Timeline.h"

namespace corvx {

// Parsing happens here, so a bad file fails at construction and not at the first spawn. Effects on
// the same path share one definition. stageAnchor is computed from *definition, so definition must
// stay declared before it in the class.
FlashXmlOneShotEffect::FlashXmlOneShotEffect(const std::string& fileName, std::string textureName,
                                             bool centered)
    : definition(FlashXmlImporter::ParseFile(ContentPaths::Join({ContentPaths::AnimationsFolder, fileName}))),
      textureName(std::move(textureName)),
      centered(centered),
      stageAnchor(ResolveStageAnchor(*definition)) {}

Vector FlashXmlOneShotEffect::ResolveStageAnchor(const FlashXmlAnimationDefinition& definition) {
    // Only the first part is consulted, and its timelines without position frames are passed over.
    // For a 640 by 480 animation with no such frame the result is (320, 240).
    if (!definition.Parts.empty())
        for (const auto& [id, timeline] : definition.Parts.front().Timelines)
            if (!timeline.Pos.empty()) return {timeline.Pos.front().X, timeline.Pos.front().Y};
    return {definition.Width / 2, definition.Height / 2};
}

std::shared_ptr<FlashXmlStageRoot> FlashXmlOneShotEffect::SpawnInto(BaseElement& parent, int id, float x,
                                                                    float y, float rotation) const {
    // Each spawn gets its own stage and parts; the definition is only read.
    auto stage = FlashXmlStageRoot::Create(*definition, textureName);
    if (centered) {
        stage->anchor = Anchor::Center;
        stage->parentAnchor = Anchor::TopLeft;
    } else {
        // Measured from the stage's top-left, so that (x, y) is where the anchor point lands.
        stage->anchor = Anchor::TopLeft;
        stage->hasCustomAnchor = true;
        stage->customAnchorX = stageAnchor.X;
        stage->customAnchorY = stageAnchor.Y;
    }
    stage->x = x;
    stage->y = y;
    stage->rotation = rotation;

    std::vector<std::shared_ptr<FlashXmlImage>> parts;  // the stage holds them as its children
    // Loop ids of -1 make no timeline repeat and leave all parts hidden until PlayTimeline shows
    // those that have `id`.
    FlashXmlTargetAnimationBackend::BuildParts(*definition, *stage, parts, -1, -1);
    FlashXmlTargetAnimationBackend::BuildRootTimelines(*definition, *stage, -1, -1);
    FlashXmlTargetAnimationBackend::PlayTimeline(parts, id);
    FlashXmlTargetAnimationBackend::PlayRootTimeline(*stage, id);
    // The cast gives null when the parent is no timeline delegate, and the timeline then reports
    // to nobody.
    if (const auto found = stage->timelines.find(id); found != stage->timelines.end())
        found->second->delegate =
            std::dynamic_pointer_cast<ITimelineDelegate>(parent.SharedAs<BaseElement>());
    parent.AddChild(stage);
    return stage;
}

}  // namespace corvx
