// CIE L*a*b* conversion and CIEDE2000, in double precision.
#include "core/PerceptualColor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvx {

namespace {

// 25 to the seventh power, the constant both chroma terms of CIEDE2000 compare against.
constexpr double kPow25To7 = 6103515625.0;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

double PerceptualColor::Linearize(float c) {
    double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    // std::clamp passes NaN through, because its comparisons are false, so NaN is turned into
    // black here.
    if (std::isnan(v)) v = 0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double PerceptualColor::LabCurve(double t) {
    // The straight part avoids the cube root's steep slope near zero; both parts give about 0.2069
    // at the threshold.
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

LabColor PerceptualColor::ToCieLab(float r, float g, float b) {
    double R = Linearize(r), G = Linearize(g), B = Linearize(b);
    // Linear RGB becomes XYZ, with x and z divided by the D65 white point. The weights for y add
    // up to 1, so white gives L = 100 with a and b very close to 0.
    double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    double z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double PerceptualColor::HueAngle(double b, double aPrime) {
    if (b == 0 && aPrime == 0) return 0;
    double h = std::atan2(b, aPrime) * 180.0 / std::numbers::pi;
    return h < 0 ? h + 360.0 : h;
}

// The signed shorter way round from h1 to h2, within -180..180: from 350 to 10 the raw -340
// becomes 20.
double PerceptualColor::HueDifference(double h1, double h2, bool zeroChroma) {
    if (zeroChroma) return 0;
    double d = h2 - h1;
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}

double PerceptualColor::MeanHueAngle(double h1, double h2, bool zeroChroma) {
    // A colour without chroma has hue 0, so the sum is simply the other colour's hue.
    if (zeroChroma) return h1 + h2;
    if (std::fabs(h1 - h2) <= 180.0) return (h1 + h2) / 2.0;
    // Hues more than half a turn apart are averaged across 0: 350 and 20 give (370 - 360) / 2 = 5,
    // while 10 and 300 give (310 + 360) / 2 = 335.
    return h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
}

double PerceptualColor::DeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2) {
    double meanC = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2.0;
    double meanC7 = std::pow(meanC, 7);
    // G is near 0.5 for greyish pairs and falls toward 0 as chroma grows. It stretches only the a
    // axis, so chroma and hue must be computed again from a1p and a2p.
    double G = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + kPow25To7)));
    double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
    double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    double h1p = HueAngle(b1, a1p), h2p = HueAngle(b2, a2p);
    bool zeroChroma = C1p * C2p == 0;

    double dLp = L2 - L1;
    double dCp = C2p - C1p;
    double dhp = HueDifference(h1p, h2p, zeroChroma);
    // Turns the hue angle into a chord length, so that it can be combined with the lightness and
    // chroma differences.
    double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(Radians(dhp / 2.0));

    double meanL = (L1 + L2) / 2.0;
    double meanCp = (C1p + C2p) / 2.0;
    double meanHp = MeanHueAngle(h1p, h2p, zeroChroma);

    double T = 1.0 - 0.17 * std::cos(Radians(meanHp - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanHp)) +
               0.32 * std::cos(Radians(3.0 * meanHp + 6.0)) - 0.20 * std::cos(Radians(4.0 * meanHp - 63.0));
    double lOffset2 = (meanL - 50.0) * (meanL - 50.0);
    // The weight is 1 at a mean lightness of 50 and rises to about 1.75 at 0 and 100, so lightness
    // steps count less near black and white.
    double SL = 1.0 + 0.015 * lOffset2 / std::sqrt(20.0 + lOffset2);
    double SC = 1.0 + 0.045 * meanCp;
    double SH = 1.0 + 0.015 * meanCp * T;
    double meanCp7 = std::pow(meanCp, 7);
    double hueBand = (meanHp - 275.0) / 25.0;
    // A correction for blues: strongest at a mean hue of 275 degrees and fading quickly on both
    // sides. It is what couples chroma and hue in the cross term below.
    double RT = -2.0 * std::sqrt(meanCp7 / (meanCp7 + kPow25To7)) *
                std::sin(Radians(60.0 * std::exp(-hueBand * hueBand)));

    double l = dLp / SL, c = dCp / SC, h = dHp / SH;
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

}  // namespace corvx
