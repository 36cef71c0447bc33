// What the start-up screen needs of the maker's splash animation: its stage size, how long each root
// timeline lasts, and a way to fill the stage with the animation's parts. The start-up screen plays the
// Flash-XML animation (FlashXmlSplashLoader); the logo stand-in shows the still logo for the same time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "visual/BaseElement.h"

namespace corvx {

class SplashAnimationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SplashAnimation {
    float Width = 0;
    float Height = 0;
    // Per root timeline id: the seconds it lasts.
    std::map<int32_t, float> RootTimelineDurations;
    // Adds the parts and their timelines to the stage and registers a timeline per root timeline on it.
    std::function<void(BaseElement& stage)> BuildInto;
};

class ISplashAnimationLoader {
public:
    virtual ~ISplashAnimationLoader() = default;
    // Reads the animation file at a path relative to the content root. A file that cannot be read or is
    // not an animation raises SplashAnimationError naming the file and the problem.
    virtual SplashAnimation Load(const std::string& relativePath) = 0;
};

// The splash as the Flash-XML importer reads it (one cached parse per file): its parts with their
// timelines and the stage's root timelines, with every part's timeline 0 started when built. A file
// that is missing or that the importer refuses raises SplashAnimationError naming the file.
class FlashXmlSplashLoader : public ISplashAnimationLoader {
public:
    SplashAnimation Load(const std::string& relativePath) override;
};

// The still logo: reads the stage size and the root timelines' durations from the
// file and shows the logo picture (badge above the wordmark) for as long as root timeline 0 lasts.
class SplashLogoStandIn : public ISplashAnimationLoader {
public:
    // The atlas holding the splash parts and the quads of the picture shown.
    static constexpr const char* Texture = "brennix_logo_anim";
    static constexpr int32_t BadgeQuad = 1;
    static constexpr int32_t WordmarkQuad = 2;
    // Parts are drawn this many times larger in the atlas than on the stage.
    static constexpr float AtlasScale = 1.56f;

    SplashAnimation Load(const std::string& relativePath) override;
    // The sum of a key frame list's times ("value(transition)@time+..."); the file's name and the
    // problem in the error of a piece that is no key frame.
    static float KeyFrameListSeconds(std::string_view list, const std::string& file);
};

}  // namespace corvx
