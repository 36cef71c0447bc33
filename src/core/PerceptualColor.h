// sRGB to CIE L*a*b* (D65) and the CIEDE2000 colour difference, for picking colours that look
// distinct from each other. Hue angles are in degrees.
#pragma once

namespace corvx {

struct LabColor {
    double L = 0;
    double a = 0;
    double b = 0;

    bool operator==(const LabColor&) const = default;
};

class PerceptualColor {
public:
    // Channels 0 to 1, clamped first.
    static LabColor ToCieLab(float r, float g, float b);
    // kL = kC = kH = 1.
    static double DeltaE2000(double L1, double a1, double b1, double L2, double a2, double b2);

    // The sRGB transfer curve, after clamping to [0, 1].
    static double Linearize(float c);
    // Cube root above 0.008856, else 7.787 t + 16/116.
    static double LabCurve(double t);
    // atan2(b, aPrime) in 0..360; 0 when both are 0.
    static double HueAngle(double b, double aPrime);
    static double HueDifference(double h1, double h2, bool zeroChroma);
    // Not halved when zeroChroma, as the formula's reference implementation does.
    static double MeanHueAngle(double h1, double h2, bool zeroChroma);
};

}  // namespace corvx
