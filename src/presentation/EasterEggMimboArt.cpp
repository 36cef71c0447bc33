// The giant monster's vector layers: ellipses of four cubic curves, a D-shaped mouth, triangular teeth
// and the two hand-drawn pupils.
#include "presentation/EasterEggMimboArt.h"

namespace corvx {

namespace {

// The share of a quarter ellipse's radius at which its cubic control points lie.
constexpr float Kappa = 0.5522848f;

using Commands = std::vector<VectorPathCommand>;

// A closed ellipse; `clockwise` (on screen, y down) or the other way round, which cuts a hole out of
// a larger shape of the other direction in the same layer.
void AddEllipse(Commands& out, float cx, float cy, float rx, float ry, bool clockwise) {
    using Art = EasterEggMimboArt;
    const float kx = rx * Kappa, ky = ry * Kappa;
    out.push_back(Art::M(cx + rx, cy));
    if (clockwise) {
        out.push_back(Art::C(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry));
        out.push_back(Art::C(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy));
        out.push_back(Art::C(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry));
        out.push_back(Art::C(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy));
    } else {
        out.push_back(Art::C(cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry));
        out.push_back(Art::C(cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy));
        out.push_back(Art::C(cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry));
        out.push_back(Art::C(cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy));
    }
    out.push_back(Art::Z());
}

void AddTriangle(Commands& out, Vector a, Vector b, Vector c) {
    using Art = EasterEggMimboArt;
    out.push_back(Art::M(a.X, a.Y));
    out.push_back(Art::L(b.X, b.Y));
    out.push_back(Art::L(c.X, c.Y));
    out.push_back(Art::Z());
}

Commands DarkBody() {
    Commands out;
    AddEllipse(out, 122.5f, 122.5f, 119.5f, 112.5f, true);
    return out;
}

Commands LightBody() {
    Commands out;
    AddEllipse(out, 121, 112, 101, 96, true);
    // The light cheeks a little lower on each side.
    AddEllipse(out, 62, 170, 34, 28, true);
    AddEllipse(out, 182, 170, 34, 28, true);
    return out;
}

Commands OutlineAndMouth() {
    using Art = EasterEggMimboArt;
    Commands out;
    // The outline: the outer ellipse with the body's own ellipse cut out of it.
    AddEllipse(out, 123, 121.5f, 123, 123.5f, true);
    AddEllipse(out, 122.5f, 122.5f, 117, 109, false);
    // The open, smiling mouth.
    out.push_back(Art::M(58, 146));
    out.push_back(Art::C(90, 152, 156, 152, 188, 146));
    out.push_back(Art::C(184, 196, 150, 214, 123, 214));
    out.push_back(Art::C(96, 214, 62, 196, 58, 146));
    out.push_back(Art::Z());
    return out;
}

Commands EyesAndTeeth() {
    Commands out;
    AddEllipse(out, 100, 86, 42, 40, true);
    AddEllipse(out, 144, 86, 42, 40, true);
    AddTriangle(out, {78, 150}, {96, 152}, {87, 170});
    AddTriangle(out, {150, 152}, {168, 150}, {159, 170});
    return out;
}

Commands LeftPupilShape() {
    using Art = EasterEggMimboArt;
    return {Art::M(101.3f, 71.1f),
            Art::C(101.0f, 71.1f, 100.7f, 71.2f, 100.5f, 71.3f),
            Art::C(100.5f, 71.3f, 100.5f, 71.3f, 100.5f, 71.3f),
            Art::C(102.7f, 72.9f, 103.8f, 75.8f, 104.0f, 79.9f),
            Art::C(104.1f, 84.2f, 100.5f, 86.1f, 93.0f, 85.6f),
            Art::C(91.0f, 85.5f, 89.2f, 85.4f, 87.8f, 85.3f),
            Art::C(87.7f, 86.6f, 87.6f, 87.9f, 87.6f, 89.3f),
            Art::C(87.8f, 91.8f, 88.6f, 94.3f, 89.9f, 96.7f),
            Art::C(91.9f, 101.5f, 95.2f, 103.9f, 99.8f, 103.9f),
            Art::C(107.4f, 103.7f, 112.3f, 98.0f, 114.7f, 86.8f),
            Art::C(114.7f, 74.4f, 110.2f, 69.2f, 101.3f, 71.1f),
            Art::Z()};
}

// The left pupil mirrored about the face's middle, its highlight notch on the other side.
Commands RightPupilShape() {
    Commands out = LeftPupilShape();
    constexpr float Mirror = 244.5f;
    for (VectorPathCommand& c : out) {
        if (c.kind == VectorPathCommand::Close) continue;
        c.x1 = Mirror - c.x1;
        c.y1 += 0.5f;
        if (c.kind == VectorPathCommand::CubicTo) {
            c.x2 = Mirror - c.x2;
            c.x3 = Mirror - c.x3;
            c.y2 += 0.5f;
            c.y3 += 0.5f;
        }
    }
    return out;
}

RGBAColor Fill(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

}  // namespace

VectorPathCommand EasterEggMimboArt::M(float x, float y) {
    return {VectorPathCommand::MoveTo, x, y, 0, 0, 0, 0};
}

VectorPathCommand EasterEggMimboArt::L(float x, float y) {
    return {VectorPathCommand::LineTo, x, y, 0, 0, 0, 0};
}

VectorPathCommand EasterEggMimboArt::C(float x1, float y1, float x2, float y2, float x, float y) {
    return {VectorPathCommand::CubicTo, x1, y1, x2, y2, x, y};
}

VectorPathCommand EasterEggMimboArt::Z() {
    return {VectorPathCommand::Close, 0, 0, 0, 0, 0, 0};
}

const std::vector<EasterEggMimboArt::Layer>& EasterEggMimboArt::Layers() {
    static const std::vector<Layer> layers{
        {DarkBody(), Fill(100, 150, 40)},      {LightBody(), Fill(153, 205, 0)},
        {OutlineAndMouth(), Fill(35, 44, 30)}, {EyesAndTeeth(), Fill(255, 255, 255)},
        {LeftPupilShape(), Fill(0, 0, 0)},     {RightPupilShape(), Fill(0, 0, 0)},
    };
    return layers;
}

std::string EasterEggMimboArt::Layer::ToString() const {
    return "Layer { Commands = " + std::to_string(Commands.size()) + " commands, Fill = " + Fill.ToString() +
           " }";
}

}  // namespace corvx
