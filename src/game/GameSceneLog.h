// The gameplay scene's log events (category "Game.Scene"): level files it refuses or repairs.
#pragma once

#include "core/Log.h"

namespace corvx {

// Describes problems met around a level as constants, each pairing a numeric id, an event name, a
// severity and a message with placeholders for the caller's values. Scene code hands one to
// Log::WriteAndTell together with the log for Category, as BuildLevel does, and can keep the
// returned text as the reason for a refusal. The class holds no changing state and needs no order
// of calls. The ids are unique but do not follow the order of declaration, so a new event needs an
// id found nowhere in the list.
class GameSceneLog {
public:
    static constexpr std::string_view Category = "Game.Scene";

    // BuildLevel writes this when the document has no root node, after the old level's state has
    // already been reset.
    static constexpr LogEvent LevelMissing{1301, "LevelMissing", LogLevel::Error,
                                           "Level {Level} could not be read; no level is built"};
    // Written once the metadata pass has run without placing a candy element; the default candy
    // made by InitializeCandyObjects does not count.
    static constexpr LogEvent LevelWithoutCandy{1302, "LevelWithoutCandy", LogLevel::Error,
                                                "Level {Level} has no candy to play; it is refused"};
    static constexpr LogEvent TooManyElements{
        1304, "TooManyElements", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) is beyond the {Limit} elements a level may hold; it "
        "and the rest are ignored"};
    static constexpr LogEvent TooManyCandies{
        1305, "TooManyCandies", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) is beyond the {Limit} candies a level may hold; it "
        "and the rest are ignored"};
    static constexpr LogEvent ValueClamped{
        1306, "LevelValueClamped", LogLevel::Warning,
        "Level value {Name} {Value} is outside {Min}..{Max}; {Used} is used"};
    static constexpr LogEvent NumberedBodyUnmatched{
        1307, "NumberedBodyUnmatched", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Number}', which matches no body of "
        "its kind in the level; the last one is used"};
    // One event covers two limits, the ropes of the whole level and those of a single candy, so
    // the message carries both numbers.
    static constexpr LogEvent TooManyRopes{
        1309, "TooManyRopes", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) is beyond the {Limit} ropes a level may hold, or the "
        "{PerCandy} one candy may hold; it and the rest are not tied"};
    static constexpr LogEvent ElementUnknown{
        1316, "LevelElementUnknown", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) is no element the game knows; it is ignored"};
    static constexpr LogEvent LayerUnknown{
        1317, "LevelLayerUnknown", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) is a layer named '{Name}', which the game does not "
        "know (it knows settings and objects); its elements are read as any layer's"};
    static constexpr LogEvent TooManyOfFamily{
        1310, "TooManyMechanisms", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) is beyond the {Limit} elements of {Family} a level "
        "may hold; it and the rest are left out"};
    static constexpr LogEvent TooManyCandyBodies{
        1311, "TooManyCandyBodies", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) is beyond the {Limit} candies, bombs, axes and light "
        "bulbs a level may hold; it and the rest are left out"};
    // Budget, Work and FamilyWork share one unit of half a millisecond, so a budget of 10 would
    // mean 5 ms.
    static constexpr LogEvent BeyondBudget{
        1313, "LevelBeyondBudget", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) takes the level past the work a level may ask of a "
        "tick and its frame ({Budget} units of half a millisecond); the level asks {Work} in all, {Family} "
        "the most ({FamilyWork} for {Count}); the level is refused"};
    static constexpr LogEvent TooManyPrompts{
        1314, "TooManyTutorialPrompts", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) begins a tutorial prompt beyond the {Limit} prompts "
        "a level may hold; it and the later prompts are left out"};
    // This limit applies within one prompt, while TooManyPrompts limits the prompts of the whole
    // level.
    static constexpr LogEvent TooManyPromptCopies{
        1315, "TooManyTutorialCopies", LogLevel::Error,
        "Level {Level}: element {Element} at ({X}, {Y}) is beyond the {Limit} copies (one a language) a "
        "tutorial prompt may hold; it and the prompt's later copies are left out"};
    // Element is the earlier entry that loses and Element2 the last one, which wins.
    static constexpr LogEvent SettingRepeated{
        1312, "LevelSettingRepeated", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) is repeated later in the file; the last {Element2} "
        "counts, this one and any other earlier ones are ignored"};
    // The only message here that names no level.
    static constexpr LogEvent TargetAnimationUnavailable{
        1308, "TargetAnimationUnavailable", LogLevel::Error,
        "The monster's animation could not be made ({Reason}); it is shown as a still picture"};
};

}  // namespace corvx
