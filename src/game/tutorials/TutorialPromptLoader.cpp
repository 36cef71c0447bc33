// The tutorial element grammar, the lenient loading of a level's elements and the making of prompts.
#include "game/tutorials/TutorialPromptLoader.h"

#include <algorithm>
#include <cfloat>
#include <sstream>

#include "core/LanguageHelper.h"
#include "core/ParsingHelpers.h"
#include "levels/LevelAttributes.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// The optional lets Parse tell a missing attribute, which takes its default, from a given one,
// whose text it quotes when it rejects the value.
std::optional<std::string> Attribute(const pugi::xml_node& element, const char* name) {
    return LevelAttributes::Text(element, name);
}

// The raw format adds no indentation or line breaks of its own, so the element reads compactly
// inside the rejection message that LoadAll builds.
std::string ElementXml(const pugi::xml_node& element) {
    std::ostringstream out;
    element.print(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace

TutorialPromptLoader::TutorialPromptLoader(TutorialDirector& director, ITutorialVisualFactory& visualFactory,
                                           std::string levelName, const std::string& languageCode,
                                           bool twoParts, LevelPlacement placement)
    : director(director),
      visualFactory(visualFactory),
      levelName(std::move(levelName)),
      languageCode(LanguageHelper::IsUiLanguageCode(languageCode) ? languageCode : "en"),
      twoParts(twoParts),
      placement(placement) {}

// The length test comes first, so exactly two characters are left after "tutorial": "tutorial07"
// reads 7 and gives quad 6. "tutorial7" is too short, and "tutorial12" is out of range; both are
// rejected with the whole element name as the value.
int32_t TutorialPromptLoader::ParseTutorialQuad(const std::string& name) const {
    if (name.size() == 10 && name.starts_with("tutorial")) {
        const auto number = TutorialValues::ReadInteger(std::string_view(name).substr(8));
        if (number && *number >= 1 && *number <= 11) return *number - 1;
    }
    throw TutorialValues::Invalid(levelName, "element", name);
}

// Checks run in a fixed order and the first failure throws, so an element with several faults
// reports just the earliest. Nothing is created here and neither director nor factory is touched,
// which lets LoadAll drop a rejected element without cleaning up.
TutorialPromptLoader::ParsedTutorial TutorialPromptLoader::Parse(const pugi::xml_node& element) const {
    ParsedTutorial parsed;
    parsed.Node = element;
    const std::string name = element.name();
    parsed.IsText = name == "tutorialText";
    if (!parsed.IsText) parsed.Quad = ParseTutorialQuad(name);
    const std::string& level = levelName;

    parsed.Trigger = TutorialTrigger::Parse(Attribute(element, "showOn"), Attribute(element, "inArea"),
                                            Attribute(element, "subject"), twoParts, level);
    parsed.Delay = TutorialValues::ParseNonNegativeFloat(Attribute(element, "delay"), level, "delay", 0);
    parsed.FadeIn = TutorialValues::ParseNonNegativeFloat(Attribute(element, "fadeIn"), level, "fadeIn", 1);
    parsed.Hold =
        TutorialValues::ParseHoldDuration(Attribute(element, "duration"), level, parsed.IsText ? 5.0f : 5.2f);
    parsed.FadeOut =
        TutorialValues::ParseNonNegativeFloat(Attribute(element, "fadeOut"), level, "fadeOut", 0.5f);
    const auto opacityText = Attribute(element, "opacity");
    parsed.Opacity = TutorialValues::ParseNonNegativeFloat(opacityText, level, "opacity", 1);
    // The default of 1 passes this test, so a value above 1 must come from the attribute and its
    // text can be dereferenced.
    if (parsed.Opacity > 1) throw TutorialValues::Invalid(level, "opacity", *opacityText);
    const auto colorText = Attribute(element, "color");
    parsed.Color = TutorialValues::ParseColor(colorText, level);
    // The last two signs are drawn in their own colours.
    if (parsed.Color && !parsed.IsText && parsed.Quad >= 9)
        throw TutorialValues::Invalid(level, "color", *colorText);
    const auto angleText = Attribute(element, "angle");
    parsed.Angle = angleText ? TutorialValues::ParseFiniteFloat(angleText, level, "angle") : 0.0f;

    // Both texts are kept after the loop because the sign check below needs to know whether they
    // were given, which the scales alone cannot tell: size="1" leaves the same scale as no size at
    // all.
    const auto sizeText = Attribute(element, "size");
    const auto lineHeightText = Attribute(element, "lineHeight");
    for (const auto& [text, attribute, target] :
         {std::tuple{sizeText, "size", &parsed.SizeScale},
          std::tuple{lineHeightText, "lineHeight", &parsed.LineHeightScale}}) {
        if (!text) continue;
        const auto value = TutorialValues::ReadFinite(*text);
        // Written as a negated comparison so that zero is refused along with negative values; a
        // scale has to be strictly positive.
        if (!value || !(*value > 0)) throw TutorialValues::Invalid(level, attribute, *text);
        *target = static_cast<float>(*value);
    }
    // Signs take neither scale, so even a valid value is a fault here rather than being ignored.
    if (!parsed.IsText) {
        if (sizeText) throw TutorialValues::Invalid(level, "size", *sizeText);
        if (lineHeightText) throw TutorialValues::Invalid(level, "lineHeight", *lineHeightText);
    }
    if (const auto anim = Attribute(element, "anim")) throw TutorialValues::Invalid(level, "anim", *anim);

    const auto repeatText = Attribute(element, "repeat");
    parsed.Repeat = TutorialValues::ParseRepeat(repeatText, level);
    // A hold of -1 never ends its pass, so no further pass could follow and just a repeat of 1
    // fits. The message dereferences the text, which relies on a missing repeat parsing as 1.
    if (parsed.Hold == -1.0f && parsed.Repeat != 1)
        throw TutorialValues::Invalid(level, "repeat", *repeatText);
    const auto moveDelayText = Attribute(element, "moveDelay");
    const float moveDelay = TutorialValues::ParseNonNegativeFloat(moveDelayText, level, "moveDelay", 0);
    const auto moveSpeedText = Attribute(element, "moveSpeed");
    const float moveSpeed = TutorialValues::ParseNonNegativeFloat(moveSpeedText, level, "moveSpeed", 100);
    // The parser above lets zero through, but a path cannot be travelled at speed 0. The default
    // of 100 passes, so the text is present whenever this throws.
    if (!(moveSpeed > 0)) throw TutorialValues::Invalid(level, "moveSpeed", *moveSpeedText);

    // The time one pass lasts, which bounds the motion: a text with default times gets 1 + 5 + 0.5
    // = 6.5, a sign 1 + 5.2 + 0.5 = 6.7. A hold of -1 has no end, hence the largest float.
    const float passLength = parsed.Hold == -1.0f ? FLT_MAX : parsed.FadeIn + parsed.Hold + parsed.FadeOut;
    const auto pathText = Attribute(element, "path");
    const auto easeText = Attribute(element, "ease");
    // A bare path is the engine mover's; with any of these it is the prompt's own motion.
    if (pathText && (easeText || moveDelayText || repeatText))
        parsed.Motion = TutorialMotion::Parse(pathText, easeText, level, moveSpeed, moveDelay, passLength);

    parsed.Locale = Attribute(element, "locale").value_or("");
    parsed.Group = Attribute(element, "group");
    return parsed;
}

// Runs once per director: CompleteLoading closes it, and a later Add would raise std::logic_error.
// When a strict load throws, the prompts added before the bad element stay in the director and
// loading is not completed.
std::vector<std::shared_ptr<TutorialPrompt>> TutorialPromptLoader::LoadAll(
    const std::vector<pugi::xml_node>& elements, bool lenient) {
    std::vector<std::shared_ptr<TutorialPrompt>> prompts;
    for (const pugi::xml_node& element : elements) {
        std::optional<ParsedTutorial> parsed;
        try {
            parsed = Parse(element);
        } catch (const InvalidDataError& error) {
            // Wrapping adds the element's XML to the message, so the strict error and the lenient
            // log entry both show which element was refused.
            const InvalidDataError wrapped = TutorialValues::InElement(error, ElementXml(element));
            if (!lenient) throw wrapped;
            Log::Write(*Log::For("Content.Packs"), TutorialPromptLoaderLog::InvalidPrompt,
                       std::string(wrapped.what()));
            continue;
        }
        // The locale is compared after parsing, so a fault in an element of another language is
        // still logged or raised. The match is exact.
        if (parsed->Locale != languageCode) continue;
        // This lies outside the try block: an exception from building the visual or adding the
        // prompt leaves LoadAll even when lenient.
        auto prompt = Instantiate(*parsed);
        director.Add(prompt);
        prompts.push_back(std::move(prompt));
    }
    // Has to follow the last Add, because it offers Start to the prompts known by then; it is also
    // reached when no element was kept.
    director.CompleteLoading();
    return prompts;
}

// Reads the numbers again from the text as whole level units and uses the parsed area just as
// proof that the text was accepted. The corner goes through the full placement, while width and
// height are only scaled: with a scale of 2, "10,20,30,40" gives a size of 60 by 80.
std::optional<TutorialArea> TutorialPromptLoader::ConvertArea(
    const std::optional<std::string>& areaText, const std::optional<TutorialArea>& parsed) const {
    if (!parsed || !areaText) return std::nullopt;
    std::vector<int32_t> values;
    std::string_view rest = *areaText;
    for (int i = 0; i < 4; ++i) {
        // After the last comma the rest becomes empty, so the loop pushes four values whatever the
        // text holds and the indexing below stays in range.
        const size_t comma = rest.find(',');
        values.push_back(ParsingHelpers::ParseCoordinateIntOrZero(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    const Vector origin = placement.Place(static_cast<float>(values[0]), static_cast<float>(values[1]));
    return TutorialArea{origin.X, origin.Y, static_cast<float>(values[2]) * placement.scale,
                        static_cast<float>(values[3]) * placement.scale};
}

// Expects an element that Parse accepted. Unlike the attributes checked there, x, y and width do
// not reject the element; a missing or unreadable width counts as 0.
std::shared_ptr<TutorialPrompt> TutorialPromptLoader::Instantiate(const ParsedTutorial& parsed) {
    const pugi::xml_node& element = parsed.Node;
    const Vector at = placement.Place(
        static_cast<float>(ParsingHelpers::ParseCoordinateIntOrZero(element.attribute("x").as_string(""))),
        static_cast<float>(ParsingHelpers::ParseCoordinateIntOrZero(element.attribute("y").as_string(""))));

    std::shared_ptr<BaseElement> visual;
    std::shared_ptr<TutorialText> text;
    if (parsed.IsText) {
        const auto widthText = Attribute(element, "width");
        const int32_t width = widthText ? TutorialValues::ReadInteger(*widthText).value_or(0) : 0;
        text = visualFactory.CreateText(element, at.X, at.Y, static_cast<float>(width) * placement.scale);
        visual = text;
    } else {
        visual = visualFactory.CreateSign(element, parsed.Quad, parsed.Color, at.X, at.Y);
    }
    // Fully transparent from the start, so nothing shows while the prompt is armed or delaying;
    // the envelope raises the alpha once it plays.
    visual->color = RGBAColor{1, 1, 1, 0};

    // A prompt has either its own motion or a mover, never both, since each would set the position
    // of the same visual.
    if (!parsed.Motion) {
        if (auto sign = std::dynamic_pointer_cast<TutorialSign>(visual)) {
            sign->ParseMover(element);
        } else if (text) {
            if (auto mover = Mover::FromXml(element, at.X, at.Y, parsed.Angle))
                text->mover = std::move(mover);
        }
    }
    // Set after the mover so that the element's angle is the rotation the visual starts with.
    visual->rotation = parsed.Angle;

    if (text) {
        text->scale = parsed.SizeScale;
        text->lineSpacing = parsed.LineHeightScale;
        text->useTextColor = parsed.Color.has_value();
        if (parsed.Color) text->textColor = *parsed.Color;
        // The factory laid the text out before the scales were known, so a changed scale needs a
        // second layout with the same string and width. Without a font there is no layout to redo.
        if ((parsed.SizeScale != 1 || parsed.LineHeightScale != 1) && text->font)
            text->SetStringandWidth(text->text, text->wrapWidth);
    }

    // The envelope colour stays white and carries just the opacity; the tint is already in the
    // text colour or the sign's texture.
    BuildEnvelope(*visual, parsed.Motion, RGBAColor{1, 1, 1, parsed.Opacity}, parsed.FadeIn, parsed.Hold,
                  parsed.FadeOut, parsed.Repeat);
    TutorialTrigger trigger{parsed.Trigger.Event,
                            ConvertArea(Attribute(element, "inArea"), parsed.Trigger.Area),
                            parsed.Trigger.Subject};
    // The delay is not part of the timeline: the prompt counts it down before playback. The 0 is
    // the timeline id and must match the id BuildEnvelope registers.
    return std::make_shared<TutorialPrompt>(
        visual, std::move(trigger), parsed.Group, parsed.Delay, parsed.FadeIn, parsed.Hold, parsed.FadeOut,
        parsed.IsText, 0, parsed.Opacity, parsed.Color, parsed.SizeScale, parsed.LineHeightScale);
}

std::shared_ptr<Timeline> TutorialPromptLoader::BuildEnvelope(BaseElement& visual,
                                                              const std::optional<TutorialMotion>& motion,
                                                              const RGBAColor& color, float fadeIn,
                                                              float hold, float fadeOut, int32_t repeat) {
    const bool forever = hold == -1.0f;
    const bool endless = repeat == -1;
    // An endless envelope stores a single pass and replays it; a repeat of 0 would still give one
    // pass.
    const int passes = endless ? 1 : std::max(repeat, 1);
    const int colorFrames = forever ? 2 : 4;
    const int positionFrames = motion ? motion->KeyFrameCount() : 0;
    // Colour and position frames count separately, so the longer of the two sets the room per
    // pass: 4 colour frames and 6 position frames over 3 passes need 18.
    auto timeline = std::make_shared<Timeline>(std::max(colorFrames, positionFrames) * passes);
    // Same red, green and blue as the target, so the fades change alpha alone.
    const RGBAColor clear{color.r, color.g, color.b, 0};
    for (int pass = 0; pass < passes; ++pass) {
        timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, clear, 0));
        timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, color, fadeIn));
        if (!forever) {
            // Two equal colours in a row keep the opacity steady for the hold. With times 1, 5 and
            // 0.5 the prompt is full at 1, starts to fade at 6 and is gone at 6.5.
            timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, color, hold));
            timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, clear, fadeOut));
        }
        if (motion) motion->AddKeyFrames(*timeline, visual);
    }
    timeline->timelineLoopType = endless ? Timeline::REPLAY : Timeline::PLAY_ONCE;
    visual.AddTimelinewithID(timeline, 0);
    return timeline;
}

}  // namespace corvx
