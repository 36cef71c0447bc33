// The values a tutorial element of a level file is made of: when a prompt starts (event, area,
// subject), the strict readers of its attributes with the level's rejection message, and the motion
// along a path. Every reader raises InvalidDataError naming the level, the attribute and its value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/TexturePackerAtlasParser.h"
#include "core/ValueTypes.h"
#include "game/tutorials/TutorialEvent.h"

namespace corvx {

class Timeline;
class BaseElement;

enum class TutorialSubject : int32_t { Any = 0, Primary = 1, Left = 2, Right = 3 };

class TutorialSubjects {
public:
    // "any", "primary", "left", "right"; exact and case-sensitive.
    static std::optional<TutorialSubject> FromName(std::string_view name);
    // Absent gives Any; anything else unknown is rejected as "subject".
    static TutorialSubject Parse(const std::optional<std::string>& text, const std::string& level);
};

// A rectangle, half-open: x from X up to but not including X + Width, and the same down.
struct TutorialArea {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    bool Contains(float x, float y) const { return X <= x && x < X + Width && Y <= y && y < Y + Height; }
    bool operator==(const TutorialArea&) const = default;
    std::string ToString() const;

    // "x,y,width,height" in level units; width and height above 0. A piece that is no finite number is
    // rejected with that piece, any other fault with the whole text.
    static TutorialArea Parse(const std::string& text, const std::string& level);
};

struct TutorialTrigger {
    TutorialEvent Event = TutorialEvent::Start;
    std::optional<TutorialArea> Area;
    TutorialSubject Subject = TutorialSubject::Any;

    bool operator==(const TutorialTrigger&) const = default;
    std::string ToString() const;

    // "showOn" (absent: "start"), "inArea", "subject"; "candyMoved" needs an area and "left"/"right"
    // need a level whose candy comes in two parts.
    static TutorialTrigger Parse(const std::optional<std::string>& eventText,
                                 const std::optional<std::string>& areaText,
                                 const std::optional<std::string>& subjectText, bool twoParts,
                                 const std::string& level);
};

class TutorialValues {
public:
    // The rejection: "<level>: invalid tutorial <attribute>=\"<value>\"".
    static InvalidDataError Invalid(const std::string& level, std::string_view attribute,
                                    std::string_view value);
    // The same message with a line break, two blanks, "in " and the element's XML text.
    static InvalidDataError InElement(const InvalidDataError& error, const std::string& elementXml);

    // A decimal number in the invariant form (white space around it, a sign, a point, an exponent);
    // none for anything else, infinities and not-a-number included.
    static std::optional<double> ReadFinite(std::string_view text);
    // An integer with white space and a sign allowed; none for anything else or beyond 32 bits.
    static std::optional<int32_t> ReadInteger(std::string_view text);

    static float ParseNonNegativeFloat(const std::optional<std::string>& text, const std::string& level,
                                       std::string_view attribute, float fallback);
    // Absent is rejected too.
    static float ParseFiniteFloat(const std::optional<std::string>& text, const std::string& level,
                                  std::string_view attribute);
    // Exactly -1 (the prompt stays), else 0 or more.
    static float ParseHoldDuration(const std::optional<std::string>& text, const std::string& level,
                                   float fallback);
    // 1 or more, or -1 (without end); absent gives 1.
    static int32_t ParseRepeat(const std::optional<std::string>& text, const std::string& level);
    // "#RRGGBB" or "r, g, b" (0-255 each); alpha 1. Absent gives none.
    static std::optional<RGBAColor> ParseColor(const std::optional<std::string>& text,
                                               const std::string& level);
};

enum class TutorialEase : int32_t { None = 0, In = 1, Out = 2 };

// A prompt's own motion along its path: legs from its position through each offset, at a speed, after
// a delay, filling the rest of each pass with a rest at the last offset.
class TutorialMotion {
public:
    TutorialMotion(std::vector<Vector> offsets, std::vector<TutorialEase> eases, std::vector<float> durations,
                   float moveDelay, float tail);

    // None without a path. `passLength` is the seconds of one pass of the prompt's fade.
    static std::optional<TutorialMotion> Parse(const std::optional<std::string>& path,
                                               const std::optional<std::string>& ease,
                                               const std::string& level, float moveSpeed, float moveDelay,
                                               float passLength);
    // The timeline transition of an ease: linear, ease in, ease out.
    static int Transition(TutorialEase ease);

    const std::vector<Vector>& Offsets() const { return offsets; }
    const std::vector<TutorialEase>& Eases() const { return eases; }
    const std::vector<float>& Durations() const { return durations; }
    float MoveDelay() const { return moveDelay; }
    float Tail() const { return tail; }
    int KeyFrameCount() const;
    float TravelSeconds() const;
    // Appends the position key frames of one pass, relative to the visual's position now.
    void AddKeyFrames(Timeline& timeline, const BaseElement& visual) const;

    bool operator==(const TutorialMotion&) const = default;

private:
    std::vector<Vector> offsets;
    std::vector<TutorialEase> eases;
    std::vector<float> durations;
    float moveDelay = 0;
    float tail = 0;
};

}  // namespace corvx
