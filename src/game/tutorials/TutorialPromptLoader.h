// Turns a level's tutorial elements into prompts: checks every attribute of each element (the first
// fault rejects the element with a message naming the level, the attribute and its value), keeps the
// elements of the current language, builds each prompt's visual with its fade and path envelope and
// hands the prompts to the level's director.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/Log.h"
#include "game/LevelPlacement.h"
#include "game/tutorials/TutorialDefinitions.h"
#include "game/tutorials/TutorialDirector.h"
#include "game/tutorials/TutorialVisuals.h"

namespace corvx {

class TutorialPromptLoaderLog {
public:
    static constexpr LogEvent InvalidPrompt{245711014, "InvalidPrompt", LogLevel::Error, "{Reason}"};
};

class TutorialPromptLoader {
public:
    // One checked element.
    struct ParsedTutorial {
        pugi::xml_node Node;
        std::string Locale;
        bool IsText = false;
        int32_t Quad = -1;  // sign quad 0-10; -1 for a text
        TutorialTrigger Trigger;
        std::optional<std::string> Group;
        float Delay = 0;
        float FadeIn = 1;
        float Hold = 5;  // -1: until the level is left
        float FadeOut = 0.5f;
        std::optional<TutorialMotion> Motion;
        int32_t Repeat = 1;  // -1: without end
        float Opacity = 1;
        std::optional<RGBAColor> Color;
        float SizeScale = 1;
        float LineHeightScale = 1;
        float Angle = 0;

        bool operator==(const ParsedTutorial&) const = default;
    };

    // The director and the factory outlive the loader. A language code the game does not offer reads
    // as "en".
    TutorialPromptLoader(TutorialDirector& director, ITutorialVisualFactory& visualFactory,
                         std::string levelName, const std::string& languageCode, bool twoParts,
                         LevelPlacement placement);

    // Every element in document order; a rejected one is logged ("Content.Packs") and skipped when
    // lenient, else raised. The kept prompts of the current language go to the director, which is then
    // marked loaded and fires Start.
    std::vector<std::shared_ptr<TutorialPrompt>> LoadAll(const std::vector<pugi::xml_node>& elements,
                                                         bool lenient);
    // Raises InvalidDataError with the rejection.
    ParsedTutorial Parse(const pugi::xml_node& element) const;
    std::shared_ptr<TutorialPrompt> Instantiate(const ParsedTutorial& parsed);

    // The sign quad (0-10) of "tutorial01".."tutorial11"; rejects any other name as "element".
    int32_t ParseTutorialQuad(const std::string& name) const;
    // The area in scene units: whole level units converted; none without a parsed area.
    std::optional<TutorialArea> ConvertArea(const std::optional<std::string>& areaText,
                                            const std::optional<TutorialArea>& parsed) const;
    // The fade (and path) timeline under id 0 of the visual: per pass, transparent, fade in, hold, fade
    // out; `repeat` passes, or one replayed without end for -1; a hold of -1 fades in and stays.
    static std::shared_ptr<Timeline> BuildEnvelope(BaseElement& visual,
                                                   const std::optional<TutorialMotion>& motion,
                                                   const RGBAColor& color, float fadeIn, float hold,
                                                   float fadeOut, int32_t repeat);
    const std::string& LanguageCode() const { return languageCode; }

private:
    TutorialDirector& director;
    ITutorialVisualFactory& visualFactory;
    std::string levelName;
    std::string languageCode;
    bool twoParts = false;
    LevelPlacement placement;
};

}  // namespace corvx
