// The strict readers of tutorial attributes, the trigger's parts and the path motion.
#include "game/tutorials/TutorialDefinitions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "core/ParsingHelpers.h"
#include "visual/BaseElement.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Turns the attribute texts of a tutorial element into checked values: triggers, numbers, colours
// and path motions. The number readers answer none for bad text, and the parsers above them turn
// that into the error built by TutorialValues::Invalid. A path is checked against the length of
// its pass when parsed and written out as key frames later. The names here are looked up by the
// numeric value of TutorialEvent, so their order must match that enum; a missing name would leave
// an empty entry that FromName matches to empty text.
constexpr std::array<std::string_view, TutorialEvents::Count> EventNames{
    "start",       "bubbleCapture", "bubblePop",    "lanternCatch",   "sockCatch",    "mouseGrab",
    "spiderSteal", "handGrab",      "ropeCut",      "starCollected",  "candyEaten",   "pipeEnter",
    "spikeHit",    "electroHit",    "gameWon",      "gameLost",       "rocketIgnite", "bouncerHit",
    "pumpFire",    "steamBurst",    "discSpin",     "timeFreeze",     "timeUnfreeze", "gravityFlip",
    "bubbled",     "inLantern",     "carriedByAnt", "carriedBySnail", "timeFrozen",   "gravityInverted",
    "candyMoved"};

// Every comma splits; empty pieces are kept.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them. There is at least one
    // piece: empty text gives one empty piece and "1,2," gives three, so callers can check the
    // count strictly.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        // After a trailing comma, start equals the text's length; the next search finds nothing
        // and substr yields the last, empty piece.
        start = comma + 1;
    }
}

