// The ribbon trace styles' settings and colour gradients.
#include "visual/traces/RibbonFingerTraceStyles.h"

#include "visual/traces/NamedTracePresets.h"

namespace corvx {

namespace {

// Every style but the classic one emits for 0.1 s after the last move and keeps segments 0.15 s.
constexpr float HoldTime = 0.1f;
constexpr float SegmentLife = 0.15f;
// Particles per second for each emitter; with the 0.1 s hold, about five more appear after the
// finger stops.
constexpr float SparkleRate = 50;
// The head glows of the seasonal styles sit this far along the head's own y axis.
constexpr float SeasonalGlowOffset = 50;
// Shared by the five confetti styles; the star and winter styles use glow quads 0 and 1.
constexpr int32_t SeasonalGlowQuad = 2;

}  // namespace

// No emitters and no glow, so the hold time, rate, glow quad and offset are all zero; only the
// segment life of 0.1 s matters, which makes this trail shorter-lived than the others.
ClassicFingerTrace::ClassicFingerTrace() : RibbonFingerTrace({}, 0, 0, 0.1f, false, 0, 0) {}

RGBAColor ClassicFingerTrace::GetRibbonColor(float /*t*/) const {
    return {1, 1, 1, 1};
}

StarFingerTrace::StarFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateStarParticles()}, HoldTime, SparkleRate, SegmentLife, true,
                        0, 48) {}

RGBAColor StarFingerTrace::GetRibbonColor(float t) const {
    // Three stretches, each with f restarting near 0. The constants are chosen to meet at the
    // joins: at t = 0.33 green goes from about 0.640 to 0.643 and blue from 0.301 to 0.294.
    // Changing one stretch means adjusting its neighbour.
    if (t < 0.33f) {
        const float f = 3 * t;
        return {1, 0.30196f + 0.34118f * f, 0.99216f - 0.69804f * f, 1};
    }
    if (t < 0.66f) {
        const float f = 3 * (t - 0.33f);
        return {1, 0.64314f + 0.3098f * f, 0.29412f - 0.0902f * f, 1};
    }
    const float f = 3 * (t - 0.66f);
    return {1, 0.95294f + 0.04706f * f, 0.20392f + 0.79608f * f, 1};
}

WinterFingerTrace::WinterFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateWinterParticles()}, HoldTime, SparkleRate, SegmentLife,
                        true, 1, 48) {}

RGBAColor WinterFingerTrace::GetRibbonColor(float t) const {
    if (t < 0.5f) {
        // f serves as both colour factor and alpha, so t = 0.25 is half transparent. As f nears 1
        // the colour approaches (0.51765, 1, 1, 1), exactly where the second half starts.
        const float f = 2 * t;
        return {0.13f + 0.38765f * f, 0.59608f + 0.40392f * f, 0.75686f + 0.24314f * f, f};
    }
    const float f = 2 * (t - 0.5f);
    // Only red still changes here, taking the ribbon from light cyan to white at the head.
    return {0.51765f + 0.48235f * f, 1, 1, 1};
}

// Both emitters run at 35 particles per second, 70 together, and are drawn in list order: the
// faint additive layer first, then the stronger alpha-blended one.
RedFingerTrace::RedFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateRedParticles(FingerTraceBlendMode::Additive, 0.3f),
                         NamedTracePresets::CreateRedParticles(FingerTraceBlendMode::Alpha, 0.75f)},
                        HoldTime, 35, SegmentLife, false, 0, 0) {}

RGBAColor RedFingerTrace::GetRibbonColor(float t) const {
    if (t < 0.7f) {
        // f is also the alpha, so the tail starts invisible and is half opaque at t = 0.25.
        const float f = 2 * t;
        return {0.7882f + 0.20004f * f, 0.2157f - 0.00786f * f, 0.298f - 0.12937f * f, f};
    }
    const float f = 2 * (t - 0.7f);
    return {0.98824f - 0.0353f * f, 0.20784f + 0.41177f * f, 0.16863f + 0.25098f * f, 1};
}

// Confetti quads 52 to 61. The confetti styles use separate quad ranges, so a changed count must
// stay clear of the next style's start.
EasterFingerTrace::EasterFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateAlphaParticles(52, 10)}, HoldTime, SparkleRate, SegmentLife,
                        true, SeasonalGlowQuad, SeasonalGlowOffset) {}

RGBAColor EasterFingerTrace::GetRibbonColor(float t) const {
    if (t >= 0.35f) return {1, 1, 1, 1};
    // At t = 0.2, f is 0.6 and the colour is about (0.656, 0.928, 0.950), on its way from
    // turquoise to white.
    const float f = 3 * t;
    return {0.14118f + 0.85882f * f, 0.81961f + 0.18039f * f, 0.87451f + 0.12549f * f, 1};
}

// Confetti quads 43 to 51, ending just before the Easter style's 52.
MimboBirthdayFingerTrace::MimboBirthdayFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateAlphaParticles(43, 9)}, HoldTime, SparkleRate, SegmentLife,
                        true, SeasonalGlowQuad, SeasonalGlowOffset) {}

RGBAColor MimboBirthdayFingerTrace::GetRibbonColor(float t) const {
    // Unclamped, so green and blue pass 1 from t = 1/3 until the switch to plain white at t = 0.5.
    return NamedTracePresets::GetGoldenRibbonColor(t, false);
}

BackToSchoolFingerTrace::BackToSchoolFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateAlphaParticles(39, 4)}, HoldTime, SparkleRate, SegmentLife,
                        true, SeasonalGlowQuad, SeasonalGlowOffset) {}

RGBAColor BackToSchoolFingerTrace::GetRibbonColor(float t) const {
    return NamedTracePresets::GetGoldenRibbonColor(t, false);
}

AlphabetFingerTrace::AlphabetFingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateAlphaParticles(62, 5)}, HoldTime, SparkleRate, SegmentLife,
                        true, SeasonalGlowQuad, SeasonalGlowOffset) {}

RGBAColor AlphabetFingerTrace::GetRibbonColor(float t) const {
    return NamedTracePresets::GetGoldenRibbonColor(t, false);
}

Easter2016FingerTrace::Easter2016FingerTrace()
    : RibbonFingerTrace({NamedTracePresets::CreateAlphaParticles(30, 9)}, HoldTime, SparkleRate, SegmentLife,
                        true, SeasonalGlowQuad, SeasonalGlowOffset) {}

RGBAColor Easter2016FingerTrace::GetRibbonColor(float t) const {
    // The only golden style that clamps: its colour stays at white from t = 1/3 onwards instead of
    // overshooting.
    return NamedTracePresets::GetGoldenRibbonColor(t, true);
}

}  // namespace corvx
