// The splash loaders: the Flash-XML animation, and the stand-in with the file's measures and the logo.
#include "menus/SplashAnimation.h"

#include <vector>

#include "content/ContentPaths.h"
#include "content/ResourceLookup.h"
#include "core/ParsingHelpers.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/FlashXmlTargetAnimationBackend.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Gives an owned copy without the outer spaces, tabs and line ends; text made only of those comes
// back empty.
std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Accepts a number only when nothing but whitespace follows it: "1.5 " gives 1.5, while "1.5s", an
// empty string or a value out of float range gives 0 instead of an exception.
float FloatOrZero(const std::string& text) {
    try {
        size_t used = 0;
        const float value = std::stof(text, &used);
        return Trim(text.substr(used)).empty() ? value : 0.0f;
    } catch (const std::exception&) {
        return 0.0f;
    }
}

}  // namespace

// Failures leave as SplashAnimationError with the path in the message, so a caller has one type to
// catch for both parsing and a null definition.
SplashAnimation FlashXmlSplashLoader::Load(const std::string& relativePath) {
    std::shared_ptr<const FlashXmlAnimationDefinition> definition;
    try {
        definition = FlashXmlImporter::ParseFile(relativePath);
    } catch (const std::exception& error) {
        // Content errors, token errors and a file that cannot be opened alike.
        throw SplashAnimationError("Splash animation '" + relativePath + "': " + error.what());
    }
    if (!definition) throw SplashAnimationError("Splash animation '" + relativePath + "' could not be read.");
    SplashAnimation animation;
    animation.Width = definition->Width;
    animation.Height = definition->Height;
    for (const auto& [id, seconds] : definition->RootTimelineDurations)
        animation.RootTimelineDurations[id] = seconds;
    // The closure shares ownership of the definition, so it can run after Load has returned, when
    // the local pointer is gone.
    animation.BuildInto = [definition, relativePath](BaseElement& stage) {
        std::vector<std::shared_ptr<FlashXmlImage>> parts;  // the stage holds them as its children
        try {
            FlashXmlTargetAnimationBackend::BuildParts(*definition, stage, parts, -1, -1);
            FlashXmlTargetAnimationBackend::BuildRootTimelines(*definition, stage, -1, -1);
        } catch (const std::exception& error) {
            // A part whose picture cannot be loaded: the half-built stage is dropped by the caller.
            throw SplashAnimationError("Splash animation '" + relativePath + "': " + error.what());
        }
        // Has to come after BuildParts, which fills the list. It also stands outside the try, so
        // an exception from here is not rewrapped.
        FlashXmlTargetAnimationBackend::PlayTimeline(parts, 0);
    };
    return animation;
}

// Adds up the times of a '+'-separated list, each counted from the key frame before it:
// "1(a)@0.5+2(b)@0.25" gives 0.75. An empty list gives 0, and empty pieces, such as one after a
// trailing '+', are skipped.
float SplashLogoStandIn::KeyFrameListSeconds(std::string_view list, const std::string& file) {
    float total = 0;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t plus = list.find('+', start);
        const std::string piece =
            Trim(list.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (!piece.empty()) {
            // Both marks are searched from the end, so the last pair counts. In "0,0(linear)@0.5"
            // they are found at 3 and 10, and the time starts at 12.
            const size_t open = piece.rfind('(');
            const size_t at = piece.rfind(")@");
            if (open == std::string::npos || at == std::string::npos || at < open)
                throw SplashAnimationError("Splash animation '" + file + "': key frame '" + piece +
                                           "' is not of the form value(transition)@time.");
            // A time that is not a number adds 0; only a missing or misordered bracket pair
            // throws.
            total += FloatOrZero(Trim(piece.substr(at + 2)));
        }
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return total;
}

SplashAnimation SplashLogoStandIn::Load(const std::string& relativePath) {
    const XmlContent document = ContentPaths::LoadXml(relativePath);
    if (!document)
        throw SplashAnimationError("Splash animation '" + relativePath + "' could not be read or parsed.");
    const pugi::xml_node root = document.Root();
    if (std::string_view(root.name()) != "FlashAnimation")
        throw SplashAnimationError("Splash animation '" + relativePath + "': the root element is '" +
                                   root.name() + "', not 'FlashAnimation'.");
    SplashAnimation animation;
    animation.Width = FloatOrZero(root.attribute("width").as_string("0"));
    animation.Height = FloatOrZero(root.attribute("height").as_string("0"));
    for (const pugi::xml_node timeline : root.children("Timeline")) {
        // The ID is read as a float and cut to an integer. A missing or unreadable one becomes 0,
        // and a repeated ID overwrites the earlier duration.
        const int32_t id = static_cast<int32_t>(FloatOrZero(timeline.attribute("ID").as_string("0")));
        // Only the first Action child is measured; a timeline without one lasts 0 seconds.
        animation.RootTimelineDurations[id] =
            KeyFrameListSeconds(timeline.child("Action").text().as_string(""), relativePath);
    }
    // Plain copies for the closure, which outlives this function's locals.
    const float width = animation.Width;
    const float height = animation.Height;
    const std::map<int32_t, float> durations = animation.RootTimelineDurations;
    animation.BuildInto = [width, height, durations](BaseElement& stage) {
        // The texture is looked up when the stage is built, so Load itself needs only the XML.
        const auto texture = ResourceLookup::GetTexture(Texture);
        float top = height * 0.5f;
        std::vector<std::shared_ptr<Image>> parts;
        for (const int32_t quad : {BadgeQuad, WordmarkQuad}) {
            if (!texture->HasQuad(quad)) continue;
            auto part = std::make_shared<Image>();
            part->InitWithTexture(texture);
            part->SetDrawQuad(quad);
            // With this pair of anchors, x and y give the part's centre measured from the stage's
            // top left corner, as the placing below assumes.
            part->anchor = Anchor::Center;
            part->parentAnchor = Anchor::TopLeft;
            part->scaleX = part->scaleY = 1 / AtlasScale;
            parts.push_back(part);
        }
        float total = 0;
        for (const auto& part : parts) total += static_cast<float>(part->height) / AtlasScale;
        // Centres the stack vertically. For a height of 600 and parts shown 100 and 60 high, top
        // becomes 300 - 80 = 220, and the centres land at 270 and 350.
        top -= total * 0.5f;
        for (const auto& part : parts) {
            const float shown = static_cast<float>(part->height) / AtlasScale;
            part->x = width * 0.5f;
            part->y = top + shown * 0.5f;
            top += shown;
            stage.AddChild(part);
        }
        // Each root timeline only measures its time: the stage's own colour stays transparent.
        for (const auto& [id, seconds] : durations) {
            // Two equal key frames, the first at 0, make the timeline last exactly the given
            // seconds without a visible change.
            auto clock = std::make_shared<Timeline>(2);
            clock->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, 0));
            clock->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, RGBAColor{0, 0, 0, 0}, seconds));
            stage.AddTimelinewithID(clock, id);
        }
    };
    return animation;
}

}  // namespace corvx