// At most three decimals, no trailing zeros.
std::string FormatSeconds(float seconds) {
    // The largest float needs 39 digits before the point, so with sign, point, three decimals and
    // the terminator it still fits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(seconds));
    std::string text = buffer;
    // The zeros go first and the point after them: 1.5 prints as "1.500" and ends as "1.5", while
    // 2 goes from "2.000" through "2." to "2".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A tiny negative such as -0.0001 prints as "-0.000", which the stripping reduces to "-0".
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

std::string_view TutorialEvents::Name(TutorialEvent event) {
    const auto index = static_cast<int32_t>(event);
    // Checking the range before indexing gives an empty name for a number that is no event.
    return index >= 0 && index < Count ? EventNames[static_cast<size_t>(index)] : std::string_view{};
}

std::optional<TutorialEvent> TutorialEvents::FromName(std::string_view name) {
    // The position of the match is the event's value: "sockCatch" sits at index 4 and becomes
    // event 4. The comparison is exact, case included.
    for (int32_t i = 0; i < Count; ++i)
        if (EventNames[static_cast<size_t>(i)] == name) return static_cast<TutorialEvent>(i);
    return std::nullopt;
}

std::optional<TutorialSubject> TutorialSubjects::FromName(std::string_view name) {
    if (name == "any") return TutorialSubject::Any;
    if (name == "primary") return TutorialSubject::Primary;
    if (name == "left") return TutorialSubject::Left;
    if (name == "right") return TutorialSubject::Right;
    return std::nullopt;
}

TutorialSubject TutorialSubjects::Parse(const std::optional<std::string>& text, const std::string& level) {
    // Only a missing attribute means Any; one that is present but empty goes to FromName and is
    // rejected.
    if (!text) return TutorialSubject::Any;
    if (const auto subject = FromName(*text)) return *subject;
    throw TutorialValues::Invalid(level, "subject", *text);
}

std::string TutorialArea::ToString() const {
    // Default stream formatting keeps six significant digits, so two areas that compare unequal
    // can print alike.
    std::ostringstream out;
    out << "TutorialArea { X = " << X << ", Y = " << Y << ", Width = " << Width << ", Height = " << Height
        << " }";
    return out.str();
}

TutorialArea TutorialArea::Parse(const std::string& text, const std::string& level) {
    const std::vector<std::string_view> pieces = SplitAtCommas(text);
    // Exactly four pieces are needed; "0,0,10,10," has five because of its trailing comma and is
    // rejected.
    if (pieces.size() != 4) throw TutorialValues::Invalid(level, "inArea", text);
    std::array<float, 4> values{};
    for (size_t i = 0; i < 4; ++i) {
        const auto value = TutorialValues::ReadFinite(pieces[i]);
        if (!value) throw TutorialValues::Invalid(level, "inArea", pieces[i]);
        values[i] = static_cast<float>(*value);
    }
    // The sizes are tested after narrowing to float, so a width of 1e-60, which becomes 0, is
    // rejected as well.
    if (!(values[2] > 0) || !(values[3] > 0)) throw TutorialValues::Invalid(level, "inArea", text);
    return {values[0], values[1], values[2], values[3]};
}

std::string TutorialTrigger::ToString() const {
    std::ostringstream out;
    out << "TutorialTrigger { Event = " << TutorialEvents::Name(Event)
        << ", Area = " << (Area ? Area->ToString() : std::string("none"))
        << ", Subject = " << static_cast<int32_t>(Subject) << " }";
    return out.str();
}

TutorialTrigger TutorialTrigger::Parse(const std::optional<std::string>& eventText,
                                       const std::optional<std::string>& areaText,
                                       const std::optional<std::string>& subjectText, bool twoParts,
                                       const std::string& level) {
    // Starts from the defaults, so a missing showOn leaves Start. The attributes are checked in
    // turn and the first bad one is the one reported.
    TutorialTrigger trigger;
    if (eventText) {
        const auto event = TutorialEvents::FromName(*eventText);
        if (!event) throw TutorialValues::Invalid(level, "showOn", *eventText);
        trigger.Event = *event;
    }
    if (areaText) trigger.Area = TutorialArea::Parse(*areaText, level);
    trigger.Subject = TutorialSubjects::Parse(subjectText, level);
    // The rejected attribute is absent here, so the message quotes an empty value.
    if (trigger.Event == TutorialEvent::CandyMoved && !trigger.Area)
        throw TutorialValues::Invalid(level, "inArea", "");
    // Left and Right can only come from text that was present, since absent text gives Any; that
    // is why subjectText can be dereferenced in the throw.
    if (!twoParts && (trigger.Subject == TutorialSubject::Left || trigger.Subject == TutorialSubject::Right))
        throw TutorialValues::Invalid(level, "subject", *subjectText);
    return trigger;
}

// Builds the error without raising it, so each caller writes the throw itself. For level "L1",
// attribute "repeat" and value "0" the text is L1: invalid tutorial repeat="0".
InvalidDataError TutorialValues::Invalid(const std::string& level, std::string_view attribute,
                                         std::string_view value) {
    std::string message = level;
    message += ": invalid tutorial ";
    message += attribute;
    message += "=\"";
    message += value;
    message += "\"";
    return InvalidDataError(message);
}

// Makes a new error that starts with the first one's text; the caller has to throw the result.
InvalidDataError TutorialValues::InElement(const InvalidDataError& error, const std::string& elementXml) {
    return InvalidDataError(std::string(error.what()) + "\n  in " + elementXml);
}

std::optional<double> TutorialValues::ReadFinite(std::string_view text) {
    text = ParsingHelpers::Trim(text);
    // from_chars takes no leading plus, so it is removed by hand. The second sign check keeps
    // "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    // Catches blank text and also a lone "+", whose sign has just been removed.
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12px" stops at the p and gives none. A number too large
    // for a double, such as "1e999", fails through the error code.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // A value beyond the float range reads as infinity in the prompt's own precision.
    if (!std::isfinite(value) || !std::isfinite(static_cast<float>(value))) return std::nullopt;
    return value;
}

std::optional<int32_t> TutorialValues::ReadInteger(std::string_view text) {
    text = ParsingHelpers::Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Only a minus needs checking after the plus, because from_chars itself refuses a second
        // plus.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "5.0" stops at the point and 2147483648 is out of range for 32 bits, so both give none.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

float TutorialValues::ParseNonNegativeFloat(const std::optional<std::string>& text, const std::string& level,
                                            std::string_view attribute, float fallback) {
    // The fallback is returned as it is, without the range check, so the caller must pass a valid
    // one.
    if (!text) return fallback;
    const auto value = ReadFinite(*text);
    // The sign is tested on the double: -1e-60 is rejected although it would narrow to zero.
    if (!value || *value < 0) throw Invalid(level, attribute, *text);
    return static_cast<float>(*value);
}

float TutorialValues::ParseFiniteFloat(const std::optional<std::string>& text, const std::string& level,
                                       std::string_view attribute) {
    // With no text to quote, a missing attribute is reported with an empty value.
    if (!text) throw Invalid(level, attribute, "");
    const auto value = ReadFinite(*text);
    if (!value) throw Invalid(level, attribute, *text);
    return static_cast<float>(*value);
}

float TutorialValues::ParseHoldDuration(const std::optional<std::string>& text, const std::string& level,
                                        float fallback) {
    if (!text) return fallback;
    const auto value = ReadFinite(*text);
    // The comparison is made in float and the exact constant is returned, because
    // TutorialPrompt::AdvancePlayback recognises an endless hold by equality with -1.0f. Other
    // negatives, such as -2, go on to the next call and are rejected there.
    if (value && static_cast<float>(*value) == -1.0f) return -1.0f;
    return ParseNonNegativeFloat(text, level, "duration", fallback);
}

int32_t TutorialValues::ParseRepeat(const std::optional<std::string>& text, const std::string& level) {
    if (!text) return 1;
    const auto value = ReadInteger(*text);
    // Refuses 0 and everything below -1; "1.5" is refused too, since ReadInteger gives none for
    // it.
    if (!value || (*value < 1 && *value != -1)) throw Invalid(level, "repeat", *text);
    return *value;
}

std::optional<RGBAColor> TutorialValues::ParseColor(const std::optional<std::string>& text,
                                                    const std::string& level) {
    if (!text) return std::nullopt;
    const std::string& value = *text;
    // The first character alone picks the form, so a blank before the # sends the text to the
    // decimal branch, where it fails on the piece count.
    if (!value.empty() && value.front() == '#') {
        if (value.size() != 7) throw Invalid(level, "color", value);
        const std::string_view digits = ParsingHelpers::Trim(std::string_view(value).substr(1));
        uint32_t rgb = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rgb, 16);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
            throw Invalid(level, "color", value);
        // Each byte is shifted down, masked and scaled to 0..1: "#FF8000" gives red 255/255 = 1,
        // green 128/255 = about 0.502 and blue 0.
        return RGBAColor{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
    }
    const std::vector<std::string_view> pieces = SplitAtCommas(value);
    if (pieces.size() != 3) throw Invalid(level, "color", value);
    std::array<float, 3> channels{};
    for (size_t i = 0; i < 3; ++i) {
        // ReadInteger trims each piece, so "255, 128, 0" is accepted and gives about 1, 0.502 and
        // 0. A bad channel is reported with the whole text.
        const auto channel = ReadInteger(pieces[i]);
        if (!channel || *channel < 0 || *channel > 255) throw Invalid(level, "color", value);
        channels[i] = static_cast<float>(*channel) / 255.0f;
    }
    return RGBAColor{channels[0], channels[1], channels[2], 1.0f};
}

// Takes the values unchecked. The three lists must have the same length, because AddKeyFrames
// indexes eases and durations by the offset's position; Parse guarantees this.
TutorialMotion::TutorialMotion(std::vector<Vector> offsets, std::vector<TutorialEase> eases,
                               std::vector<float> durations, float moveDelay, float tail)
    : offsets(std::move(offsets)),
      eases(std::move(eases)),
      durations(std::move(durations)),
      moveDelay(moveDelay),
      tail(tail) {}

// Reads the offsets, matches one ease to each leg, times the legs and gives the rest of the pass
// to the tail. moveSpeed must be above 0, as each leg's length is divided by it.
std::optional<TutorialMotion> TutorialMotion::Parse(const std::optional<std::string>& path,
                                                    const std::optional<std::string>& ease,
                                                    const std::string& level, float moveSpeed,
                                                    float moveDelay, float passLength) {
    if (!path) return std::nullopt;
    std::string_view trimmed = *path;
    // One trailing comma is forgiven: "10,0," counts as "10,0", but "10,0,," still leaves three
    // pieces and fails the pair check.
    if (!trimmed.empty() && trimmed.back() == ',') trimmed.remove_suffix(1);
    const std::vector<std::string_view> pieces = SplitAtCommas(trimmed);
    // Empty text gives one piece, an odd count, so it is rejected here and a parsed motion has at
    // least one offset.
    if (pieces.size() % 2 != 0) throw TutorialValues::Invalid(level, "path", *path);
    std::vector<Vector> offsets;
    for (size_t i = 0; i < pieces.size(); i += 2) {
        float coordinates[2] = {0, 0};
        for (size_t k = 0; k < 2; ++k) {
            // An empty coordinate stays 0, so ",50" means the offset (0, 50). A piece holding only
            // blanks is not empty and is rejected.
            if (pieces[i + k].empty()) continue;
            const auto value = TutorialValues::ReadFinite(pieces[i + k]);
            if (!value) throw TutorialValues::Invalid(level, "path", *path);
            coordinates[k] = static_cast<float>(*value);
        }
        offsets.push_back({coordinates[0], coordinates[1]});
    }

    const size_t n = offsets.size();
    std::vector<TutorialEase> eases;
    if (!ease) {
        eases.assign(n, TutorialEase::None);
    } else {
        // Ease names are not trimmed: in "in, out" the second piece begins with a blank and is
        // rejected.
        for (std::string_view piece : SplitAtCommas(*ease)) {
            if (piece == "none")
                eases.push_back(TutorialEase::None);
            else if (piece == "in")
                eases.push_back(TutorialEase::In);
            else if (piece == "out")
                eases.push_back(TutorialEase::Out);
            else
                throw TutorialValues::Invalid(level, "ease", *ease);
        }
        // A single name applies to every leg; otherwise there must be exactly one per offset.
        if (eases.size() == 1 && n > 1) eases.assign(n, eases.front());
        if (eases.size() != n) throw TutorialValues::Invalid(level, "ease", *ease);
    }

    std::vector<float> durations;
    // Offsets are measured from the start position, not from each other, so a leg is the
    // difference between neighbours. With path "30,40,30,100", speed 50 and delay 1, the legs are
    // 50 and 60 long and take 1 s and 1.2 s, giving a travel of 3.2 s; a 4 s pass leaves a tail of
    // 0.8 s.
    float travel = moveDelay;
    Vector from{0, 0};
    for (const Vector& to : offsets) {
        const float dx = to.X - from.X;
        const float dy = to.Y - from.Y;
        const float duration = std::sqrt(dx * dx + dy * dy) / moveSpeed;
        durations.push_back(duration);
        travel += duration;
        from = to;
    }
    // Travel that exactly fills the pass is accepted with a tail of 0. The same difference becomes
    // the tail below, so the tail cannot be negative.
    if (passLength - travel < 0) {
        throw TutorialValues::Invalid(
            level, "path",
            "travel of " + FormatSeconds(travel) + "s exceeds the " + FormatSeconds(passLength) + "s pass");
    }
    return TutorialMotion(std::move(offsets), std::move(eases), std::move(durations), moveDelay,
                          passLength - travel);
}

int TutorialMotion::Transition(TutorialEase ease) {
    switch (ease) {
        case TutorialEase::In:
            // The corvx:: prefix is needed because inside this class the bare name Transition
            // means this method.
            return corvx::Transition::EaseIn;
        case TutorialEase::Out:
            return corvx::Transition::EaseOut;
        default:
            return corvx::Transition::Linear;
    }
}

int TutorialMotion::KeyFrameCount() const {
    // Must stay in step with AddKeyFrames: a delay, two offsets and a tail give 1 + 1 + 2 + 1 = 5
    // frames.
    return (moveDelay > 0 ? 1 : 0) + 1 + static_cast<int>(offsets.size()) + (tail > 0 ? 1 : 0);
}

float TutorialMotion::TravelSeconds() const {
    // Adds the delay and the legs in the same order as Parse and leaves the tail out.
    float travel = moveDelay;
    for (float duration : durations) travel += duration;
    return travel;
}

void TutorialMotion::AddKeyFrames(Timeline& timeline, const BaseElement& visual) const {
    // The position is read once and baked into every frame, so the visual must stand at its start
    // position when this is called.
    const float baseX = visual.x;
    const float baseY = visual.y;
    timeline.AddKeyFrame(KeyFrame::MakePos(corvx::Transition::Immediate, baseX, baseY, 0));
    // Repeating the start position with the delay as its duration keeps the visual still until the
    // first leg.
    if (moveDelay > 0)
        timeline.AddKeyFrame(KeyFrame::MakePos(corvx::Transition::Linear, baseX, baseY, moveDelay));
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Each frame carries its own leg's duration, not the time since the pass began.
        timeline.AddKeyFrame(KeyFrame::MakePos(Transition(eases[i]), baseX + offsets[i].X,
                                               baseY + offsets[i].Y, durations[i]));
    }
    // Resting at the last offset fills up the pass; the empty check guards back(), which needs at
    // least one offset.
    if (tail > 0 && !offsets.empty()) {
        timeline.AddKeyFrame(KeyFrame::MakePos(corvx::Transition::Linear, baseX + offsets.back().X,
                                               baseY + offsets.back().Y, tail));
    }
}

}  // namespace corvx
